// engine::FrameBuffer: the screen's pixels as the last drawn frame left them, the size of the
// Screen (device.h), addressed from the top-left corner. It is blank (opaque black) until a
// renderer fills it; a change of screen size starts it blank again. Main thread only.
#pragma once

#include <optional>

#include "engine/texture.h"

namespace engine {

class FrameBuffer {
 public:
  static int width();
  static int height();
  // The pixel at (x, y); nullopt outside the screen.
  static std::optional<Color32> GetPixel(int x, int y);
  // What a renderer calls: one pixel (ignored outside the screen), or every pixel.
  static void SetPixel(int x, int y, Color32 color);
  static void Fill(Color32 color);
  // Back to blank.
  static void Clear();
};

}  // namespace engine
