// Panels: clip regions moved by the offset, corners in local and world space, soft edges, the
// constrain offset, which widgets a panel draws; the UI root's height and pixel-size adjustment.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "engine/application.h"
#include "engine/assets.h"
#include "engine/device.h"
#include "engine/error.h"
#include "engine/game_object.h"
#include "engine/testing/world_test.h"
#include "uikit/classes.h"
#include "uikit/label.h"
#include "uikit/panel.h"
#include "uikit/root.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

// Fixture for panel tests. Class registration matters to the template test, which names `ui.Panel`
// as a string; the other tests add their components directly.
class Panels : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    ui::RegisterUiKitClasses();
  }
  // A region is centre x, centre y, width, height. Clipping is switched on here because a panel
  // with None ignores its region and covers the screen instead.
  ui::Panel* MakePanel(const char* name, Vector4 region) {
    auto* panel = GameObject::Create(name)->AddComponent<ui::Panel>();
    panel->clipping = ui::Panel::Clipping::SoftClip;
    panel->baseClipRegion(region);
    return panel;
  }
};

TEST_F(Panels, TheOffsetMovesTheRegionAndTheCornersFollowTheObject) {
  GameObject* parent = GameObject::Create("root");
  parent->transform()->localPosition = {100, 50, 0};
  parent->transform()->localScale = {2, 2, 1};
  ui::Panel* panel = MakePanel("list", {10, 0, 200, 100});
  // Parenting leaves the panel's local position at zero and its scale at one, so the parent's
  // offset and doubling apply in full to the world corners below.
  panel->transform()->SetParent(parent->transform());
  panel->clipOffset({5, -20});
  // The offset shifts only the centre: 10 + 5 and 0 − 20. The size stays 200 × 100.
  EXPECT_EQ(panel->finalClipRegion(), (Vector4{15, -20, 200, 100}));
  auto local = panel->localCorners();
  // Half the size is taken from the centre: 15 − 100 = −85 and −20 − 50 = −70. Corners run bottom
  // left, top left, top right, bottom right, so index 2 is the opposite one.
  EXPECT_EQ(local[0], (Vector3{-85, -70, 0}));
  EXPECT_EQ(local[2], (Vector3{115, 30, 0}));
  auto world = panel->worldCorners();
  EXPECT_EQ(world[0], (Vector3{-70, -90, 0}));  // 100 + 2 × −85, 50 + 2 × −70
  EXPECT_EQ(world[1], (Vector3{-70, 110, 0}));
  EXPECT_EQ(world[2], (Vector3{330, 110, 0}));
  EXPECT_EQ(world[3], (Vector3{330, -90, 0}));
  // The inverse trip: (330 − 100) / 2 = 115 and (110 − 50) / 2 = 30.
  EXPECT_EQ(panel->WorldToLocal(world[2]), local[2]);

  // Negative sizes and softness are held at zero on being set, each component on its own, so the
  // valid one beside it survives.
  panel->baseClipRegion({0, 0, -5, 10});
  EXPECT_EQ(panel->baseClipRegion(), (Vector4{0, 0, 0, 10}));
  panel->clipSoftness({-1, 3});
  EXPECT_EQ(panel->clipSoftness(), (Vector2{0, 3}));
}

