// engine::Texture2D: an RGBA texture of 8-bit channels, as the screen capture and image widgets
// use it. Pixels are addressed from the top-left corner, rows running down, as in the PNG it
// encodes to. ReadPixels copies from the frame buffer (frame_buffer.h). Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/vector.h"

namespace engine {

struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Color32&) const = default;
};

class Texture2D {
 public:
  // Sides from 1 to kMaxSide pixels; fails with a HostError naming the size otherwise.
  static constexpr int kMaxSide = 16384;
  Texture2D(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  Color32 GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color32 color);
  const std::vector<Color32>& pixels() const { return pixels_; }

  // Copies the frame buffer's pixels inside `source` (whole pixels, rounded) to this texture
  // with the source's corner at (destX, destY); what falls outside either side is skipped.
  void ReadPixels(Rect source, int destX, int destY);
  // Makes the pixel changes final (the upload of a GPU engine); counted for tests.
  void Apply() { ++applied_; }
  int appliedCount() const { return applied_; }

  // The texture as a PNG file (8-bit RGBA); fails with a HostError when encoding fails.
  std::vector<std::uint8_t> EncodeToPNG() const;

 private:
  int width_;
  int height_;
  std::vector<Color32> pixels_;
  int applied_ = 0;
};

}  // namespace engine
