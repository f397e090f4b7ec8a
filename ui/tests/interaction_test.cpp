// Interaction helpers on injected input, counted in frames on the virtual clock: tutorial
// overlays passing touches through, name and number buttons, dragging, centring a scroll view,
// anchoring beside a label, and the small motion components.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/registry.h"
#include "engine/testing/world_test.h"
#include "engine/time.h"
#include "ui/active_delay.h"
#include "ui/classes.h"
#include "ui/damp_transform.h"
#include "ui/instantiate_batcher.h"
#include "ui/int_button.h"
#include "ui/int_drag_drop_item.h"
#include "ui/scroll_view_to_center.h"
#include "ui/transform_motion.h"
#include "ui/tt_element.h"
#include "ui/ui_label_anchor.h"
#include "uikit/classes.h"
#include "uikit/event_camera.h"
#include "uikit/label.h"
#include "uikit/panel.h"
#include "uikit/scroll_view.h"
#include "uikit/spring_panel.h"
#include "uikit/sprite.h"
#include "uikit/typewriter_effect.h"

namespace {

using engine::GameObject;
using engine::KeyCode;
using engine::Vector3;

// Recorders have no link to the fixture, so they reach the running test's list through this
// pointer. It is set in SetUp and cleared in TearDown, and messages may reach a Recorder only in
// between.
std::vector<std::string>* g_calls = nullptr;

// What lies beneath an overlay: notes the press and click messages it receives.
struct Recorder : engine::MonoBehaviour {
  void OnPress(bool pressed) { g_calls->push_back(gameObject()->name() + (pressed ? " press" : " release")); }
  void OnClick() { g_calls->push_back(gameObject()->name() + " click"); }
};

// A camera seeing one world unit per pixel, its origin at the screen's centre (640, 360).
class Interaction : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    ui::RegisterUiKitClasses();
    RegisterUiClasses();
    // Messages are sent by name, so the Recorder has to be registered with both names before a
    // press or click can reach its methods.
    engine::ClassRegistry::Instance()
        .Register<Recorder>("Recorder")
        .Message("OnPress", &Recorder::OnPress)
        .Message("OnClick", &Recorder::OnClick);
    g_calls = &calls;
    GameObject* cam = GameObject::Create("UI Camera");
    // The camera looks along positive z, so an object with a larger z lies deeper. An overlay at z
    // 0 therefore covers a box at z 1.
    cam->transform()->localPosition = {0, 0, -10};
    // The orthographic size is half the visible height: 360 units up and 360 down fill the 720
    // pixels.
    cam->AddComponent<engine::Camera>()->orthographicSize = 360;
    cam->AddComponent<ui::EventCamera>();
  }
  void TearDown() override {
    g_calls = nullptr;
    WorldTest::TearDown();
  }
  // A collider of w × h at (x, y, z); flat unless given a depth.
  GameObject* Box(const std::string& name, Vector3 at, double w = 100, double h = 100, double depth = 0) {
    GameObject* go = GameObject::Create(name);
    go->transform()->localPosition = at;
    go->AddComponent<engine::BoxCollider>()->size = {w, h, depth};
    return go;
  }
  GameObject* Beneath(const std::string& name, double z = 1) {
    GameObject* go = Box(name, {0, 0, z});
    go->AddComponent<Recorder>();
    return go;
  }
  // A tutorial step: a root "Guide" with a full-screen overlay "Mask" holding the element.
  template <typename T>
  T* Overlay(double depth = 0) {
    GameObject* root = GameObject::Create("Guide");
    GameObject* mask = Box("Mask", {0, 0, 0}, 1280, 720, depth);
    mask->transform()->SetParent(root->transform());
    auto* element = mask->AddComponent<T>();
    // The end action writes to the same list as the Recorders, so one comparison checks its order
    // among press, release and click.
    element->endAction = [this] { calls.push_back("end"); };
    return element;
  }
  // Presses the mouse at a screen point in one frame and releases it in the next.
  void Tap(double x = 640, double y = 360) {
    engine::Input::MoveMouse({x, y});
    engine::Input::PressKey(KeyCode::Mouse0);
    runFrames(2);
  }

  std::vector<std::string> calls;
};

