// The renderer's fixture: a fresh world on a 1280 × 720 screen (one pixel per UI unit, the
// origin at pixel (640, 360)), the kit's classes, the renderer installed, and helpers that make
// atlases and widgets and read drawn pixels.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/frame_buffer.h"
#include "engine/game_object.h"
#include "engine/testing/world_test.h"
#include "engine/texture.h"
#include "engine/transform.h"
#include "render/screen_renderer.h"
#include "uikit/atlas.h"
#include "uikit/classes.h"
#include "uikit/sprite.h"

namespace render::testing {

class RenderTest : public engine::testing::WorldTest {
 protected:
  void SetUp() override;
  void TearDown() override;

 public:
  // A texture of one colour.
  static std::shared_ptr<engine::Texture2D> Solid(int width, int height, engine::Color32 colour);
  // An atlas object named `name` showing `texture`, with the given sprites.
  ui::Atlas* MakeAtlas(const std::string& name, std::shared_ptr<engine::Texture2D> texture,
                       std::vector<ui::SpriteData> sprites);
  // An atlas with one white sprite "white" (4 × 4 texels).
  ui::Atlas* WhiteAtlas();
  // A sprite widget on a new object at (x, y), `parent` when given.
  ui::Sprite* AddSprite(ui::Atlas* atlas, const std::string& sprite, double x, double y, int width, int height,
                        engine::Color colour = {}, int depth = 0, engine::Transform* parent = nullptr);

  // The drawn pixel (the frame buffer brought up to date first).
  static engine::Color32 Pixel(int x, int y);
  // How many pixels of [x0, x1) × [y0, y1) differ from `background`.
  static int CountChanged(int x0, int y0, int x1, int y1, engine::Color32 background);
};

// The exact blend of one channel value (0..255 as a fraction) over another, as a byte value.
double Over(double source, double alpha, double background);

}  // namespace render::testing
