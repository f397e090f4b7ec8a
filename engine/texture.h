// engine::Texture: the base of images the renderer samples (a size and a name); Texture2D: an
// RGBA texture of 8-bit channels, as the screen capture and image widgets use it, made in code
// or read from a PNG (built-in resources ".png", bundle assets "Texture2D"). Pixels are addressed
// from the top-left corner, rows running down, as in the PNG it encodes to. ReadPixels copies
// from the frame buffer (frame_buffer.h). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets.h"
#include "engine/vector.h"

namespace engine {

struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Color32&) const = default;
};

class Texture : public Asset {
 public:
  virtual int width() const = 0;
  virtual int height() const = 0;
};

class Texture2D final : public Texture {
 public:
  // Sides from 1 to kMaxSide pixels; fails with a HostError naming the size otherwise.
  static constexpr int kMaxSide = 16384;
  Texture2D(int width, int height);
  // Reads a PNG file; fails with a HostError naming `name` when it is not one, a side is outside
  // 1..kMaxSide or it has more than kMaxDecodedPixels (checked from the header, before the
  // pixels are allocated: a small file must not make us allocate gigabytes).
  static constexpr long long kMaxDecodedPixels = 4096LL * 4096;
  static std::shared_ptr<Texture2D> FromPNG(std::string name, std::string_view bytes);

  std::string_view typeName() const override { return "Texture2D"; }
  int width() const override { return width_; }
  int height() const override { return height_; }
  Color32 GetPixel(int x, int y) const;
  // Pixels outside the texture are ignored.
  void SetPixel(int x, int y, Color32 color);
  const std::vector<Color32>& pixels() const { return pixels_; }
  // Every pixel, row by row from the top-left; fails with a HostError unless there are exactly
  // width × height of them.
  void SetPixels32(const std::vector<Color32>& pixels);
  // A new size with every pixel cleared (transparent black), as a GPU engine's resize does;
  // fails like the constructor.
  void Resize(int width, int height);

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