TEST_F(Interaction, ATargetNameFilterIgnoresOtherObjectsBeneath) {
  auto* step = Overlay<TTButton>();
  step->targetObjName = "Btn";
  GameObject* panel = Beneath("Panel");
  GameObject* next = GameObject::Create("Next");
  next->SetActive(false);
  // Objects in this list are switched on when the step ends, so the inactive object shows whether
  // that happened.
  step->nextObjs = {next};
  Tap();
  // "Panel" does not contain "Btn", so the tap finds no target and the step goes on.
  EXPECT_EQ(step->targetObj(), nullptr);
  EXPECT_TRUE(calls.empty());
  ASSERT_TRUE(GameObject::Find("Guide"));

  // The filter accepts a part of the name: "StartBtn" contains "Btn". The same object is renamed
  // so that nothing but the name differs between the two taps.
  panel->name("StartBtn");
  Tap();
  // This button passes press and release on first, then runs its end action, and the click arrives
  // last.
  EXPECT_EQ(calls, (std::vector<std::string>{"StartBtn press", "StartBtn release", "end", "StartBtn click"}));
  EXPECT_TRUE(next->activeSelf());
  EXPECT_EQ(GameObject::Find("Guide"), nullptr);  // hidden, then destroyed
}

TEST_F(Interaction, TheExecuteFirstButtonPassesTheClickOnBeforeItsEndAction) {
  Beneath("Btn");
  auto* first = Overlay<TTButtonExecuteFirst>();
  // The guide stays alive after the end, so the step's fields can still be read below.
  first->isEndHide = false;
  engine::Input::MoveMouse({640, 360});
  engine::Input::PressKey(KeyCode::Mouse0);
  // The press and release frames are run one at a time to show that the press is passed on at once
  // and the rest waits for the release.
  runFrames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"Btn press"}));
  runFrames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"Btn press", "Btn release", "Btn click", "end"}));
  EXPECT_EQ(first->_targetObj.get(), nullptr);  // forgotten after the click
  EXPECT_TRUE(GameObject::Find("Guide"));
}

TEST_F(Interaction, AnOverlayNeverTargetsItselfOrItsChildren) {
  auto* step = Overlay<TTButton>(/*depth=*/2);  // thick: the ray starts inside it
  // The overlay reaches from z -1 to 1, so this child lies within it. Its Recorder would give it
  // away if it were chosen as the target.
  GameObject* part = Box("Arrow", {0, 0, 0.5});
  part->transform()->SetParent(step->transform());
  part->AddComponent<Recorder>();
  Tap();
  EXPECT_TRUE(calls.empty());  // nothing beneath: no target, and no click back into itself
  // At z 3 the new box is behind the whole overlay, which ends at z 1.
  Beneath("Btn", 3);
  Tap();
  EXPECT_EQ(calls, (std::vector<std::string>{"Btn press", "Btn release", "end", "Btn click"}));
}

TEST_F(Interaction, ATypewriterStepNeedsTwoClicksWhileTyping) {
  auto* step = Overlay<TTButtonTypewriter>();
  GameObject* text = GameObject::Create("Text");
  // The text hangs under the guide's root rather than under the mask, so it goes away with the
  // guide.
  text->transform()->SetParent(step->transform()->root());
  auto* label = text->AddComponent<ui::Label>();
  label->text("Welcome, captain");
  auto* typing = text->AddComponent<ui::TypewriterEffect>();
  typing->charsPerSecond = 10;
  step->typewriter = typing;
  runFrames(3, 0.1);
  EXPECT_TRUE(typing->isActive());
  EXPECT_EQ(label->text(), "Welc");  // one due at the start, one every 0.1 s
  // The first tap only completes the text; the step ends with the second one, when nothing is
  // being typed any more.
  Tap();
  EXPECT_FALSE(typing->isActive());
  EXPECT_EQ(label->text(), "Welcome, captain");
  EXPECT_TRUE(calls.empty());
  ASSERT_TRUE(GameObject::Find("Guide"));
  Tap();
  EXPECT_EQ(calls, (std::vector<std::string>{"end"}));
  EXPECT_EQ(GameObject::Find("Guide"), nullptr);
}

