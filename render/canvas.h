// render::Canvas: the pixels drawing goes into (the frame buffer, or any RGBA buffer), and the
// blend every drawing shares: source over destination, the destination staying opaque. The blend
// runs in fixed point (alpha in 1/4096, colour in 1/16), within ±1 of the exact blend.
// Clipping: whole pixels, plus the soft regions of clipping panels, whose alpha fades to 0 over
// their softness inside each edge. Pure functions on the given buffers, any thread.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/texture.h"
#include "engine/vector.h"
#include "render/screen_space.h"

namespace render {

inline constexpr unsigned kAlphaOne = 4096;

// What a widget's colour and final alpha make of a texel: its channels times the colour (in
// 1/16), its alpha times the final alpha (in 1/4096). Channels and alpha are clamped to 0..1.
struct Tint {
  Tint(const engine::Color& colour, double finalAlpha);
  std::uint16_t channel[3][256];
  std::uint16_t alpha[256];
};

// A clipping region with soft edges, in pixels (softness 0: a hard edge).
struct SoftRegion {
  PixelRect rect;
  double softX = 0, softY = 0;
  bool operator==(const SoftRegion&) const = default;
};

// Where an item may draw: the whole pixels it may touch, and the soft regions that fade it.
struct Clip {
  PixelSpan span{-1'000'000'000, -1'000'000'000, 1'000'000'000, 1'000'000'000};
  std::vector<SoftRegion> soft;
  bool operator==(const Clip&) const = default;
};

struct Canvas {
  engine::Color32* pixels = nullptr;
  int width = 0;
  int height = 0;
  PixelSpan bounds() const { return {0, 0, width, height}; }
};

// The part of `area` a drawing may touch: inside the canvas and the clip's pixels.
PixelSpan Visible(const Canvas& canvas, const Clip& clip, PixelSpan area);

// Texels of `texture` over `area`: the pixel (x, y) shows the texel (columns[x - area.x0],
// rows[y - area.y0]); both maps hold valid texel indices, one per column and row of `area`.
void DrawTexels(Canvas& canvas, const Clip& clip, PixelSpan area, const engine::Texture2D& texture,
                const std::vector<int>& columns, const std::vector<int>& rows, const Tint& tint);

// A coverage bitmap (0..255 per pixel, `width` × `height`, rows running down) with its top-left
// pixel at (x, y), in the tint's colour: coverage stands for the texel alpha of a white texel.
void DrawCoverage(Canvas& canvas, const Clip& clip, int x, int y, const std::uint8_t* coverage, int width, int height,
                  const Tint& tint);

// A colour bitmap (premultiplied blue, green, red, alpha; `width` × `height`, rows running down)
// with its top-left pixel at (x, y), in its own colours: only the tint's final alpha applies.
void DrawColour(Canvas& canvas, const Clip& clip, int x, int y, const std::uint8_t* bgra, int width, int height,
                const Tint& tint);

}  // namespace render
