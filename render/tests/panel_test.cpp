#include <gtest/gtest.h>

#include "engine/device.h"
#include "render/tests/render_test.h"
#include "uikit/panel.h"
#include "uikit/root.h"

namespace {

using render::testing::RenderTest;

constexpr engine::Color32 kBlack{0, 0, 0, 255}, kWhite{255, 255, 255, 255};

// A panel on a new object at (x, y), clipping to a region centred on it.
ui::Panel* AddPanel(int depth, double x, double y, engine::Vector4 region, engine::Vector2 softness,
                    engine::Transform* parent = nullptr) {
  auto* go = engine::GameObject::Create("panel");
  if (parent) go->transform()->SetParent(parent);
  go->transform()->localPosition = {x, y, 0};
  auto* panel = go->AddComponent<ui::Panel>();
  panel->depth(depth);
  panel->clipping = ui::Panel::Clipping::SoftClip;
  panel->baseClipRegion(region);
  panel->clipSoftness(softness);
  return panel;
}

TEST_F(RenderTest, NothingIsDrawnOutsideAClippingPanelAndItsOffsetMovesTheRegion) {
  ui::Panel* panel = AddPanel(0, 100, 0, {0, 0, 200, 100}, {0, 0});  // pixels 640..840 × 310..410
  AddSprite(WhiteAtlas(), "white", 0, 0, 600, 600, {}, 0, panel->transform());
  EXPECT_EQ(CountChanged(0, 0, 1280, 720, kBlack), 200 * 100);
  EXPECT_EQ(CountChanged(640, 310, 840, 410, kBlack), 200 * 100);
  panel->clipOffset({-50, 20});  // the window moves left and up
  EXPECT_EQ(CountChanged(590, 290, 790, 390, kBlack), 200 * 100);
  EXPECT_EQ(Pixel(800, 400), kBlack);

  // A panel inside a clipping panel is cut to both regions.
  panel->clipOffset({0, 0});
  ui::Panel* inner = AddPanel(1, 150, 0, {0, 0, 200, 40}, {0, 0}, panel->transform());  // 790..990 × 340..380 before the cut
  AddSprite(WhiteAtlas(), "white", 0, 0, 600, 600, {1, 0, 0}, 0, inner->transform());
  EXPECT_EQ(CountChanged(840, 0, 1280, 720, kBlack), 0);
  EXPECT_EQ(Pixel(800, 360), (engine::Color32{255, 0, 0, 255}));
  EXPECT_EQ(Pixel(800, 330), kWhite);

  panel->clipping = ui::Panel::Clipping::ConstrainButDontClip;  // bounds scrolling, cuts nothing
  inner->enabled(false);  // a disabled panel groups and cuts nothing
  EXPECT_EQ(Pixel(460, 600), kWhite);
  EXPECT_EQ(Pixel(1100, 600), (engine::Color32{255, 0, 0, 255}));
}

TEST_F(RenderTest, SoftEdgesFadeAsThePanelsOwnClipAlphaSays) {
  ui::Panel* panel = AddPanel(0, 0, 0, {0, 0, 200, 100}, {20, 10});  // pixels 540..740 × 310..410
  AddSprite(WhiteAtlas(), "white", 0, 0, 600, 600, {}, 0, panel->transform());
  int previous = -1;
  for (int x = 540; x < 565; ++x) {  // across the left edge's softness, on the middle row
    double expected = 255 * panel->ClipAlpha({x + 0.5 - 640, 0, 0});
    int got = Pixel(x, 360).r;
    EXPECT_NEAR(got, expected, 1) << x;
    EXPECT_GE(got, previous);
    previous = got;
  }
  EXPECT_EQ(Pixel(640, 360), kWhite);
  EXPECT_NEAR(Pixel(545, 312).r, 255 * panel->ClipAlpha({545.5 - 640, 360 - 312.5, 0}), 1);  // a corner fades both ways
  EXPECT_EQ(Pixel(539, 360), kBlack);
}

TEST_F(RenderTest, APanelsAlphaFadesWhatItHoldsAndNestedPanelsMultiply) {
  using render::testing::Over;
  auto* outer = engine::GameObject::Create("outer")->AddComponent<ui::Panel>();
  AddSprite(WhiteAtlas(), "white", -200, 0, 100, 100, {}, 0, outer->transform());  // around pixel (440, 360)
  auto* innerGo = engine::GameObject::Create("inner");
  innerGo->transform()->SetParent(outer->transform());
  auto* inner = innerGo->AddComponent<ui::Panel>();
  ui::Sprite* deep = AddSprite(WhiteAtlas(), "white", 200, 0, 100, 100, {}, 0, inner->transform());  // around (840, 360)
  ui::Sprite* own = AddSprite(WhiteAtlas(), "white", 0, 200, 100, 100);  // around (640, 160), with a panel of its own
  auto* ownPanel = own->gameObject()->AddComponent<ui::Panel>();
  ASSERT_EQ(Pixel(440, 360), kWhite);
  ASSERT_EQ(Pixel(840, 360), kWhite);

  struct Case {
    double outer, inner, deepWidget, own;
  };
  for (const Case& c : {Case{0.5, 1, 1, 0.5}, Case{0.5, 0.5, 1, 0.25}, Case{0.5, 0.5, 0.5, 1}, Case{1, 0.2, 1, 0}}) {
    outer->alpha(c.outer);
    inner->alpha(c.inner);
    deep->alpha(c.deepWidget);
    ownPanel->alpha(c.own);
    EXPECT_NEAR(Pixel(440, 360).r, Over(1, c.outer, 0), 1) << c.outer;
    EXPECT_NEAR(Pixel(840, 360).r, Over(1, c.outer * c.inner * c.deepWidget, 0), 1) << c.outer << " " << c.inner;
    EXPECT_NEAR(Pixel(640, 160).r, Over(1, c.own, 0), 1) << c.own;  // the widget on the panel's own object
  }
  // The whole coverage fades, not only the centre: every pixel of the half-faded sprite is half.
  outer->alpha(0.5);
  inner->alpha(1);
  deep->alpha(1);
  engine::Color32 half = Pixel(440, 360);
  EXPECT_NEAR(half.r, Over(1, 0.5, 0), 1);
  EXPECT_EQ(CountChanged(390, 310, 490, 410, half), 0);
  EXPECT_EQ(CountChanged(0, 0, 1280, 720, kBlack), 2 * 100 * 100);  // the own panel at 0 draws nothing

  outer->enabled(false);  // a disabled panel fades nothing
  EXPECT_EQ(Pixel(440, 360), kWhite);
  EXPECT_EQ(Pixel(840, 360), kWhite);
}

TEST_F(RenderTest, PanelDepthOrdersGroupsBeforeWidgetDepth) {
  ui::Atlas* atlas = WhiteAtlas();
  auto* front = engine::GameObject::Create("front")->AddComponent<ui::Panel>();
  auto* back = engine::GameObject::Create("back")->AddComponent<ui::Panel>();
  front->depth(2);
  back->depth(1);
  AddSprite(atlas, "white", 0, 0, 100, 100, {1, 0, 0}, 0, front->transform());
  AddSprite(atlas, "white", 0, 0, 100, 100, {0, 0, 1}, 100, back->transform());
  EXPECT_EQ(Pixel(640, 360), (engine::Color32{255, 0, 0, 255}));
  back->depth(3);
  EXPECT_EQ(Pixel(640, 360), (engine::Color32{0, 0, 255, 255}));
}

TEST_F(RenderTest, UnderAUiRootWidgetsKeepTheirUiPixelsOnAnyScreen) {
  auto* root = engine::GameObject::Create("UI Root")->AddComponent<ui::Root>();  // fixed size, 720 high
  AddSprite(WhiteAtlas(), "white", 100, 0, 20, 20, {}, 0, root->transform());
  runFrames(1);  // the root scales its tree
  EXPECT_EQ(CountChanged(730, 350, 750, 370, kBlack), 20 * 20);
  engine::Screen::width(2400);
  engine::Screen::height(1080);
  runFrames(1);
  EXPECT_EQ(CountChanged(0, 0, 2400, 1080, kBlack), 30 * 30);  // 1.5 pixels per UI pixel
  EXPECT_EQ(Pixel(1200 + 135, 540 - 15), kWhite);
}

}  // namespace
