/*
 * Runs automation::Action against small scenes and checks what the UI receives from taps, drags,
 * typed text and keys. Button and Box build the targets; Record fills `events` with what an object
 * is sent, and `clicks` gathers the names of the buttons whose click lists ran. Run carries an
 * action to its end and gives its error, empty on success, while the tests of refusals call Begin
 * themselves. Scene positions have their origin at the middle of the 1280 x 720 screen with y up,
 * but action points are pixels from the top left with y down.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "automation/actions.h"
#include "automation/keys.h"
#include "automation/scene_view.h"
#include "automation/tests/scene_fixture.h"
#include "engine/error.h"
#include "engine/transform.h"
#include "uikit/event_listener.h"
#include "uikit/button.h"
#include "uikit/input_field.h"
#include "uikit/root.h"
#include "engine/camera.h"

namespace {

using automation::Action;
using engine::GameObject;

// Adds click counting to the scene fixture. The click handlers capture the test itself, so they
// may run only while it lives.
class ActionsTest : public automation::testing::SceneTest {
 protected:
  // A button: a white box at (x, y) with a collider, a ui.Button whose click list counts.
  GameObject* Button(const std::string& name, double x, double y, int w = 200, int h = 80, GameObject* parent = nullptr,
                     double z = 0) {
    GameObject* go = Box(name, x, y, w, h, parent, true, z)->gameObject();
    ui::EventDelegate::Add(go->AddComponent<ui::Button>()->onClick, [this, name] { clicks.push_back(name); });
    Record(go);
    return go;
  }
  std::vector<std::string> clicks;
};

TEST_F(ActionsTest, ATapOnAnObjectGoesThroughTheEventCameraAndRunsItsClickList) {
  GameObject* enter = Button("Enter", 100, -50);
  Action tap = Action::Tap(*enter);
  EXPECT_EQ(Run(tap), "");
  EXPECT_EQ(clicks, (std::vector<std::string>{"Enter"}));
  // Once the finger lifts nothing is under the pointer any more.
  EXPECT_EQ(events, (std::vector<std::string>{"Enter hover on", "Enter press on", "Enter select on", "Enter press off",
                                              "Enter click", "Enter hover off"}));
  EXPECT_EQ(tap.hit(), enter);
  // 640 + 100 across and 360 + 50 down: the button's y of -50 lies below the middle, where picture
  // y grows.
  EXPECT_EQ(tap.point().x, 740);  // the centre of its picture rectangle
  EXPECT_EQ(tap.point().y, 410);
  EXPECT_EQ(tap.Describe(), "tap 'Enter' at (740, 410)");
  EXPECT_EQ(ui::EventCamera::currentScheme(), ui::ControlScheme::Touch);
  EXPECT_EQ(engine::Input::touchCount(), 0);  // the finger is lifted at the end

  // A finger or a press left over from the first tap would spoil this one.
  Action again = Action::Tap(*enter);  // taps repeat cleanly after one another
  EXPECT_EQ(Run(again), "");
  EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(ActionsTest, ATapOnAPointReachesTheWidgetOnTopAndATapOnAnObjectAimsAtWhatShowsOfIt) {
  Button("Under", 0, 0, 200, 100);
  Button("Over", 50, 0, 100, 100, nullptr, 1);  // covers the right half of Under, nearer the camera
  // Under spans x 540 to 740 and Over 640 to 740, so 690 lies on both and the nearer one must win.
  Action onTop = Action::Tap({690, 360});
  EXPECT_EQ(Run(onTop), "");
  EXPECT_EQ(clicks, (std::vector<std::string>{"Over"}));
  EXPECT_EQ(onTop.hit()->name(), "Over");

  clicks.clear();
  // The centre of Under, x 640, is where Over begins, so the action has to look for another point
  // that reaches Under.
  Action under = Action::Tap(*GameObject::Find("Under"));
  EXPECT_EQ(Run(under), "");
  EXPECT_EQ(clicks, (std::vector<std::string>{"Under"}));
  EXPECT_LT(under.point().x, 640);  // its uncovered left half

  // Lid spans x 490 to 790 and y 260 to 460, beyond every edge of Under. The refusal comes from
  // Begin, before any input, and names the centre as the point it tried.
  Button("Lid", 0, 0, 300, 200, nullptr, 2);  // now nothing of Under is reachable
  Action covered = Action::Tap(*GameObject::Find("Under"));
  EXPECT_FALSE(covered.Begin());
  EXPECT_EQ(covered.error(), "cannot tap 'Under': it is covered by 'Lid' (at (640, 360) and everywhere else it shows)");
}

// The way games lay out their screens: a UI root scaling its tree for a camera of size 1.
TEST_F(ActionsTest, UnderAUiRootATapLandsWhereTheWidgetShows) {
  // Sizes in the tree below are still given in pixels, and the root's scaling makes them fit this
  // small camera. So Right lands at 640 + 400 = 1040 and 360 + 200 = 560, and Left at 240 and 160.
  camera->GetComponent<engine::Camera>()->orthographicSize = 1;
  GameObject* root = Child("UIRoot", nullptr);
  root->AddComponent<ui::Root>();
  Button("Left", -400, 200, 160, 60, root);
  Button("Right", 400, -200, 160, 60, root);
  runFrames(1);  // the root scales its tree
  Action right = Action::Tap(*GameObject::Find("UIRoot/Right"));
  EXPECT_EQ(Run(right), "");
  EXPECT_EQ(right.point().x, 1040);
  EXPECT_EQ(right.point().y, 560);
  Action left = Action::Tap({240, 160});
  EXPECT_EQ(Run(left), "");
  EXPECT_EQ(clicks, (std::vector<std::string>{"Right", "Left"}));
}

TEST_F(ActionsTest, ALabelInsideAButtonIsTappedThroughTheButton) {
  GameObject* enter = Button("Enter", 0, 0);
  ui::Label* caption = AddLabel("Caption", "Enter game", enter);
  caption->width(120);
  caption->height(30);
  // The target is the caption's own object, yet the click belongs to the button above it: a
  // collider on a parent counts as taking input for the label.
  Action tap = Action::Tap(*caption->gameObject());
  EXPECT_EQ(Run(tap), "");
  EXPECT_EQ(clicks, (std::vector<std::string>{"Enter"}));
}

// Each case spoils the button "B" one way: the tap is refused with the reason and nothing is
// injected.
TEST_F(ActionsTest, ATapOnWhatAFingerCannotReachFailsBeforeInjectingAndSaysWhy) {
  // `spoil` gets the parent panel as well as the button, because one case breaks the button from
  // above.
  struct Case {
    const char* what;
    std::function<void(ActionsTest&, GameObject* panel, GameObject* b)> spoil;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"inactive", [](auto&, GameObject* p, GameObject*) { p->SetActive(false); },
       "cannot tap 'P/B': 'P' above it is inactive"},
      {"button disabled", [](auto&, GameObject*, GameObject* b) { b->GetComponent<ui::Button>()->isEnabled(false); },
       "cannot tap 'P/B': it is disabled (the ui.Button on 'P/B' is disabled)"},
      {"collider disabled", [](auto&, GameObject*, GameObject* b) { b->GetComponent<engine::BoxCollider>()->enabled = false; },
       "cannot tap 'P/B': it is disabled (the collider on 'P/B' is disabled)"},
      {"invisible", [](auto&, GameObject*, GameObject* b) { b->GetComponent<ui::Sprite>()->alpha(0); },
       "cannot tap 'P/B': it is not visible: its alpha is 0"},
      {"no collider", [](auto&, GameObject*, GameObject* b) { engine::DestroyImmediate(b->GetComponent<engine::BoxCollider>()); },
       "cannot tap 'P/B': nothing takes input where it shows: no enabled collider on it or above it"},
      {"no event camera for its layer", [](auto&, GameObject*, GameObject* b) { b->layer = 5; },
       "cannot tap 'P/B': no enabled event camera takes input on its layer 5"},
      {"being destroyed", [](auto&, GameObject*, GameObject* b) { engine::Destroy(b); },
       "cannot tap 'P/B': it is being destroyed"},
  };
  for (const Case& c : cases) {
    GameObject* panel = Child("P", nullptr);
    // The mask has one bit for each layer, and 1 accepts layer 0 alone. That makes the case that
    // moves the button to layer 5 fail, while the others get past this check to their own reason.
    events_camera->eventReceiverMask = 1;
    GameObject* b = Button("B", 0, 0, 200, 80, panel);
    c.spoil(*this, panel, b);
    Action tap = Action::Tap(*b);
    EXPECT_FALSE(tap.Begin()) << c.what;
    EXPECT_EQ(tap.error(), c.error) << c.what;
    // After a refused Begin the action counts as finished, so a caller that steps until it gets
    // true still comes to an end.
    EXPECT_TRUE(tap.Step()) << c.what;
    // Gives an injected touch, had there been one, frames in which to show up in `events`.
    runFrames(2);
    EXPECT_EQ(engine::Input::touchCount(), 0) << c.what;
    EXPECT_TRUE(events.empty()) << c.what;
    // Takes the button along with the panel and at once, so the next case builds a fresh "P/B" and
    // no older one is left to be hit.
    engine::DestroyImmediate(panel);
    events.clear();
  }
  // Unlike the case above, where Destroy leaves the object in place for now, here it is gone
  // before Begin. The message still has its name, so the action must have noted that when it was
  // made.
  Action gone = Action::Tap(*Button("Gone", 0, 0));
  engine::DestroyImmediate(GameObject::Find("Gone"));
  EXPECT_FALSE(gone.Begin());
  EXPECT_EQ(gone.error(), "cannot tap 'Gone': it no longer exists");
}

TEST_F(ActionsTest, PointsAFingerCannotReachAreRefused) {
  struct Case {
    Action action;
    const char* error;
  };
  const double nan = std::nan("");
  // The NaN case guards the range check: every comparison with NaN is false, so a test written as
  // "below 0 or beyond the width" would let it through. The first drag starts on the screen but
  // ends at y 360 + 400 = 760, past 720, so both ends have to be checked.
  std::vector<Case> cases = {
      {Action::Tap({1300, 10}), "cannot tap at (1300, 10): (1300, 10) is off the 1280 x 720 screen"},
      {Action::Tap({nan, 10}), "cannot tap at (nan, 10): (nan, 10) is off the 1280 x 720 screen"},
      {Action::Drag({640, 360}, {0, 400}), "cannot drag from (640, 360) by (0, 400): (640, 760) is off the 1280 x 720 screen"},
      {Action::Drag({640, 360}, {10, 0}, 5000), "cannot drag from (640, 360) by (10, 0): a drag takes 1 to 1000 steps, not 5000"},
  };
  for (Case& c : cases) {
    EXPECT_FALSE(c.action.Begin()) << c.error;
    EXPECT_EQ(c.action.error(), c.error);
  }
  runFrames(1);
  EXPECT_EQ(engine::Input::touchCount(), 0);
}

TEST_F(ActionsTest, ADragPressesMovesInStepsAndReleases) {
  GameObject* knob = Button("Knob", 0, 0, 100, 100);
  Action drag = Action::Drag(*knob, {90, 30}, 3);  // right and down on the picture
  EXPECT_EQ(Run(drag), "");
  // 90 and 30 over 3 steps give 30 and 10 a step. The y turns negative because the event's delta
  // counts upwards while the action's offset counts down the picture.
  EXPECT_EQ(events, (std::vector<std::string>{"Knob hover on", "Knob press on", "Knob select on", "Knob drag 30,-10",
                                              "Knob drag 30,-10", "Knob drag 30,-10", "Knob press off", "Knob hover off"}));
  // The knob reaches from x 590 to 690 and the finger lifts at 640 + 90 = 730.
  EXPECT_TRUE(clicks.empty());  // released off the knob
  EXPECT_EQ(engine::Input::touchCount(), 0);
}

TEST_F(ActionsTest, TypingAndKeysReachTheSelectedFieldAndTheOnScreenKeyboard) {
  GameObject* go = Box("Field", 0, 0, 300, 60)->gameObject();
  auto* field = go->AddComponent<ui::InputField>();
  field->label = AddLabel("Value", "", go);
  std::vector<std::string> submits;
  ui::EventDelegate::Add(field->onSubmit, [&] { submits.push_back(field->value()); });

  // The é takes two bytes in UTF-8 but must arrive as one character, and "\b" deletes the last
  // one, the "o". The tap has to run first, since it selects the field that the typing goes to.
  Action tap = Action::Tap(*go), type = Action::Type("héllo\b"), enter = Action::Key(engine::KeyCode::Return);
  EXPECT_EQ(Run(tap), "");
  EXPECT_EQ(Run(type), "");
  EXPECT_EQ(field->value(), "héll");
  EXPECT_EQ(Run(enter), "");
  EXPECT_EQ(submits, (std::vector<std::string>{"héll"}));

  // Typing now goes to the open keyboard and is added after the text it was opened with.
  auto keyboard = engine::TouchScreenKeyboard::Open("hi");
  Action onKeyboard = Action::Type(" there"), done = Action::KeyboardDone();
  EXPECT_EQ(Run(onKeyboard), "");
  EXPECT_EQ(Run(done), "");  // the keyboard shows a frame after it opened; done waits for it
  EXPECT_TRUE(keyboard->done());
  EXPECT_EQ(keyboard->text(), "hi there");

  auto second = engine::TouchScreenKeyboard::Open("x");
  Action cancel = Action::KeyboardCancel();
  EXPECT_EQ(Run(cancel), "");
  EXPECT_TRUE(second->wasCanceled());
  // Both keyboards are finished by now, so the action must report an error instead of waiting for
  // one to appear.
  Action none = Action::KeyboardDone();
  EXPECT_EQ(Run(none), "cannot finish the on-screen keyboard: none is open");
}

TEST_F(ActionsTest, APointTapWorksWithTheMouseWhenTheCameraReadsNoTouches) {
  // A tap on a point has to work through the mouse as well, and must leave button 0 released just
  // as a touch tap leaves no finger down.
  events_camera->useTouch = false;
  Button("B", 0, 0);
  Action tap = Action::Tap({640, 360});
  EXPECT_EQ(Run(tap), "");
  EXPECT_EQ(clicks, (std::vector<std::string>{"B"}));
  EXPECT_EQ(ui::EventCamera::currentScheme(), ui::ControlScheme::Mouse);
  EXPECT_FALSE(engine::Input::GetMouseButton(0));
}

TEST_F(ActionsTest, AHandlerThatDestroysTheTappedButtonEndsTheTapQuietly) {
  GameObject* b = Button("B", 0, 0);
  // The button goes away between press and release, so no click can follow. The tap still counts
  // as a success.
  ui::EventListener::Get(b)->onPress = [](GameObject* g, bool) { engine::Destroy(g); };
  Action tap = Action::Tap(*b);
  EXPECT_EQ(Run(tap), "");
  EXPECT_EQ(GameObject::Find("B"), nullptr);
  EXPECT_EQ(tap.hit(), nullptr);  // a handle, not a dangling pointer
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(engine::Input::touchCount(), 0);
}

TEST_F(ActionsTest, KeysGoByTheirNames) {
  // Walks the key codes by number from 1 up to Count, so a key added to the enum without a name
  // that parses back fails here.
  for (int i = 1; i < static_cast<int>(engine::KeyCode::Count); ++i) {
    auto key = static_cast<engine::KeyCode>(i);
    EXPECT_EQ(automation::ParseKey(automation::KeyName(key)), key) << automation::KeyName(key);
  }
  // Case doesn't matter when a name is parsed.
  EXPECT_EQ(automation::ParseKey("return"), engine::KeyCode::Return);
  EXPECT_EQ(automation::KeyName(engine::KeyCode::Alpha1), "Alpha1");
  EXPECT_EQ(Action::Key(engine::KeyCode::Escape).Describe(), "key Escape");
  // A try block instead of EXPECT_THROW, so that the wording and the suggested key are checked
  // along with the type of the error.
  try {
    automation::ParseKey("Retrun");
    ADD_FAILURE() << "no error";
  } catch (const engine::HostError& e) {
    EXPECT_EQ(std::string(e.what()), "there is no key 'Retrun'; did you mean 'Return'? (keys are named as Return, "
                                     "Escape, Tab, Space, A, Alpha1, UpArrow)");
  }
}

}  // namespace