TEST_F(Interaction, AnUpdaterEndsItsStepOnceAfterItsDuration) {
  auto* step = Overlay<TTUpdater>();
  step->isEndHide = false;
  runFrames(5, 0.1);  // 0.5 s: not yet past
  EXPECT_TRUE(calls.empty());
  // The sixth frame brings the time to 0.6 s, past the duration.
  runFrames(1, 0.1);
  EXPECT_EQ(calls, (std::vector<std::string>{"end"}));
  // The step disables itself at its end, and three more seconds add no second call.
  EXPECT_FALSE(step->enabled());
  runFrames(30, 0.1);
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(Interaction, TheNameButtonReportsWhatLiesBeneathAndTheNumberButtonItsNumber) {
  GameObject* go = Box("Picker", {0, 0, 0});
  // Both buttons share one object and one collider, so a single tap clicks both. The name reported
  // is that of the box at z 1, not that of the object clicked.
  auto* through = go->AddComponent<ThroughNameButton>();
  through->SetOnClick([this](const std::string& name) { calls.push_back("name " + name); });
  Box("Card7", {0, 0, 1});
  auto* numbered = go->AddComponent<IntButton>();
  numbered->number = 7;
  numbered->SetOnClick([this](int n) { calls.push_back("number " + std::to_string(n)); });
  // The returned handle is what RemoveOnClick needs later. The added callback runs after the one
  // set with SetOnClick.
  auto extra = numbered->AddOnClick([this](int n) { calls.push_back("again " + std::to_string(n)); });
  Tap();
  EXPECT_EQ(calls, (std::vector<std::string>{"name Card7", "number 7", "again 7"}));
  calls.clear();
  numbered->RemoveOnClick(extra);
  numbered->enabled(false);
  // With the card inactive the ray finds nothing, and the name callback is not run with an empty
  // name.
  GameObject::Find("Card7")->SetActive(false);
  Tap();
  EXPECT_TRUE(calls.empty());  // nothing beneath; a disabled number button stays quiet

  auto* bare = GameObject::Create("NoCollider")->AddComponent<ThroughNameButton>();
  bare->SetOnClick([this](const std::string& name) { calls.push_back(name); });
  // The click is called directly because an object without a collider cannot be hit by the
  // pointer.
  bare->OnClick();
  EXPECT_TRUE(calls.empty());
}

TEST_F(Interaction, ADragItemWithoutAUiRootFollowsThePointerAndReportsTheDrop) {
  GameObject* go = Box("Item", {0, 0, 0});
  auto* item = go->AddComponent<IntDragDropItem>();
  auto* button = go->AddComponent<IntButton>();
  auto* panel = go->AddComponent<ui::Panel>();
  item->number = 4;
  // The x is rounded to a whole number so that the text comparison does not depend on
  // floating-point error.
  item->onDragEnd = [this](int n, const Vector3& at) { calls.push_back(std::to_string(n) + " at " + std::to_string(std::lround(at.x))); };
  runFrames(1);
  engine::Input::MoveMouse({640, 360});
  // The button is held rather than pressed once, because the drag has to last over several frames.
  engine::Input::SetKeyHeld(KeyCode::Mouse0, true);
  // This frame registers the press at 640 before the pointer moves, so the drag distance is the
  // full 24 pixels.
  runFrames(1);
  engine::Input::MoveMouse({664, 360});
  runFrames(1);
  EXPECT_TRUE(item->isDragging());
  EXPECT_FALSE(button->enabled());
  // The item's panel is raised by one while it is dragged and goes back to its old depth on the
  // drop.
  EXPECT_EQ(panel->depth(), 1);
  EXPECT_NEAR(go->transform()->localPosition.x, 30, 1e-5);  // 24 pixels / 0.8
  engine::Input::SetKeyHeld(KeyCode::Mouse0, false);
  runFrames(1);
  EXPECT_FALSE(item->isDragging());
  EXPECT_TRUE(button->enabled());
  EXPECT_EQ(panel->depth(), 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"4 at 30"}));
}