TEST_F(Panels, SoftEdgesFadeInsideTheRegion) {
  ui::Panel* panel = MakePanel("list", {0, 0, 100, 100});
  // Alpha is the distance to the nearest edge divided by the softness, held to 0..1. With edges at
  // ±50 and softness 10, x = 45 gives 5 / 10 and x = −48 gives 2 / 10. A softness of 0 on y makes
  // a hard edge: 49 is fully visible, 51 is gone.
  panel->clipSoftness({10, 0});
  struct Case {
    Vector3 at;
    double alpha;
  } cases[] = {{{0, 0, 0}, 1}, {{40, 0, 0}, 1}, {{45, 0, 0}, 0.5}, {{-48, 0, 0}, 0.2},
               {{50, 0, 0}, 0}, {{51, 0, 0}, 0}, {{0, 49, 0}, 1}, {{0, 51, 0}, 0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(panel->ClipAlpha(c.at), c.alpha) << c.at.x << "," << c.at.y;
  // This mode limits where content may be moved but hides nothing, so even a point far outside
  // keeps alpha 1.
  panel->clipping = ui::Panel::Clipping::ConstrainButDontClip;
  EXPECT_EQ(panel->ClipAlpha({500, 0, 0}), 1);
}

TEST_F(Panels, APanelThatDoesNotClipCoversTheScreenInUiPixels) {
  engine::Screen::width(2400);
  engine::Screen::height(1080);
  auto* root = GameObject::Create("ui")->AddComponent<ui::Root>();
  ui::Panel* panel = MakePanel("all", {0, 0, 10, 10});
  panel->clipping = ui::Panel::Clipping::None;
  panel->transform()->SetParent(root->transform());
  // The 10 × 10 base region is ignored. The root maps 1080 screen pixels to 720, so the width is
  // 2400 × 720 / 1080 = 1600.
  EXPECT_EQ(panel->finalClipRegion(), (Vector4{0, 0, 1600, 720}));  // 720 UI pixels high
}

TEST_F(Panels, TheConstrainOffsetBringsContentInsideOrMakesItCoverTheRegion) {
  ui::Panel* panel = MakePanel("list", {0, 0, 100, 100});
  // The region spans −50..50 on both axes. Content that fits is moved just far enough to lie
  // inside: a right edge at 70 gives −20. Content larger than the region must cover it instead: a
  // top edge at 30 leaves a gap of 20, so it moves up by 20.
  struct Case {
    Vector2 min, max;
    Vector3 offset;
  } cases[] = {
      {{-10, -10}, {10, 10}, {0, 0, 0}},       // inside
      {{30, -10}, {70, 10}, {-20, 0, 0}},      // past the right edge
      {{-80, -10}, {-40, 10}, {30, 0, 0}},     // past the left edge
      {{-20, -200}, {20, 30}, {0, 20, 0}},     // taller than the region, top edge inside
      {{-20, -200}, {20, 60}, {0, 0, 0}},      // taller and already covering it
      {{-20, -50}, {20, 250}, {0, 0, 0}},
      {{-20, -40}, {20, 250}, {0, -10, 0}},    // bottom edge inside
  };
  for (const auto& c : cases)
    EXPECT_EQ(panel->CalculateConstrainOffset(c.min, c.max), c.offset) << c.min.x << "," << c.min.y;
}

TEST_F(Panels, EachWidgetBelongsToItsNearestPanelInDepthOrder) {
  ui::Panel* outer = MakePanel("outer", {0, 0, 100, 100});
  ui::Panel* inner = MakePanel("inner", {0, 0, 50, 50});
  inner->transform()->SetParent(outer->transform());
  inner->depth(4);
  auto add = [](ui::Panel* under, const char* name, int depth) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(under->transform());
    auto* w = go->AddComponent<ui::Label>();
    w->depth(depth);
    return w;
  };
  // Created in reverse depth order, so the expected list proves sorting by depth and not by
  // creation.
  auto* b = add(outer, "b", 2);
  auto* a = add(outer, "a", 1);
  auto* c = add(inner, "c", 0);
  // The label under `inner` is missing here although `inner` is itself a child of `outer`: the
  // nearest panel above a widget claims it alone.
  EXPECT_EQ(outer->widgets(), (std::vector<ui::Widget*>{a, b}));
  EXPECT_EQ(inner->widgets(), (std::vector<ui::Widget*>{c}));
  EXPECT_EQ(ui::Panel::Find(c->transform()), inner);
  EXPECT_EQ(ui::Panel::list(), (std::vector<ui::Panel*>{outer, inner}));
  // One above the highest depth in use, the 4 of `inner`.
  EXPECT_EQ(ui::Panel::NextUnusedDepth(), 5);
  b->gameObject()->SetActive(false);
  EXPECT_EQ(outer->widgets(), (std::vector<ui::Widget*>{a}));
}

TEST_F(Panels, TemplatesSetClippingByName) {
  auto tpl = engine::ObjectTemplate::Parse("p", R"({"name": "p", "components": [{"type": "ui.Panel",
      "depth": 3, "clipping": "SoftClip", "baseClipRegion": [0, 10, 640, 360], "clipOffset": [1, 2],
      "clipSoftness": [8, 6], "alpha": 0.25}]})");
  auto* panel = engine::Instantiate(*tpl)->GetComponent<ui::Panel>();
  EXPECT_EQ(panel->alpha(), 0.25);
  EXPECT_EQ(panel->depth(), 3);
  EXPECT_TRUE(panel->hasClipping());
  EXPECT_EQ(panel->baseClipRegion(), (Vector4{0, 10, 640, 360}));
  EXPECT_EQ(panel->clipOffset(), (Vector2{1, 2}));
  EXPECT_EQ(panel->clipSoftness(), (Vector2{8, 6}));
  // An unknown clipping name throws instead of falling back to a default.
  EXPECT_THROW(ui::ParseClipping("Hard"), engine::HostError);
}

