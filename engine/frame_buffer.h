// engine::FrameBuffer: the screen's pixels as the last drawn frame left them, the size of the
// Screen (device.h), addressed from the top-left corner, rows running down. It is blank (opaque
// black) until a renderer fills it; a change of screen size starts it blank again.
// A renderer installs itself as the painter; whoever wants a picture of the screen calls
// Refresh, which runs the painter (it draws only what changed since its last picture), so a run
// that never asks for a picture never draws. Main thread only.
#pragma once

#include <functional>
#include <optional>

#include "engine/texture.h"

namespace engine {

class FrameBuffer {
 public:
  static int width();
  static int height();
  // The pixel at (x, y) as last drawn (no refresh); nullopt outside the screen.
  static std::optional<Color32> GetPixel(int x, int y);
  // What a renderer calls: one pixel (ignored outside the screen), or every pixel.
  static void SetPixel(int x, int y, Color32 color);
  static void Fill(Color32 color);
  // Every pixel, width × height of them, row by row; valid until the screen's size changes.
  static Color32* pixels();
  // Back to blank.
  static void Clear();

  // The painter Refresh runs (an empty one: none, the buffer stays as it is).
  static void SetPainter(std::function<void()> painter);
  // Brings the pixels up to date with the scene, for a picture of it (ReadPixels calls it).
  static void Refresh();
};

}  // namespace engine
