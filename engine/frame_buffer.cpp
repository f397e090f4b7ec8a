#include "engine/frame_buffer.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/device.h"

namespace engine {
namespace {

struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<Color32> data;
  std::function<void()> painter;
  bool painting = false;  // a painter that reads the screen does not run itself again
};

// The buffer, resized (blank) to the screen whenever the screen's size has changed. A screen
// too large for a texture is clamped to the largest texture: nothing larger can be captured.
Pixels& Current() {
  static Pixels pixels;
  int w = std::clamp(Screen::width(), 0, Texture2D::kMaxSide);
  int h = std::clamp(Screen::height(), 0, Texture2D::kMaxSide);
  if (w != pixels.width || h != pixels.height) {
    pixels.width = w;
    pixels.height = h;
    pixels.data.assign(static_cast<size_t>(w) * static_cast<size_t>(h), Color32{});
  }
  return pixels;
}

}  // namespace

int FrameBuffer::width() { return Current().width; }
int FrameBuffer::height() { return Current().height; }

std::optional<Color32> FrameBuffer::GetPixel(int x, int y) {
  Pixels& p = Current();
  if (x < 0 || y < 0 || x >= p.width || y >= p.height) return std::nullopt;
  return p.data[static_cast<size_t>(y) * p.width + x];
}

void FrameBuffer::SetPixel(int x, int y, Color32 color) {
  Pixels& p = Current();
  if (x < 0 || y < 0 || x >= p.width || y >= p.height) return;
  p.data[static_cast<size_t>(y) * p.width + x] = color;
}

void FrameBuffer::Fill(Color32 color) {
  Pixels& p = Current();
  std::fill(p.data.begin(), p.data.end(), color);
}

Color32* FrameBuffer::pixels() { return Current().data.data(); }

void FrameBuffer::Clear() { Fill(Color32{}); }

void FrameBuffer::SetPainter(std::function<void()> painter) { Current().painter = std::move(painter); }

void FrameBuffer::Refresh() {
  Pixels& p = Current();
  if (!p.painter || p.painting) return;
  p.painting = true;
  struct Done {
    Pixels& p;
    ~Done() { p.painting = false; }
  } done{p};
  auto painter = p.painter;  // the painter may replace itself
  painter();
}

}  // namespace engine
