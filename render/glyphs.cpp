#include "render/glyphs.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace render {
namespace {

// Bounds on what the cache holds: glyphs of huge sizes are large, so the bound is on bytes.
constexpr std::size_t kMaxBytesPerFont = 32u << 20;
constexpr std::size_t kMaxFonts = 16;

std::uint64_t Key(int size, char32_t cp) { return static_cast<std::uint64_t>(size) << 32 | cp; }

// Glyphs by size and code point, emptied whole when they would take too many bytes.
class GlyphMap {
 public:
  template <typename Make>
  const GlyphBitmap& Get(std::uint64_t key, Make make) {
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    GlyphBitmap g = make();
    if (bytes_ + g.coverage.size() > kMaxBytesPerFont) glyphs_.clear(), bytes_ = 0;
    bytes_ += g.coverage.size() + sizeof(GlyphBitmap);
    return glyphs_.emplace(key, std::move(g)).first->second;
  }

 private:
  std::unordered_map<std::uint64_t, GlyphBitmap> glyphs_;
  std::size_t bytes_ = 0;
};

struct FontFile {
  std::shared_ptr<const std::string> bytes;  // kept alive: stb reads it in place
  stbtt_fontinfo info{};
  int ascentUnits = 0;
  GlyphMap glyphs;
};

struct Cache {
  std::map<const std::string*, FontFile> files;
  GlyphMap boxes;  // the fixed-advance font's
};

Cache& C() {
  static Cache cache;
  return cache;
}

// The kit checked the file when it made the font, so stb may read it.
FontFile& FileOf(const ui::TrueTypeFont& font) {
  std::shared_ptr<const std::string> bytes = font.file();
  Cache& c = C();
  if (auto it = c.files.find(bytes.get()); it != c.files.end()) return it->second;
  if (c.files.size() >= kMaxFonts) c.files.clear();
  FontFile& f = c.files[bytes.get()];
  f.bytes = bytes;
  auto* data = reinterpret_cast<const unsigned char*>(f.bytes->data());
  stbtt_InitFont(&f.info, data, stbtt_GetFontOffsetForIndex(data, 0));
  int descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&f.info, &f.ascentUnits, &descent, &gap);
  return f;
}

GlyphBitmap Rasterise(FontFile& f, int size, char32_t cp) {
  GlyphBitmap g;
  if (size > Glyphs::kMaxSide) return g;  // keeps stb's box arithmetic far inside int range
  float scale = stbtt_ScaleForPixelHeight(&f.info, static_cast<float>(size));
  int glyph = stbtt_FindGlyphIndex(&f.info, static_cast<int>(cp));
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(&f.info, glyph, scale, scale, &x0, &y0, &x1, &y1);
  if (x1 <= x0 || y1 <= y0 || x1 - x0 > Glyphs::kMaxSide || y1 - y0 > Glyphs::kMaxSide) return g;
  g.width = x1 - x0, g.height = y1 - y0, g.left = x0, g.top = y0;
  g.coverage.assign(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height), 0);
  stbtt_MakeGlyphBitmap(&f.info, g.coverage.data(), g.width, g.height, g.width, scale, scale, glyph);
  return g;
}

// The fixed-advance font: a box inside the glyph's advance, from 0.1 to 0.8 of the size below
// the line's top (its ascent is 0.8 of the size).
GlyphBitmap Box(int size, char32_t cp) {
  GlyphBitmap g;
  if (cp <= ' ' || size > Glyphs::kMaxSide) return g;
  int inset = static_cast<int>(std::lround(size * 0.1));
  g.left = inset;
  g.width = std::max(1, static_cast<int>(std::lround(size / 2.0)) - 2 * inset);
  g.top = -static_cast<int>(std::lround(size * 0.7));
  g.height = std::max(1, -g.top);
  g.coverage.assign(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height), 255);
  return g;
}

}  // namespace

double Glyphs::Ascent(const ui::Font& font, int size) {
  if (const auto* tt = dynamic_cast<const ui::TrueTypeFont*>(&font)) {
    FontFile& f = FileOf(*tt);
    return f.ascentUnits * static_cast<double>(stbtt_ScaleForPixelHeight(&f.info, static_cast<float>(size)));
  }
  return size * 0.8;
}

const GlyphBitmap& Glyphs::Get(const ui::Font& font, int size, char32_t cp) {
  std::uint64_t key = Key(size, cp);
  if (const auto* tt = dynamic_cast<const ui::TrueTypeFont*>(&font)) {
    FontFile& f = FileOf(tt->FontFor(cp));
    return f.glyphs.Get(key, [&] { return Rasterise(f, size, cp); });
  }
  return C().boxes.Get(key, [&] { return Box(size, cp); });
}

}  // namespace render
