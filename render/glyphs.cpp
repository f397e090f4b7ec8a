#include "render/glyphs.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "uikit/font_face.h"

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
  const ui::GlyphCoverage& Get(std::uint64_t key, Make make) {
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    ui::GlyphCoverage g = make();
    if (bytes_ + g.pixels.size() > kMaxBytesPerFont) glyphs_.clear(), bytes_ = 0;
    bytes_ += g.pixels.size() + sizeof(ui::GlyphCoverage);
    return glyphs_.emplace(key, std::move(g)).first->second;
  }

 private:
  std::unordered_map<std::uint64_t, ui::GlyphCoverage> glyphs_;
  std::size_t bytes_ = 0;
};

struct FontFile {
  std::shared_ptr<const ui::FontFace> face;  // kept alive: the cache is keyed by its address
  GlyphMap glyphs;
};

struct Cache {
  std::map<const ui::FontFace*, FontFile> files;
  GlyphMap boxes;  // the fixed-advance font's
};

Cache& C() {
  static Cache cache;
  return cache;
}

FontFile& FileOf(const ui::TrueTypeFont& font) {
  std::shared_ptr<const ui::FontFace> face = font.face();
  Cache& c = C();
  if (auto it = c.files.find(face.get()); it != c.files.end()) return it->second;
  if (c.files.size() >= kMaxFonts) c.files.clear();
  FontFile& f = c.files[face.get()];
  f.face = std::move(face);
  return f;
}

ui::GlyphCoverage Rasterise(const ui::FontFace& face, int size, char32_t cp) {
  static_assert(Glyphs::kMaxSide == ui::FontFace::kMaxSide);
  return face.Rasterise(face.GlyphIndex(cp), size);
}

// The fixed-advance font: a box inside the glyph's advance, from 0.1 to 0.8 of the size below
// the line's top (its ascent is 0.8 of the size).
ui::GlyphCoverage Box(int size, char32_t cp) {
  ui::GlyphCoverage g;
  if (cp <= ' ' || size > Glyphs::kMaxSide) return g;
  int inset = static_cast<int>(std::lround(size * 0.1));
  g.left = inset;
  g.width = std::max(1, static_cast<int>(std::lround(size / 2.0)) - 2 * inset);
  g.top = -static_cast<int>(std::lround(size * 0.7));
  g.height = std::max(1, -g.top);
  g.pixels.assign(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height), 255);
  return g;
}

}  // namespace

double Glyphs::Ascent(const ui::Font& font, int size) {
  if (const auto* tt = dynamic_cast<const ui::TrueTypeFont*>(&font)) {
    const auto face = tt->face();
    // In single precision, as the pictures have always been placed.
    const float scale = static_cast<float>(size) / static_cast<float>(face->ascentUnits() - face->descentUnits());
    return face->ascentUnits() * static_cast<double>(scale);
  }
  return size * 0.8;
}

const ui::GlyphCoverage& Glyphs::Get(const ui::Font& font, int size, char32_t cp) {
  std::uint64_t key = Key(size, cp);
  if (const auto* tt = dynamic_cast<const ui::TrueTypeFont*>(&font)) {
    FontFile& f = FileOf(tt->FontFor(cp));
    return f.glyphs.Get(key, [&] { return Rasterise(*f.face, size, cp); });
  }
  return C().boxes.Get(key, [&] { return Box(size, cp); });
}

}  // namespace render