TEST_F(Panels, AlphaIsHeldToZeroToOneAndRefusesNaN) {
  auto* panel = GameObject::Create("p")->AddComponent<ui::Panel>();
  EXPECT_EQ(panel->alpha(), 1);
  // Infinities are ordered and can be clamped like other numbers; NaN cannot, which is why it is
  // refused below.
  for (auto [in, out] : {std::pair{0.4, 0.4}, {-0.5, 0.0}, {2.0, 1.0}, {-HUGE_VAL, 0.0}, {HUGE_VAL, 1.0}}) {
    panel->alpha(in);
    EXPECT_EQ(panel->alpha(), out) << in;
  }
  // Caught by hand because the message is checked too; the explicit failure covers the case where
  // nothing is thrown.
  try {
    panel->alpha(std::nan(""));
    ADD_FAILURE() << "NaN was taken";
  } catch (const engine::HostError& e) {
    EXPECT_STREQ(e.what(), "Panel.alpha must be a number from 0 to 1, got nan");
  }
  // The loop ended on an input clamped to 1, so this shows that the refused value was not stored.
  EXPECT_EQ(panel->alpha(), 1.0);  // the last value stays
}

TEST_F(Panels, TheRootsHeightFollowsItsStyleAndPlatform) {
  engine::Screen::height(1080);
  auto* root = GameObject::Create("ui")->AddComponent<ui::Root>();
  EXPECT_EQ(root->activeHeight(), 720);
  EXPECT_DOUBLE_EQ(root->pixelSizeAdjustment(), 720.0 / 1080);
  // The root's scale is checked after a frame has run; it makes 720 UI pixels span 2 world units.
  runFrames(1);
  EXPECT_DOUBLE_EQ(root->transform()->localScale.y, 2.0 / 720);
  // This style follows the screen height up to a maximum, so 1080 passes through while 2000 is cut
  // to 1536.
  root->scalingStyle = ui::Root::Scaling::PixelPerfect;
  EXPECT_EQ(root->activeHeight(), 1080);
  engine::Screen::height(2000);
  EXPECT_EQ(root->activeHeight(), 1536);  // the maximum
  root->scalingStyle = ui::Root::Scaling::FixedSizeOnMobiles;
  EXPECT_EQ(root->activeHeight(), 720);  // Android by default
  // Off mobile this style behaves like PixelPerfect; the screen is still 2000 high, hence the
  // maximum again.
  engine::Application::platform(engine::RuntimePlatform::LinuxPlayer);
  EXPECT_EQ(root->activeHeight(), 1536);
  // A screen without height would mean dividing by zero, so the adjustment falls back to 1.
  engine::Screen::height(0);
  EXPECT_EQ(root->pixelSizeAdjustment(), 1);

  GameObject* child = GameObject::Create("item");
  child->transform()->SetParent(root->transform());
  // This 1 comes from the zero screen height, not from a failed search for the root; with a height
  // of 360 the same child gets 720 / 360 = 2.
  EXPECT_EQ(ui::Root::GetPixelSizeAdjustment(child), 1);
  engine::Screen::height(360);
  root->scalingStyle = ui::Root::Scaling::FixedSize;
  EXPECT_EQ(ui::Root::GetPixelSizeAdjustment(child), 2);
  // An object with no root above it also gets 1.
  EXPECT_EQ(ui::Root::GetPixelSizeAdjustment(GameObject::Create("loose")), 1);
}

}  // namespace
