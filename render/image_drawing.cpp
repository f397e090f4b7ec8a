/*
 * Draws sprites and texture widgets by working out, for each visible pixel column and row, which
 * texel it shows. The two axes are independent, so a picture needs just two index lists, which
 * DrawTexels combines with the tint and the clip. The area is cut to the visible part before the
 * lists are built, and that same area must go to DrawTexels, because the lists count from its
 * corner.
 */
#include "render/image_drawing.h"

#include <algorithm>
#include <cmath>

#include "uikit/sprite.h"

namespace render {
namespace {

// Compares as doubles before casting, since converting an out-of-range double to int is undefined.
int ClampIndex(double v, int low, int high) {
  if (!(v >= low)) return low;  // NaN too
  return v >= high ? high : static_cast<int>(v);
}

// One axis of a sprite: destination pixels [from, to) show source texels [start, start + size),
// the first `lowBorder` and last `highBorder` texels at `lowPx` and `highPx` pixels each end.
struct Axis {
  double from, to;
  int start, size;
  int lowBorder = 0, highBorder = 0;
  double lowPx = 0, highPx = 0;

  // The texel shown at the pixel whose centre is at `c`.
  int TexelAt(double c) const {
    // With 30 texels, borders of 10 shown at 20 pixels each and a destination of 0 to 100, centre
    // 5.5 gives 2.75 (texel 2), 50.5 gives about 15.08 (15) and 90.5 gives 25.25 (25). For `c`
    // within [from, to), a border of zero pixels is never divided by.
    double t;
    if (c < from + lowPx) {
      t = lowBorder * (c - from) / lowPx;
    } else if (c >= to - highPx) {
      t = size - highBorder + highBorder * (c - (to - highPx)) / highPx;
    } else {
      double middle = to - from - lowPx - highPx;
      t = lowBorder + (size - lowBorder - highBorder) * (c - from - lowPx) / middle;
    }
    return ClampIndex(start + std::floor(t), start, start + size - 1);
  }
};

// Borders shown at `pixelsPerTexel`, shrunk together when they do not fit `length`.
void FitBorders(Axis& axis, double pixelsPerTexel) {
  axis.lowPx = axis.lowBorder * pixelsPerTexel;
  axis.highPx = axis.highBorder * pixelsPerTexel;
  double both = axis.lowPx + axis.highPx, length = axis.to - axis.from;
  // Borders of 10 and 30 pixels on a length of 20 are both halved, to 5 and 15, leaving no middle.
  if (both > length && both > 0) axis.lowPx *= length / both, axis.highPx *= length / both;
}

std::vector<int> Map(const Axis& axis, int first, int last) {
  std::vector<int> out;
  out.reserve(static_cast<std::size_t>(std::max(0, last - first)));
  for (int p = first; p < last; ++p) out.push_back(axis.TexelAt(p + 0.5));
  return out;
}

}  // namespace

void DrawSprite(Canvas& canvas, const DrawItem& item, const ui::Atlas& atlas) {
  const ui::SpriteData* s = atlas.GetSprite(item.text);
  auto texture = std::dynamic_pointer_cast<engine::Texture2D>(atlas.texture());
  if (!s || !texture || s->width <= 0 || s->height <= 0) return;
  // The sprite's rectangle inside the texture.
  int x0 = std::clamp(s->x, 0, texture->width() - 1), y0 = std::clamp(s->y, 0, texture->height() - 1);
  int w = std::min(s->width, texture->width() - x0), h = std::min(s->height, texture->height() - y0);

  const PixelRect& r = item.rect;
  const auto* widget = item.widget;
  double fullW = s->width + s->paddingLeft + s->paddingRight, fullH = s->height + s->paddingTop + s->paddingBottom;
  // Paddings take their share of the rectangle: a 20 texel sprite padded by 5 and 15 in 80 pixels
  // is inset by 10 and 30, and covers 40.
  Axis across{r.left + r.width() * s->paddingLeft / fullW, r.right - r.width() * s->paddingRight / fullW, x0, w};
  Axis down{r.top + r.height() * s->paddingTop / fullH, r.bottom - r.height() * s->paddingBottom / fullH, y0, h};
  if (s->hasBorder()) {
    // The high border gets at most what the low one leaves, so the middle's texel count cannot go
    // negative.
    across.lowBorder = std::min(s->borderLeft, w), across.highBorder = std::min(s->borderRight, w - across.lowBorder);
    down.lowBorder = std::min(s->borderTop, h), down.highBorder = std::min(s->borderBottom, h - down.lowBorder);
    // The ratio is pixels per widget unit, so borders follow the screen's scale and not the
    // widget's size.
    FitBorders(across, atlas.pixelSize() * r.width() / std::max(widget->width(), 1));
    FitBorders(down, atlas.pixelSize() * r.height() / std::max(widget->height(), 1));
  }
  PixelSpan area = Covered({across.from, down.from, across.to, down.to});
  // The fill is measured on the whole rectangle, paddings included. Only the area shrinks, not the
  // axis, so the sprite is cropped and not squeezed.
  if (item.fill < 1) area.x1 = std::min(area.x1, Covered({r.left, r.top, r.left + r.width() * item.fill, r.bottom}).x1);
  area = Visible(canvas, item.clip, area);
  if (area.empty()) return;
  DrawTexels(canvas, item.clip, area, *texture, Map(across, area.x0, area.x1), Map(down, area.y0, area.y1),
             Tint(item.colour, item.colour.a));
}

void DrawTexture(Canvas& canvas, const DrawItem& item, const engine::Texture2D& texture) {
  const PixelRect& r = item.rect;
  PixelSpan area = Visible(canvas, item.clip, Covered(r));
  if (area.empty()) return;
  const engine::Rect& uv = item.uv;
  std::vector<int> columns, rows;
  for (int x = area.x0; x < area.x1; ++x) {
    double u = uv.x + uv.width * (x + 0.5 - r.left) / r.width();
    // Coordinates outside 0..1 repeat the edge texel; the texture does not tile.
    columns.push_back(ClampIndex(std::floor(u * texture.width()), 0, texture.width() - 1));
  }
  for (int y = area.y0; y < area.y1; ++y) {
    // v grows upwards while rows run down, so it is measured from the bottom and flipped again
    // below: at full UV the top pixel row lands on texel row 0.
    double v = uv.y + uv.height * (r.bottom - (y + 0.5)) / r.height();
    rows.push_back(ClampIndex(std::floor((1 - v) * texture.height()), 0, texture.height() - 1));
  }
  DrawTexels(canvas, item.clip, area, texture, columns, rows, Tint(item.colour, item.colour.a));
}

}  // namespace render
