/*
 * Paints textures, coverage bitmaps and colour bitmaps into a canvas in integer fixed point. Each
 * of the three drawing functions cuts its target area to the visible span, builds the fade of the
 * soft clip regions over that span, and then mixes the source into the canvas pixel by pixel.
 * Floating point is used only while the tint tables and the fade factors are built, so the pixel
 * loops work on integers. Nothing is kept between calls; later calls draw over what earlier ones
 * left.
 */
#include "render/canvas.h"

#include <algorithm>
#include <cmath>

namespace render {
namespace {

std::uint16_t Fixed(double value, double one) { return static_cast<std::uint16_t>(std::lround(value * one)); }
double Unit(double v) { return v > 0 ? std::min(v, 1.0) : 0.0; }  // NaN reads as 0

// Channels come in 1/16 and alpha in 1/4096, so each product is in 1/65536; keep carries the extra
// 16 to bring the destination to the same unit. With channels up to 4080 and alpha up to 4096 the
// sum cannot pass 255 after the shift. White at alpha 2048 over black gives (4080 * 2048 + 32768)
// >> 16 = 128. The destination's alpha is not written.
inline void Blend(engine::Color32& d, unsigned r, unsigned g, unsigned b, unsigned a) {
  const unsigned keep = (kAlphaOne - a) * 16;
  d.r = static_cast<std::uint8_t>((r * a + d.r * keep + 32768) >> 16);
  d.g = static_cast<std::uint8_t>((g * a + d.g * keep + 32768) >> 16);
  d.b = static_cast<std::uint8_t>((b * a + d.b * keep + 32768) >> 16);
}

// The fade of the soft regions over one area, as per-column and per-row factors (in 1/4096);
// a pixel's factor is the product of its column's and its row's, over every region (as the
// kit's panels fade).
class Fade {
 public:
  Fade(const std::vector<SoftRegion>& regions, PixelSpan area) : area_(area) {
    for (const auto& r : regions) {
      // A region with no softness on either axis adds no factor here; its hard edge is already in
      // the clip's pixel span.
      if (r.softX <= 0 && r.softY <= 0) continue;
      Axis axis;
      for (int x = area.x0; x < area.x1; ++x) axis.columns.push_back(Factor(x + 0.5, r.rect.left, r.rect.right, r.softX));
      for (int y = area.y0; y < area.y1; ++y) axis.rows.push_back(Factor(y + 0.5, r.rect.top, r.rect.bottom, r.softY));
      axes_.push_back(std::move(axis));
    }
  }
  bool none() const { return axes_.empty(); }
  unsigned At(int x, int y) const {
    // The product is rounded back to 1/4096 after every factor, so it stays within 0..4096 and the
    // next multiplication fits in 32 bits. The coordinates must lie inside the area given to the
    // constructor, because they index the tables directly.
    unsigned f = kAlphaOne;
    for (const auto& a : axes_) {
      f = (f * a.columns[static_cast<std::size_t>(x - area_.x0)] + kAlphaOne / 2) / kAlphaOne;
      f = (f * a.rows[static_cast<std::size_t>(y - area_.y0)] + kAlphaOne / 2) / kAlphaOne;
    }
    return f;
  }