// A horizontal list of ten 100-pixel items under a 300 × 100 clip window.
class Centring : public Interaction {
 protected:
  void SetUp() override {
    Interaction::SetUp();
    GameObject* go = GameObject::Create("List");
    panel = go->AddComponent<ui::Panel>();
    panel->clipping = ui::Panel::Clipping::SoftClip;
    panel->baseClipRegion({0, 0, 300, 100});
    panel->clipSoftness({0, 0});
    view = go->AddComponent<ui::ScrollView>();
    for (int i = 0; i < 10; ++i) {
      GameObject* item = GameObject::Create("Item" + std::to_string(i));
      item->transform()->SetParent(go->transform());
      // The centres run from -100 to 800, so the content spans -150 to 850. The window spans -150
      // to 150 and shows items 0 to 2 at the start.
      item->transform()->localPosition = {-100.0 + 100 * i, 0, 0};
      item->AddComponent<ui::Sprite>();
      items.push_back(item->transform());
    }
  }
  ui::Panel* panel = nullptr;
  ui::ScrollView* view = nullptr;
  std::vector<engine::Transform*> items;
};

TEST_F(Centring, CentringTheLastItemStopsAtTheContentsEdge) {
  struct Case {
    int item;
    double softness, x;
  } cases[] = {{3, 0, -200}, {9, 0, -700}, {9, 4, -704}, {0, 0, 0}};
  // Item 3 is centred at 200, so the panel moves by -200. Item 9 at 800 would need -800, but the
  // content's right edge at 850 meets the window's edge at 150 after -700. Softness 4 leaves 4
  // more pixels at that edge, giving -704. Item 0 would need +100, but the left edge is already in
  // place, so nothing moves.
  for (const auto& c : cases) {
    SCOPED_TRACE("item " + std::to_string(c.item) + ", softness " + std::to_string(c.softness));
    // Position and clip offset are reset together, since they have to cancel out for the window to
    // stand still.
    panel->transform()->localPosition = {};
    panel->clipOffset({});
    panel->clipSoftness({c.softness, c.softness});
    ScrollViewToCenter::CenterInstant(view, items[c.item]);
    EXPECT_DOUBLE_EQ(panel->transform()->localPosition.x, c.x);
    EXPECT_DOUBLE_EQ(panel->clipOffset().x, -c.x);  // the window stays where it was
    auto corners = panel->worldCorners();
    // For item 9 the left corner is -150 + 700 - 700, which is again -150.
    EXPECT_DOUBLE_EQ(corners[0].x, -150);
  }
}

TEST_F(Centring, CenterSpringsTheSameWayAndAMissingPartDoesNothing) {
  ScrollViewToCenter::Center(view, items[9]);
  auto* spring = panel->GetComponent<ui::SpringPanel>();
  ASSERT_NE(spring, nullptr);
  EXPECT_EQ(spring->strength, 8);
  // Ninety frames are enough for the spring to arrive; it then disables itself, at the same place
  // that the instant call reaches.
  runFrames(90);
  EXPECT_FALSE(spring->enabled());
  EXPECT_DOUBLE_EQ(panel->transform()->localPosition.x, -700);
  EXPECT_DOUBLE_EQ(panel->clipOffset().x, 700);

  ScrollViewToCenter::CenterInstant(nullptr, items[0]);
  ScrollViewToCenter::CenterInstant(view, nullptr);
  // The window is now 2000 wide and the content 1000, so the panel keeps its old position of -700.
  view->disableDragIfFits = true;
  panel->baseClipRegion({0, 0, 2000, 100});  // everything fits: no need to move
  ScrollViewToCenter::CenterInstant(view, items[0]);
  EXPECT_DOUBLE_EQ(panel->transform()->localPosition.x, -700);
}

