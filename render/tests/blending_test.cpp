/*
 * Checks drawn pixels against the exact blend formula of Over, allowing one step of rounding per
 * channel. One test runs several colour and alpha pairs through the same two sprites; the other
 * multiplies alpha down a parent chain and through a texture's texels. Pixel refreshes the buffer
 * before reading, so each property change shows in the next check.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "render/tests/render_test.h"
#include "uikit/widget.h"

namespace {

using render::testing::Over;
using render::testing::RenderTest;

struct BlendCase {
  engine::Color colour;
  double alpha;
  engine::Color background;
};

// The alpha parameter is used and c.alpha ignored, which lets the same check serve pixels where
// only the background shows.
void ExpectBlend(engine::Color32 got, const BlendCase& c, double alpha) {
  EXPECT_NEAR(got.r, Over(c.colour.r, alpha, c.background.r), 1);
  EXPECT_NEAR(got.g, Over(c.colour.g, alpha, c.background.g), 1);
  EXPECT_NEAR(got.b, Over(c.colour.b, alpha, c.background.b), 1);
  EXPECT_EQ(got.a, 255);
}

TEST_F(RenderTest, AWidgetsPixelsCarryItsColourAndAlphaOverTheBackgroundWithinOne) {
  const BlendCase cases[] = {
      {{1, 0, 0}, 1, {0, 0, 1}},           {{1, 1, 1}, 0.5, {0, 0, 0}},     {{0.2, 0.4, 0.6}, 0.3, {0.9, 0.8, 0.7}},
      {{0.5, 0.5, 0.5}, 0.999, {1, 1, 1}}, {{0.01, 0.99, 0.5}, 0.01, {0.5, 0.02, 1}}, {{0.7, 0.1, 0.3}, 0.77, {0.13, 0.6, 0.41}},
  };
  ui::Atlas* atlas = WhiteAtlas();
  auto* background = AddSprite(atlas, "white", 0, 0, 1280, 720, {}, 0);
  auto* widget = AddSprite(atlas, "white", 100, 50, 60, 40, {}, 1);  // pixels 710..770 × 290..330
  for (const BlendCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "alpha " << c.alpha);
    background->color(c.background);
    widget->color({c.colour.r, c.colour.g, c.colour.b, c.alpha});
    // The first and last covered pixels on the diagonal, then the centre: the spans are half-open,
    // so 769 and 329 are still inside.
    for (auto [x, y] : {std::pair{710, 290}, std::pair{769, 329}, std::pair{740, 310}}) ExpectBlend(Pixel(x, y), c, c.alpha);
    // Just outside the widget's rectangle the background is untouched.
    for (auto [x, y] : {std::pair{709, 300}, std::pair{770, 300}, std::pair{740, 289}, std::pair{740, 330}})
      ExpectBlend(Pixel(x, y), {c.background, 1, c.background}, 1);
  }
}

TEST_F(RenderTest, AlphaPassesDownToEveryWidgetBelowAndTexturesAreTintedToo) {
  ui::Atlas* atlas = WhiteAtlas();
  AddSprite(atlas, "white", 0, 0, 1280, 720, {0, 0, 0}, 0);
  auto* holder = engine::GameObject::Create("dialog");
  holder->AddComponent<ui::Widget>()->alpha(0.5);  // draws nothing itself
  auto* frame = AddSprite(atlas, "white", 0, 0, 100, 100, {1, 1, 1, 0.5}, 1, holder->transform());
  // Parent 0.5 times own 0.5 leaves 0.25: white over black gives about 64.
  EXPECT_NEAR(Pixel(640, 360).r, 255 * 0.25, 1);
  holder->transform()->localPosition = {200, 0, 0};  // children move with their parent
  EXPECT_NEAR(Pixel(840, 360).r, 255 * 0.25, 1);
  EXPECT_EQ(Pixel(640, 360).r, 0);
  frame->enabled(false);  // a disabled widget is not drawn
  EXPECT_EQ(Pixel(840, 360).r, 0);

  // A texture widget: half-transparent texels times the widget's colour and alpha.
  auto* image = engine::GameObject::Create("image")->AddComponent<ui::Texture>();
  image->mainTexture(Solid(2, 2, {200, 100, 50, 128}));
  image->width(10), image->height(10), image->depth(2);
  image->color({0.5, 1, 1, 0.8});
  // About 0.4016: red is 200 × 0.5 = 100 before alpha, so some 40 over black. The white frame is
  // disabled by now and adds nothing.
  double a = 128 / 255.0 * 0.8;
  engine::Color32 p = Pixel(640, 360);
  EXPECT_NEAR(p.r, Over(100 / 255.0, a, 0), 1);
  EXPECT_NEAR(p.g, Over(100 / 255.0, a, 0), 1);
  EXPECT_NEAR(p.b, Over(50 / 255.0, a, 0), 1);
}

}  // namespace