 private:
  struct Axis {
    std::vector<unsigned> columns, rows;
  };
  static unsigned Factor(double centre, double low, double high, double soft) {
    if (soft <= 0) return kAlphaOne;
    // The distance from the pixel's centre to the nearer edge, as a share of the softness. With
    // softness 10, a centre 2.5 pixels inside gives 0.25, so 1024; on or beyond the edge it gives
    // 0, and from 10 pixels inwards the full 4096.
    double inside = std::min(centre - low, high - centre) / soft;
    return static_cast<unsigned>(std::lround(Unit(inside) * kAlphaOne));
  }
  PixelSpan area_;
  std::vector<Axis> axes_;
};

}  // namespace

// The result may be empty, so callers test it before they index pixels or build a fade.
PixelSpan Visible(const Canvas& canvas, const Clip& clip, PixelSpan area) {
  return Intersect(Intersect(area, clip.span), canvas.bounds());
}

// Tabulates all 256 byte values once, so that a pixel costs lookups instead of multiplications and
// rounding. Value 255 at full colour gives 4080, and at full alpha exactly 4096, which the opaque
// path tests for; value 128 at final alpha 0.5 gives 1028.
Tint::Tint(const engine::Color& colour, double finalAlpha) {
  const double c[3] = {Unit(colour.r), Unit(colour.g), Unit(colour.b)};
  const double a = Unit(finalAlpha);
  for (int v = 0; v < 256; ++v) {
    for (int k = 0; k < 3; ++k) channel[k][v] = Fixed(v * c[k], 16);
    alpha[v] = Fixed(v / 255.0 * a, kAlphaOne);
  }
}

namespace {

// One run of DrawTexels; `soft` says whether any pixel may fade.
template <bool soft>
void Texels(Canvas& canvas, PixelSpan span, const Fade& fade, PixelSpan area, const engine::Texture2D& texture,
            const std::vector<int>& columns, const std::vector<int>& rows, const Tint& tint) {
  const engine::Color32* texels = texture.pixels().data();
  // The maps start at the area's edge, the span at the first visible pixel. For an area starting
  // at -5 on a canvas starting at 0, the first lookup is entry 5.
  const int* columnOf = columns.data() + (span.x0 - area.x0);
  const std::size_t stride = static_cast<std::size_t>(texture.width());
  for (int y = span.y0; y < span.y1; ++y) {
    const engine::Color32* row = texels + static_cast<std::size_t>(rows[static_cast<std::size_t>(y - area.y0)]) * stride;
    engine::Color32* out = canvas.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(canvas.width);
    for (int x = span.x0; x < span.x1; ++x) {
      const engine::Color32 t = row[columnOf[x - span.x0]];
      unsigned a = tint.alpha[t.a];
      // Decided at compile time, so an unfaded run has no fade lookup in its pixel loop.
      if constexpr (soft) a = (a * fade.At(x, y) + kAlphaOne / 2) / kAlphaOne;
      if (a == 0) continue;
      const unsigned r = tint.channel[0][t.r], g = tint.channel[1][t.g], b = tint.channel[2][t.b];
      if (a == kAlphaOne) {  // opaque: the source alone, rounded from 1/16
        out[x] = {static_cast<std::uint8_t>((r + 8) >> 4), static_cast<std::uint8_t>((g + 8) >> 4),
                  static_cast<std::uint8_t>((b + 8) >> 4), 255};
        continue;
      }
      Blend(out[x], r, g, b, a);
    }
  }
}

}  // namespace

void DrawTexels(Canvas& canvas, const Clip& clip, PixelSpan area, const engine::Texture2D& texture,
                const std::vector<int>& columns, const std::vector<int>& rows, const Tint& tint) {
  PixelSpan span = Visible(canvas, clip, area);
  if (span.empty()) return;
  // Built over the visible span, not the whole area, so the factor tables cover just the pixels
  // that are drawn.
  const Fade fade(clip.soft, span);
  if (fade.none()) Texels<false>(canvas, span, fade, area, texture, columns, rows, tint);
  else Texels<true>(canvas, span, fade, area, texture, columns, rows, tint);
}

void DrawCoverage(Canvas& canvas, const Clip& clip, int x, int y, const std::uint8_t* coverage, int width, int height,
                  const Tint& tint) {
  PixelSpan span = Visible(canvas, clip, {x, y, x + width, y + height});
  if (span.empty()) return;
  const Fade fade(clip.soft, span);
  // Entry 255 is a white texel times the tint's colour, so one colour serves the whole bitmap and
  // only alpha varies by pixel.
  const unsigned r = tint.channel[0][255], g = tint.channel[1][255], b = tint.channel[2][255];
  for (int py = span.y0; py < span.y1; ++py) {
    // Rows and columns count from the bitmap's unclipped corner, so clipping at the left or top
    // skips source pixels instead of shifting the picture.
    const std::uint8_t* row = coverage + static_cast<std::size_t>(py - y) * static_cast<std::size_t>(width);
    engine::Color32* out = canvas.pixels + static_cast<std::size_t>(py) * static_cast<std::size_t>(canvas.width);
    for (int px = span.x0; px < span.x1; ++px) {
      unsigned a = tint.alpha[row[px - x]];
      if (!fade.none()) a = (a * fade.At(px, py) + kAlphaOne / 2) / kAlphaOne;
      if (a == 0) continue;
      Blend(out[px], r, g, b, a);
    }
  }
}

void DrawColour(Canvas& canvas, const Clip& clip, int x, int y, const std::uint8_t* bgra, int width, int height,
                const Tint& tint) {
  PixelSpan span = Visible(canvas, clip, {x, y, x + width, y + height});
  if (span.empty()) return;
  const Fade fade(clip.soft, span);
  const unsigned final = tint.alpha[255];  // the final alpha, in 1/4096
  for (int py = span.y0; py < span.y1; ++py) {
    const std::uint8_t* row = bgra + static_cast<std::size_t>(py - y) * static_cast<std::size_t>(width) * 4;
    engine::Color32* out = canvas.pixels + static_cast<std::size_t>(py) * static_cast<std::size_t>(canvas.width);
    for (int px = span.x0; px < span.x1; ++px) {
      const std::uint8_t* s = row + static_cast<std::size_t>(px - x) * 4;
      unsigned f = final;
      if (!fade.none()) f = (f * fade.At(px, py) + kAlphaOne / 2) / kAlphaOne;
      // For a source alpha of 128 and a fade of 2048 this is (262144 + 127) / 255 = 1028, leaving
      // 3068 of the destination.
      const unsigned a = (s[3] * f + 127) / 255;  // the source's alpha times the fade, in 1/4096
      if (a == 0) continue;
      // Premultiplied: the source's channels times the fade, over what the source leaves.
      engine::Color32& d = out[px];
      const unsigned keep = kAlphaOne - a;
      // The source channel is multiplied by the fade alone, since its own alpha is already in it.
      // The cap matters when a channel is larger than its alpha: the sum could then pass 255 and
      // wrap in the cast.
      d.r = static_cast<std::uint8_t>(std::min(255u, (s[2] * f + d.r * keep + kAlphaOne / 2) / kAlphaOne));
      d.g = static_cast<std::uint8_t>(std::min(255u, (s[1] * f + d.g * keep + kAlphaOne / 2) / kAlphaOne));
      d.b = static_cast<std::uint8_t>(std::min(255u, (s[0] * f + d.b * keep + kAlphaOne / 2) / kAlphaOne));
    }
  }
}

}  // namespace render
