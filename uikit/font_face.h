// ui::FontFace: one TrueType or OpenType font file read through FreeType, for the kit's metrics
// and the renderer's glyph pictures. Font files come from bundles and the built-in resources, so
// they are outside input: the file is checked before FreeType sees it (size, sfnt signature,
// table directory), FreeType reads it with its TrueType or CFF driver only, and a face without a
// Unicode character map, glyphs or usable vertical metrics is refused. Glyphs are read unhinted
// in font units and scaled by the kit's rule (a pixel size is the hhea ascent minus descent), so
// the pictures land where the kit measured them; a glyph's box is bounded before its coverage is
// allocated. Broken glyphs (outlines past their table, composites that name themselves) read as
// empty. Colour emoji fonts hold bitmap strikes instead of outlines (CBDT): such a face is read
// when it has colour strikes, the strike nearest the wanted size is read in colour and scaled to
// that size; strike sizes and bitmaps are bounded like outlines. Main thread only (a face has one
// glyph slot).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ui {

struct GlyphCoverage {
  int width = 0, height = 0;
  // The top-left corner from the pen on the baseline (top is negative: above it).
  int left = 0, top = 0;
  // width × height coverage bytes, rows running down; for a colour glyph four bytes a pixel:
  // premultiplied blue, green, red, alpha.
  std::vector<std::uint8_t> pixels;
  bool colour = false;
};

class FontFace {
 public:
  // Files larger than this are refused before they are read or parsed.
  static constexpr std::size_t kMaxBytes = 32u << 20;
  // Pixel sizes and glyph boxes larger than this a side are not rasterised.
  static constexpr int kMaxSide = 1024;
  // Colour strikes past this many are not used.
  static constexpr int kMaxStrikes = 16;

  // Fails with a HostError "cannot load font '<name>': <why>" when `bytes` hold no usable font.
  // FreeType reads `bytes` in place: the face keeps them.
  FontFace(const std::string& name, std::shared_ptr<const std::string> bytes);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  const std::shared_ptr<const std::string>& bytes() const { return bytes_; }
  int glyphCount() const { return glyphCount_; }
  // hhea metrics in font units; the scale for a pixel size of 1 is 1 / (ascent - descent).
  int ascentUnits() const { return ascent_; }
  int descentUnits() const { return descent_; }  // below the baseline: negative
  int lineUnits() const { return ascent_ - descent_ + lineGap_; }
  double unitsPerPixelHeight() const { return unitsPerPixelHeight_; }
  bool hasKerning() const { return hasKerning_; }
  // Colour bitmap strikes only (no outlines): glyphs come out in colour.
  bool colour() const { return !strikes_.empty(); }

  // 0 when the font has no glyph for `cp`.
  unsigned GlyphIndex(char32_t cp) const;
  // Advance and pair kerning in font units; 0 for glyphs the font cannot read.
  int AdvanceUnits(unsigned glyph) const;
  int KerningUnits(unsigned left, unsigned right) const;
  // Anti-aliased coverage of `glyph` at pixel size `size` (colour pixels for a colour face);
  // empty when there is nothing to draw (spaces, unreadable glyphs, sizes or boxes above kMaxSide).
  GlyphCoverage Rasterise(unsigned glyph, int size) const;

 private:
  struct Face;
  std::shared_ptr<const std::string> bytes_;
  std::unique_ptr<Face> face_;
  int glyphCount_ = 0, ascent_ = 0, descent_ = 0, lineGap_ = 0;
  float unitsPerPixelHeight_ = 0;  // in single precision, as the kit has always measured
  bool hasKerning_ = false;
  struct Strike {
    int index;    // in the face's list of fixed sizes
    double ppem;  // pixels per em
  };
  std::vector<Strike> strikes_;  // colour faces only
  int unitsPerEm_ = 0;
  GlyphCoverage RasteriseColour(unsigned glyph, int size) const;
};

}  // namespace ui
