/*
 * Types into a text field through simulated input and checks its value, label, change and submit
 * callbacks. Text counts only while the field is selected, and onChange fires once per frame of
 * typing that alters the value.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/testing/world_test.h"
#include "uikit/event_camera.h"
#include "uikit/input_field.h"
#include "uikit/label.h"

namespace {

class InputFieldTest : public engine::testing::WorldTest {};

TEST_F(InputFieldTest, TheSelectedFieldTakesTypingUpToItsLimitAndSubmitsOnReturn) {
  engine::GameObject::Create("UI Camera")->AddComponent<ui::EventCamera>();
  auto* go = engine::GameObject::Create("field");
  auto* field = go->AddComponent<ui::InputField>();
  field->label = go->AddComponent<ui::Label>();
  field->characterLimit = 4;
  std::vector<std::string> changes, submits;
  ui::EventDelegate::Add(field->onChange, [&] { changes.push_back(field->value()); });
  ui::EventDelegate::Add(field->onSubmit, [&] { submits.push_back(field->value()); });

  engine::Input::Type("ignored");  // not selected yet
  runFrames(1);
  field->isSelected(true);
  // The tab is dropped. "abc" uses 3 of the 4 places and the emoji needs 2, so it is left out
  // whole instead of being cut in half.
  engine::Input::Type("ab\tc😀");  // the pair does not fit after "abc"
  runFrames(1);
  EXPECT_EQ(field->value(), "abc");
  // Two backspaces turn "abc" into "a", then d is added.
  engine::Input::Type("\b\bd");
  runFrames(1);
  EXPECT_EQ(field->value(), "ad");
  EXPECT_EQ(field->label->text(), "ad");
  engine::Input::PressKey(engine::KeyCode::Return);
  runFrames(1);
  EXPECT_EQ(changes, (std::vector<std::string>{"abc", "ad"}));
  EXPECT_EQ(submits, (std::vector<std::string>{"ad"}));
  // Setting the value applies the same limit: 1 + 2 + 1 places fill it, and c is cut.
  field->value("a😀bc");
  EXPECT_EQ(field->value(), "a😀b");
}

}  // namespace
