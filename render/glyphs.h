// render::Glyphs: the pictures of a label's glyphs. TrueType fonts are rasterised by the kit's
// font face (ui::FontFace: FreeType, unhinted, boxes bounded before they are allocated) into
// anti-aliased coverage, cached by font face, pixel size and code point (the cache keeps the
// face it read, and is bounded in bytes), each glyph from the font that has it
// (the kit's fallback for code points the font lacks); the fixed-advance font's glyphs are
// solid boxes, so tests are deterministic. A colour font's glyphs come as premultiplied colour
// pixels (GlyphCoverage::colour), scaled from its nearest bitmap strike. Metrics (advances, kerning, line height) stay the
// kit's, so glyphs land where the kit measured them. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "uikit/font.h"

namespace render {

class Glyphs {
 public:
  // A glyph larger than this a side is not drawn.
  static constexpr int kMaxSide = 1024;
  // The baseline's distance below a line's top, in pixels.
  static double Ascent(const ui::Font& font, int size);
  // Empty for glyphs with nothing to draw (spaces, glyphs above kMaxSide). Valid until the
  // next Get.
  static const ui::GlyphCoverage& Get(const ui::Font& font, int size, char32_t cp);
};

}  // namespace render
