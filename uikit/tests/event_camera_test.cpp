#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/testing/world_test.h"
#include "engine/assets.h"
#include "uikit/classes.h"
#include "uikit/event_camera.h"
#include "uikit/event_listener.h"
#include "uikit/key_navigation.h"
#include "uikit/panel.h"
#include "uikit/widget.h"

namespace {

using engine::GameObject;
using engine::KeyCode;

// A camera seeing one world unit per pixel, with its origin at the screen's centre (640, 360).
class EventCameraTest : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    GameObject* go = GameObject::Create("UI Camera");
    go->transform()->localPosition = {0, 0, -10};
    // orthographicSize is half the visible height: 360 gives 720 units over 720 pixels, so a
    // target at x 300 is under the pointer at 940.
    go->AddComponent<engine::Camera>()->orthographicSize = 360;
    camera = go->AddComponent<ui::EventCamera>();
  }
  // A 100 × 100 target centred at screen point (640 + x, 360 + y) recording its events.
  GameObject* Target(const std::string& name, double x, double y) {
    GameObject* go = GameObject::Create(name);
    go->transform()->localPosition = {x, y, 0};
    go->AddComponent<engine::BoxCollider>()->size = {100, 100, 1};
    auto* l = ui::EventListener::Get(go);
    // The inner lambda holds its own copy of the event name, because it outlives the call to note.
    // Its second argument is auto, so the type a callback passes picks the Note overload.
    auto note = [this](const std::string& what) { return [this, what](GameObject* g, auto v) { Note(g, what, v); }; };
    l->onHover = note("hover");
    l->onPress = note("press");
    l->onSelect = note("select");
    l->onClick = [this](GameObject* g) { events.push_back(g->name() + " click"); };
    l->onDrag = [this](GameObject* g, engine::Vector2 d) { events.push_back(g->name() + " drag " + std::to_string(int(d.x))); };
    l->onKey = [this](GameObject* g, KeyCode k) { events.push_back(g->name() + " key " + std::to_string(int(k))); };
    return go;
  }
  void Note(GameObject* g, const std::string& what, bool v) { events.push_back(g->name() + " " + what + (v ? " on" : " off")); }
  // These two overloads let note fit callbacks with other argument types; they record nothing.
  void Note(GameObject*, const std::string&, engine::Vector2) {}
  void Note(GameObject*, const std::string&, KeyCode) {}

  ui::EventCamera* camera = nullptr;
  std::vector<std::string> events;
};

TEST_F(EventCameraTest, APressSelectsTheObjectUnderThePointerAndAReleaseOverItClicks) {
  Target("a", 0, 0);
  Target("b", 300, 0);
  engine::Input::MoveMouse({640, 360});
  // One frame with no button down lets the hover arrive before the press. The next two frames
  // carry the press and then the release.
  runFrames(1);
  engine::Input::PressKey(KeyCode::Mouse0);
  runFrames(2);
  EXPECT_EQ(events, (std::vector<std::string>{"a hover on", "a press on", "a select on", "a press off", "a click"}));
  EXPECT_EQ(ui::EventCamera::selectedObject()->name(), "a");
  EXPECT_EQ(ui::EventCamera::hoveredObject()->name(), "a");
  EXPECT_EQ(ui::EventCamera::currentScheme(), ui::ControlScheme::Mouse);
  EXPECT_NEAR(ui::EventCamera::lastHit().x, 0, 1e-9);

  events.clear();
  // The button has to stay down while the pointer moves, so it is held here instead of pressed
  // once. The object is already hovered and selected, so the new press adds neither event.
  engine::Input::SetKeyHeld(KeyCode::Mouse0, true);
  runFrames(1);
  engine::Input::MoveMouse({940, 360});  // dragged onto b and released there: no click
  runFrames(1);
  engine::Input::SetKeyHeld(KeyCode::Mouse0, false);
  runFrames(1);
  // The hover change from a to b comes after "a press off": while the button is down, the pressed
  // object keeps the events.
  EXPECT_EQ(events, (std::vector<std::string>{"a press on", "a drag 300", "a press off", "a hover off", "b hover on"}));
}