TEST_F(Interaction, ALabelAnchorSitsBesideTheTextForEveryPivot) {
  auto* label = GameObject::Create("Name")->AddComponent<ui::Label>();
  label->font("Fixed");
  label->fontSize(20);
  label->width(0);
  label->text("0123456789");
  // Ten glyphs of 10 pixels each make 100, the width that the expected positions below are built
  // on.
  ASSERT_EQ(label->printedSize().x, 100);
  auto* anchor = GameObject::Create("Badge")->AddComponent<UILabelAnchor>();
  anchor->target = label;
  using P = ui::Pivot;
  using To = UILabelAnchor::ToPivot;
  // The expected x is the text's edge measured from the label's origin. With a centre pivot the
  // text runs from -50 to 50, with a left pivot from 0 to 100 and with a right pivot from -100 to
  // 0.
  struct Case {
    P pivot;
    To to;
    double x;
  } cases[] = {{P::Center, To::ToRight, 50},   {P::Center, To::ToLeft, -50},    {P::Top, To::ToRight, 50},
               {P::Left, To::ToRight, 100},    {P::TopLeft, To::ToLeft, 0},     {P::BottomLeft, To::ToRight, 100},
               {P::Right, To::ToRight, 0},     {P::TopRight, To::ToLeft, -100}, {P::BottomRight, To::ToRight, 0},
               {P::Bottom, To::ToLeft, -50}};
  for (const auto& c : cases) {
    label->pivot(c.pivot);
    anchor->toPivot = c.to;
    runFrames(1);
    EXPECT_DOUBLE_EQ(anchor->transform()->localPosition.x, c.x) << ui::PivotName(c.pivot);
  }
  label->transform()->localPosition.x = 30;
  anchor->relativePixel = 5;
  // The anchor must leave y alone, so a value that it would not produce itself is set here.
  anchor->transform()->localPosition.y = 7;
  runFrames(1);
  EXPECT_DOUBLE_EQ(anchor->transform()->localPosition.x, 30 - 50 + 5);  // Bottom pivot, ToLeft
  EXPECT_EQ(anchor->transform()->localPosition.y, 7);
}

TEST_F(Interaction, TheDampedTransformOvershootsPausesOnceAndSettles) {
  GameObject* go = GameObject::Create("Bubble");
  go->transform()->localPosition = {100, 0, 0};
  auto* damp = DampTransform::Damp(go, {-200, 0, 0}, 40, 30, 0.5f, 0.1f);
  std::vector<double> xs;
  // The limit of 2000 frames ends the loop even if the motion never settles; the assertion after
  // it then fails.
  for (int frame = 0; frame < 2000 && damp->isDamping; ++frame) {
    runFrames(1);
    xs.push_back(go->transform()->localPosition.x);
  }
  ASSERT_FALSE(damp->isDamping);
  EXPECT_EQ(damp->speed, Vector3{});
  EXPECT_LE(std::abs(xs.back()), 2);
  // The start delay: 5 frames still.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(xs[i], 100) << i;
  // The object starts at 100 and is pulled towards 0, so a value below -2 shows that it went past
  // the origin.
  EXPECT_LT(*std::min_element(xs.begin(), xs.end()), -2);  // overshoots the origin
  // Still runs after the start: exactly one, at the first turn, of 0.5 / 0.02 = 25 frames.
  std::vector<int> pauses;
  int run = 0;
  // Starting at 6 leaves the start delay out of the count, since its still frames are the first
  // five.
  for (std::size_t i = 6; i < xs.size(); ++i) {
    // A still run is stored when motion resumes, so the rest at the very end is not counted as a
    // pause.
    if (xs[i] == xs[i - 1]) ++run;
    else if (run) pauses.push_back(run), run = 0;
  }
  EXPECT_EQ(pauses, (std::vector<int>{25}));
  EXPECT_GE(damp->reachEdgeTimes, 1);

  DampTransform::Damp(go, {50, 0, 0}, 1, 1, 0, 0);
  DampTransform::Stop(go);
  EXPECT_FALSE(damp->isDamping);
  // Stopping an object without the component, or damping a null object, must be harmless; the
  // latter returns null.
  DampTransform::Stop(GameObject::Create("plain"));
  EXPECT_EQ(DampTransform::Damp(nullptr, {}, 1, 1, 0, 0), nullptr);
}

