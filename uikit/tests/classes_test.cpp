/*
 * Builds UI objects from JSON templates through the class registry and checks that good property
 * values arrive and bad ones are reported by name. The fixture registers the kit's classes plus a
 * small Counter before the tests run, so templates can name them as types and a click entry can
 * reach Bump by string. One test instantiates a panel, clones it and reads the same values from
 * both trees. The other wraps broken components in a template and compares the full text of the
 * HostError.
 */
#include <gtest/gtest.h>

#include "engine/assets.h"
#include "engine/error.h"
#include "engine/game_object.h"
#include "engine/registry.h"
#include "engine/testing/world_test.h"
#include "uikit/button.h"
#include "uikit/classes.h"
#include "uikit/label.h"
#include "uikit/sprite.h"
#include "uikit/tween_alpha.h"

namespace {

using engine::GameObject;

struct Counter : engine::MonoBehaviour {
  int count = 0;
  void Bump() { ++count; }
};

class KitData : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    ui::RegisterUiKitClasses();
    // kPanel depends on both strings here: "Counter" is its component type and "Bump" is the
    // method its onClick entry looks up.
    engine::ClassRegistry::Instance().Register<Counter>("Counter").Message("Bump", &Counter::Bump);
  }
};

// The target "." leads to the template's root and not to "ok", since Counter sits on the panel.
// Curve keys are given in a two-number and a four-number form, and both count as one key.
constexpr const char* kPanel = R"({"name": "panel", "components": [{"type": "Counter"}],
  "children": [
    {"name": "title", "components": [{"type": "ui.Label", "text": "Hi", "fontSize": 20, "pivot": "TopLeft",
                                      "color": [1, 0, 0], "depth": 3, "maxLineCount": 2}]},
    {"name": "bar", "components": [{"type": "ui.Sprite", "atlas": "common", "spriteName": "bar", "fillAmount": 0.5}]},
    {"name": "ok", "components": [{"type": "ui.Button", "onClick": [{"target": ".", "method": "Bump"}]},
                                  {"type": "ui.TweenAlpha", "from": 0, "to": 1, "duration": 0.3,
                                   "method": "EaseOut", "style": "PingPong", "ignoreTimeScale": false,
                                   "animationCurve": [[0, 0], [1, 1, 1, 0]]}]}]})";

TEST_F(KitData, TemplatesSetEveryKindOfPropertyAndClonesKeepThem) {
  GameObject* panel = engine::Instantiate(*engine::ObjectTemplate::Parse("panel", kPanel));
  GameObject* copy = engine::Instantiate(*panel);
  // The panel is clicked first and the copy second. If the clone's click entry still pointed at
  // the original, the copy's count would stay 0 and fail on the second pass.
  for (GameObject* root : {panel, copy}) {
    auto* label = root->transform()->Find("title")->gameObject()->GetComponent<ui::Label>();
    EXPECT_EQ(label->text(), "Hi");
    EXPECT_EQ(label->fontSize(), 20);
    EXPECT_EQ(label->pivot(), ui::Pivot::TopLeft);
    // A colour of three numbers gets alpha 1.
    EXPECT_EQ(label->color(), (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(label->depth(), 3);
    EXPECT_EQ(label->maxLineCount(), 2);
    auto* bar = root->transform()->Find("bar")->gameObject()->GetComponent<ui::Sprite>();
    EXPECT_EQ(bar->spriteName(), "bar");
    EXPECT_EQ(bar->fillAmount(), 0.5);
    GameObject* ok = root->transform()->Find("ok")->gameObject();
    auto* tween = ok->GetComponent<ui::TweenAlpha>();
    EXPECT_EQ(tween->method, ui::Tweener::Method::EaseOut);
    EXPECT_EQ(tween->style, ui::Tweener::Style::PingPong);
    EXPECT_FALSE(tween->ignoreTimeScale);
    EXPECT_EQ(tween->duration, 0.3);
    EXPECT_EQ(tween->animationCurve.keys().size(), 2u);
    ok->GetComponent<ui::Button>()->OnClick();  // each copy's button bumps its own counter
    EXPECT_EQ(root->GetComponent<Counter>()->count, 1);
  }
}

TEST_F(KitData, BadValuesFailNamingTheProperty) {
  struct Case {
    const char* component;
    const char* message;
  };
  const Case cases[] = {
      {R"({"type": "ui.Widget", "pivot": "Middle"})",
       "ui.Widget.pivot: unknown pivot 'Middle' (use one of TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, "
       "Bottom, BottomRight)"},
      {R"({"type": "ui.TweenScale", "style": "Bounce"})",
       "ui.TweenScale.style: unknown tween style 'Bounce' (use one of Once, Loop, PingPong)"},
      {R"({"type": "ui.Widget", "color": [1, 0]})", "ui.Widget.color: expected an array of 3 or 4 numbers, got [1,0]"},
      {R"({"type": "ui.Button", "onClick": [{"target": ".", "method": "Bump"}]})",
       "ui.Button.onClick: the object at the path '.' has no component with the method 'Bump'"},
  };
  for (const auto& c : cases) {
    std::string text = std::string(R"({"components": [)") + c.component + "]}";
    try {
      // Both calls sit inside the try, so the error may come from parsing or from instantiating;
      // the "t" passed here is the name quoted in the message.
      engine::Instantiate(*engine::ObjectTemplate::Parse("t", text));
      ADD_FAILURE() << c.component;
    } catch (const engine::HostError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("bad object template 't': ") + c.message);
    }
  }
}

}  // namespace