// A finger meets what is drawn on top: the panel's depth first, then the widget's, then the
// nearest collider, whatever order the objects were made in.
TEST_F(EventCameraTest, APressReachesTheWidgetDrawnOnTopNotTheFirstColliderMade) {
  struct Case {
    const char* what;
    int buttonWidget, popupWidget;  // widget depths (the popup is made first)
    int buttonPanel, popupPanel;    // depths of a panel on each; -1: none
    const char* pressed;
  };
  const Case cases[] = {
      {"higher widget depth", 0, 10, -1, -1, "popup"},
      {"lower widget depth", 10, 0, -1, -1, "button"},
      {"its panel's depth over the widget's", 50, 0, 1, 2, "popup"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    events.clear();
    GameObject* popup = Target("popup", 0, 0);
    GameObject* button = Target("button", 0, 0);
    for (auto [go, widget, panel] : {std::tuple{popup, c.popupWidget, c.popupPanel}, std::tuple{button, c.buttonWidget, c.buttonPanel}}) {
      go->AddComponent<ui::Widget>()->depth(widget);
      if (panel >= 0) go->AddComponent<ui::Panel>()->depth(panel);
    }
    engine::Input::MoveMouse({640, 360});
    engine::Input::PressKey(KeyCode::Mouse0);
    runFrames(2);
    EXPECT_NE(std::find(events.begin(), events.end(), std::string(c.pressed) + " click"), events.end())
        << ::testing::PrintToString(events);
    engine::DestroyImmediate(popup);
    engine::DestroyImmediate(button);
  }
}

// A widget that keeps a collider to its rectangle, as scene data makes it: the collider follows
// its size and pivot, so a press lands where the widget is and not beside it.
TEST_F(EventCameraTest, AWidgetsOwnColliderFollowsItsSizeAndPivot) {
  ui::RegisterUiKitClasses();
  auto scene = engine::ObjectTemplate::Parse("button", R"({"name": "wide", "components": [
      {"type": "ui.Widget", "width": 300, "height": 40, "pivot": "Left", "autoResizeBoxCollider": true}]})");
  GameObject* go = engine::Instantiate(*scene);
  ui::EventListener::Get(go)->onClick = [this](GameObject* g) { events.push_back(g->name() + " click"); };
  auto* collider = go->GetComponent<engine::BoxCollider>();
  ASSERT_NE(collider, nullptr);
  EXPECT_EQ(collider->center.x, 150);
  EXPECT_EQ(collider->size.x, 300);
  auto press = [&](double x) {
    events.clear();
    engine::Input::MoveMouse({640 + x, 360});
    engine::Input::PressKey(KeyCode::Mouse0);
    runFrames(2);
    return std::find(events.begin(), events.end(), "wide click") != events.end();
  };
  EXPECT_TRUE(press(250));   // right of the object's origin, inside the widget
  EXPECT_FALSE(press(-50));  // left of it: outside, since the pivot is on the left edge
  go->GetComponent<ui::Widget>()->width(100);
  EXPECT_FALSE(press(250));  // narrowed: the collider went with it
  EXPECT_TRUE(press(50));
}

TEST_F(EventCameraTest, KeysGoToTheSelectedObjectAndTabMovesAlongKeyNavigation) {
  GameObject* a = Target("a", 0, 0);
  GameObject* b = Target("b", 300, 0);
  // Tab follows the onDown link of the selected object.
  a->AddComponent<ui::KeyNavigation>()->onDown = b;
  ui::EventCamera::selectedObject(a);
  engine::Input::PressKey(KeyCode::Tab);
  runFrames(1);
  EXPECT_EQ(ui::EventCamera::selectedObject(), b);
  EXPECT_EQ(ui::EventCamera::currentKey(), KeyCode::Tab);
  EXPECT_EQ(ui::EventCamera::currentScheme(), ui::ControlScheme::Controller);
  events.clear();
  engine::Input::PressKey(KeyCode::Escape);
  engine::Input::PressKey(KeyCode::Return);
  runFrames(1);
  // Return is handled before Escape although it was pressed second, so the order is the camera's
  // own. Return also acts as a full click on the selected object within one frame.
  EXPECT_EQ(events, (std::vector<std::string>{"b key " + std::to_string(int(KeyCode::Return)), "b press on",
                                              "b press off", "b click", "b key " + std::to_string(int(KeyCode::Escape))}));
}

TEST_F(EventCameraTest, AHandlerThatDestroysItsObjectEndsTheEventQuietly) {
  GameObject* a = Target("a", 0, 0);
  // This replaces the recording handler. The object is gone before the select and click that would
  // normally follow, so the camera must cope with a dead target in mid-sequence.
  ui::EventListener::Get(a)->onPress = [](GameObject* g, bool) { engine::DestroyImmediate(g); };
  engine::Input::MoveMouse({640, 360});
  engine::Input::PressKey(KeyCode::Mouse0);
  runFrames(3);
  EXPECT_EQ(ui::EventCamera::selectedObject(), nullptr);
  EXPECT_EQ(ui::EventCamera::FindCameraForLayer(0), camera);
  // The mask now holds bit 5 alone, so layer 0, which needs bit 0, finds no camera.
  camera->eventReceiverMask = 1 << 5;
  EXPECT_EQ(ui::EventCamera::FindCameraForLayer(0), nullptr);
}

}  // namespace
