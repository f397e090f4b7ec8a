/*
 * Follows a picture from request to pixels: through the capture's PNG file, through the draw
 * count, and on a screen wider than the design. The count tells which steps drew, as both Pixel
 * and a direct Paint lead to the same change check. Order matters in the middle test, where each
 * step starts from what the last picture left.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/application.h"
#include "engine/device.h"
#include "engine/frame_buffer.h"
#include "platform/social/screenshot_util.h"
#include "render/tests/render_test.h"

namespace {

using render::ScreenRenderer;
using render::testing::RenderTest;

constexpr engine::Color32 kBlack{0, 0, 0, 255}, kWhite{255, 255, 255, 255};

TEST_F(RenderTest, TheCaptureOfA1280By720ScreenDecodesAsA1280By720PictureOfIt) {
  AddSprite(WhiteAtlas(), "white", -600, 300, 40, 40);  // pixels 20..60 × 40..80
  std::string saved;
  ScreenshotUtil::Capture("shot", [&](const std::string& path) { saved = path; });
  runFrames(1);
  // The callback must have run within that one frame; without the path there is no file to read,
  // so the test stops.
  ASSERT_EQ(saved, engine::Application::persistentDataPath() + "/shot.png");
  std::ifstream in(saved, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto picture = engine::Texture2D::FromPNG("shot", bytes);
  EXPECT_EQ(picture->width(), 1280);
  EXPECT_EQ(picture->height(), 720);
  // First and last covered pixels, then one past the right edge.
  EXPECT_EQ(picture->GetPixel(20, 40), kWhite);
  EXPECT_EQ(picture->GetPixel(59, 79), kWhite);
  EXPECT_EQ(picture->GetPixel(60, 40), kBlack);
  EXPECT_EQ(picture->GetPixel(640, 360), kBlack);
}

TEST_F(RenderTest, OnlyChangedFramesAreDrawnAndNothingIsDrawnUnasked) {
  auto* sprite = AddSprite(WhiteAtlas(), "white", 0, 0, 10, 10);
  runFrames(5);
  EXPECT_EQ(ScreenRenderer::drawCount(), 0);  // nobody asked for a picture
  EXPECT_EQ(Pixel(640, 360), kWhite);
  EXPECT_EQ(ScreenRenderer::drawCount(), 1);
  EXPECT_FALSE(sprite->changed());
  runFrames(3);
  EXPECT_FALSE(ScreenRenderer::Paint());  // nothing changed
  sprite->transform()->localPosition = {100, 0, 0};  // moves do not set the changed mark
  EXPECT_TRUE(ScreenRenderer::Paint());
  // This read paints again, finds nothing changed and leaves the count alone.
  EXPECT_EQ(Pixel(640, 360), kBlack);
  sprite->spriteName("white");  // the same again: no change
  EXPECT_FALSE(ScreenRenderer::Paint());
  sprite->MarkAsChanged();
  EXPECT_TRUE(ScreenRenderer::Paint());
  sprite->gameObject()->SetActive(false);
  EXPECT_TRUE(ScreenRenderer::Paint());
  EXPECT_EQ(Pixel(740, 360), kBlack);
  // The first read, the move, the mark and the deactivation.
  EXPECT_EQ(ScreenRenderer::drawCount(), 4);

  ScreenRenderer::Uninstall();  // without a painter a picture reads the buffer as it is
  sprite->gameObject()->SetActive(true);
  EXPECT_EQ(Pixel(740, 360), kBlack);
}

TEST_F(RenderTest, AnotherScreenShapeShowsTheWholeDesignScaled) {
  ui::Atlas* atlas = WhiteAtlas();
  AddSprite(atlas, "white", -640 + 5, 360 - 5, 10, 10);    // the design's top-left corner
  AddSprite(atlas, "white", 640 - 5, -360 + 5, 10, 10);    // its bottom-right corner
  // The scale is min(2400 / 1280, 1080 / 720) = min(1.875, 1.5).
  engine::Screen::width(2400);  // wider than 16:9: 1.5 pixels per unit, 320 units gained
  engine::Screen::height(1080);
  EXPECT_EQ(engine::FrameBuffer::width(), 2400);
  // Half the design is 640 × 1.5 = 960 pixels, so it spans 240..2160 across.
  EXPECT_EQ(Pixel(1200 - 960, 0), kWhite);
  EXPECT_EQ(Pixel(1200 - 960 - 1, 0), kBlack);
  EXPECT_EQ(Pixel(1200 + 959, 1079), kWhite);
  EXPECT_EQ(Pixel(1200 + 960 + 14, 1079), kBlack);
  EXPECT_EQ(CountChanged(0, 0, 2400, 1080, kBlack), 2 * 15 * 15);
}

}  // namespace
