#include <gtest/gtest.h>

#include "render/tests/render_test.h"
#include "uikit/sprite.h"

namespace {

using render::testing::RenderTest;

constexpr engine::Color32 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kBlack{0, 0, 0, 255};

// An 8 × 8 sprite whose 2-texel frame is red and whose centre is blue, beside a green sprite,
// inside a 16 × 8 texture.
ui::Atlas* FramedAtlas(RenderTest& test, int borders) {
  auto texture = std::make_shared<engine::Texture2D>(16, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) {
      bool frame = x < 2 || x >= 6 || y < 2 || y >= 6;
      texture->SetPixel(x, y, x >= 8 ? kGreen : frame ? kRed : kBlue);
    }
  return test.MakeAtlas("framed", texture,
                        {{.name = "box", .width = 8, .height = 8, .borderLeft = borders, .borderRight = borders,
                          .borderTop = borders, .borderBottom = borders},
                         {.name = "green", .x = 8, .width = 8, .height = 8}});
}

TEST_F(RenderTest, ASlicedSpriteKeepsItsCornersAndStretchesItsCentre) {
  AddSprite(FramedAtlas(*this, 2), "box", 0, 0, 80, 40);  // pixels 600..680 × 340..380
  // The frame stays 2 pixels wide on every side; the centre fills the rest; nothing of the
  // neighbouring green sprite bleeds in.
  for (auto [x, y] : {std::pair{600, 340}, std::pair{601, 341}, std::pair{679, 379}, std::pair{640, 341}, std::pair{678, 360}})
    EXPECT_EQ(Pixel(x, y), kRed) << x << "," << y;
  for (auto [x, y] : {std::pair{602, 342}, std::pair{677, 377}, std::pair{640, 360}}) EXPECT_EQ(Pixel(x, y), kBlue) << x << "," << y;
  EXPECT_EQ(Pixel(599, 360), kBlack);
  EXPECT_EQ(Pixel(680, 360), kBlack);
}

TEST_F(RenderTest, ASimpleSpriteStretchesWholeAndFillCropsItFromTheRight) {
  auto* sprite = AddSprite(FramedAtlas(*this, 0), "box", 0, 0, 80, 80);  // pixels 600..680 × 320..400
  // Without borders the 2-texel frame scales with the sprite: 20 pixels.
  EXPECT_EQ(Pixel(619, 360), kRed);
  EXPECT_EQ(Pixel(620, 360), kBlue);
  sprite->fillAmount(0.25);
  EXPECT_EQ(Pixel(619, 360), kRed);
  EXPECT_EQ(Pixel(620, 360), kBlack);
  EXPECT_EQ(CountChanged(600, 320, 680, 400, kBlack), 20 * 80);
  sprite->fillAmount(0);
  EXPECT_EQ(CountChanged(600, 320, 680, 400, kBlack), 0);
}

TEST_F(RenderTest, PaddingsInsetTheSpriteInsideItsWidget) {
  ui::Atlas* atlas = WhiteAtlas();
  atlas->spriteList[0].paddingLeft = 4;  // the sprite is 4 of 8 texels wide, padded on its left
  AddSprite(atlas, "white", 0, 0, 80, 40);  // pixels 600..680 × 340..380
  EXPECT_EQ(CountChanged(600, 340, 640, 380, kBlack), 0);
  EXPECT_EQ(CountChanged(640, 340, 680, 380, kBlack), 40 * 40);
}

TEST_F(RenderTest, ATextureWidgetShowsItsUvRectangleWithVRunningUp) {
  auto texture = std::make_shared<engine::Texture2D>(2, 2);  // top row red, bottom row green
  texture->SetPixels32({kRed, kRed, kGreen, kGreen});
  auto* image = engine::GameObject::Create("image")->AddComponent<ui::Texture>();
  image->mainTexture(texture);
  image->width(40), image->height(40);  // pixels 620..660 × 340..380
  EXPECT_EQ(Pixel(630, 345), kRed);
  EXPECT_EQ(Pixel(630, 375), kGreen);
  image->uvRect({0, 0, 1, 0.5});  // the bottom half: all green
  EXPECT_EQ(Pixel(630, 345), kGreen);
  image->uvRect({0, 1, 1, -1});  // flipped
  EXPECT_EQ(Pixel(630, 345), kGreen);
  EXPECT_EQ(Pixel(630, 375), kRed);
}

TEST_F(RenderTest, DepthDecidesWhichWidgetCoversAndEqualDepthsFollowTheTree) {
  ui::Atlas* atlas = WhiteAtlas();
  auto* red = AddSprite(atlas, "white", 0, 0, 100, 100, {1, 0, 0}, 5);
  auto* blue = AddSprite(atlas, "white", 20, 0, 100, 100, {0, 0, 1}, 1);
  EXPECT_EQ(Pixel(650, 360), kRed);
  EXPECT_EQ(Pixel(700, 360), kBlue);  // only blue there
  blue->depth(6);
  EXPECT_EQ(Pixel(650, 360), kBlue);
  red->depth(6);  // a tie: the later in the tree covers
  EXPECT_EQ(Pixel(650, 360), kBlue);
  blue->transform()->SetParent(red->transform());  // now inside red's subtree, after it
  EXPECT_EQ(Pixel(670, 360), kBlue);
  blue->depth(0);
  EXPECT_EQ(Pixel(670, 360), kRed);
}

}  // namespace