TEST_F(Interaction, BatchCopiesAreInactiveAndCanBeTakenByComponentType) {
  auto tpl = engine::ObjectTemplate::Parse("cell", R"({"name": "Cell", "components": [{"type": "ui.Label", "text": "x"}]})");
  GameObject* parent = GameObject::Create("Grid");
  // The template has a ui.Label, but the request names ui.Widget: a component also matches by its
  // base type.
  auto labels = InstantiateBatcher::CreateType(parent->transform(), tpl->root()->transform(), 3, "ui.Widget");
  ASSERT_EQ(labels.size(), 3u);
  for (auto* c : labels) {
    ASSERT_NE(dynamic_cast<ui::Label*>(c), nullptr);
    EXPECT_FALSE(c->gameObject()->activeSelf());
    EXPECT_EQ(c->transform()->parent(), parent->transform());
  }
  // The template has no sprite. The result still has one entry per copy, each of them null, so
  // indexes keep matching the copies. A null parent is accepted.
  auto none = InstantiateBatcher::CreateType(nullptr, tpl->root()->transform(), 2, "ui.Sprite");
  EXPECT_EQ(none, (std::vector<engine::Component*>{nullptr, nullptr}));
  EXPECT_TRUE(InstantiateBatcher::CreateTransform(parent->transform(), tpl->root()->transform(), 0).empty());
  EXPECT_TRUE(InstantiateBatcher::CreateTransform(parent->transform(), nullptr, 3).empty());
}

TEST_F(Interaction, DelaysRotationsAndFollowersMoveTheirObjects) {
  GameObject* holder = GameObject::Create("Holder");
  // The holder is inactive while its component is set up, so that the delay and the object list
  // are in place when it is activated.
  holder->SetActive(false);
  GameObject* later = GameObject::Create("Later");
  auto* delay = holder->AddComponent<ActiveDelay>();
  delay->delay = 0.5f;
  delay->objArray = {later};
  holder->SetActive(true);
  EXPECT_FALSE(later->activeSelf());
  // After 14 frames 0.467 s have passed and after 16 frames 0.533 s. The exact limit at frame 15
  // is skipped so that rounding cannot decide the result.
  runFrames(14, 1.0 / 30);
  EXPECT_FALSE(later->activeSelf());
  runFrames(2, 1.0 / 30);
  EXPECT_TRUE(later->activeSelf());
  EXPECT_TRUE(delay->isActived);
  EXPECT_FALSE(delay->enabled());

  auto* spin = GameObject::Create("Spin")->AddComponent<RotateTransform>();
  spin->speed = {0, 0, 90};
  engine::Time::timeScale(0.5);
  runFrames(10, 0.1);  // one second of unscaled time
  EXPECT_NEAR(spin->transform()->localEulerAngles.z, 90, 1e-6);
  spin->ignoreTimeScale = false;
  // The same ten frames now count at half speed: 0.5 s at 90 degrees a second adds 45 to the
  // earlier 90.
  runFrames(10, 0.1);
  EXPECT_NEAR(spin->transform()->localEulerAngles.z, 135, 1e-6);

  auto* adjust = GameObject::Create("Clock")->AddComponent<TimeScaleAdjust>();
  adjust->timeScale = 2;
  runFrames(1);
  EXPECT_EQ(engine::Time::timeScale(), 2);

  GameObject* leader = GameObject::Create("Leader");
  auto* follower = GameObject::Create("Follower")->AddComponent<MoveXWithTarget>();
  follower->target = leader->transform();
  follower->scale = 0.5f;
  // The follower takes half of x, 20, and ignores the leader's y of 9.
  leader->transform()->localPosition = {40, 9, 0};
  runFrames(1);
  EXPECT_EQ(follower->transform()->localPosition, (Vector3{20, 0, 0}));

  engine::Random::InitState(7);
  double t = engine::Random::value();
  // Seeding again with the same number makes the component draw the value just stored in t.
  // Nothing else may draw a random number before the activation below.
  engine::Random::InitState(7);
  GameObject* tilt = GameObject::Create("Tilt");
  tilt->SetActive(false);
  auto* random = tilt->AddComponent<RandomRotation>();
  random->rangeFrom = {0, 0, 10};
  random->rangeTo = {0, 0, 50};
  // The angle is drawn on activation, so the ranges are set before it and no frame has to run.
  tilt->SetActive(true);
  EXPECT_NEAR(tilt->transform()->localEulerAngles.z, 10 + 40 * t, 1e-9);
}

}  // namespace
