/*
 * Loads TrueType files, measures their glyphs through stb_truetype and finds fonts by name. File
 * bytes are checked and parsed once, then read through caches that fill on first use, even from
 * const methods and without locks. Measures are kept in font units and multiplied by a per-pixel
 * scale and the size. Fonts::Get tries the registered fonts, then the resources, then the default
 * font and at last the fixed one; a glyph a font lacks may come from the built-in fallback font,
 * loaded when first needed.
 */
#include "uikit/font.h"

#include <climits>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include "engine/assets.h"
#include "engine/debug.h"
#include "engine/error.h"
#include "engine/resources.h"

namespace ui {
namespace {

// Marks a cache slot not read yet; 0 won't do, since a missing glyph, an advance and a kerning can
// each be 0, and kerning can be negative.
constexpr int kUnknown = INT_MIN;
constexpr char32_t kAsciiEnd = 128;
constexpr const char* kFallback = "Fallback";  // the built-in font for code points others lack

std::shared_ptr<const TrueTypeFont> BuiltinFallback();

std::uint32_t ReadU32(const std::string& b, std::size_t at) {
  // Big-endian. The unsigned char cast stops bytes from 0x80 up from being sign-extended; 00 01 00
  // 20 gives 65568.
  auto u = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + k])); };
  return u(0) << 24 | u(1) << 16 | u(2) << 8 | u(3);
}

// stb_truetype trusts the table directory; every table must lie inside the file.
void CheckTables(const std::string& name, const std::string& b) {
  auto fail = [&](const std::string& why) { throw engine::HostError("cannot load font '" + name + "': " + why); };
  if (b.size() > TrueTypeFont::kMaxBytes) fail("larger than 32 MiB");
  if (b.size() < 12) fail("too short for a font");
  std::size_t tables = (static_cast<unsigned char>(b[4]) << 8) | static_cast<unsigned char>(b[5]);
  // Twelve header bytes, then 16 per table: 10 tables need 172 bytes. This must hold before
  // ReadU32 below, which checks no bounds.
  if (12 + tables * 16 > b.size()) fail("the table directory runs past the end");
  for (std::size_t i = 0; i < tables; ++i) {
    // Summed in 64 bits: in 32, an offset of 0xFFFFFFF0 and a length of 0x20 would wrap to 0x10
    // and pass.
    std::uint64_t offset = ReadU32(b, 12 + i * 16 + 8), length = ReadU32(b, 12 + i * 16 + 12);
    if (offset + length > b.size()) fail("a table runs past the end of the file");
  }
}

// A font asset of the built-in resources (.ttf files).
class FontAsset final : public engine::Asset {
 public:
  FontAsset(std::string name, std::string bytes)
      : font(std::make_shared<TrueTypeFont>(name, std::move(bytes))) {
    this->name(std::move(name));
  }
  std::string_view typeName() const override { return "Font"; }
  std::shared_ptr<TrueTypeFont> font;
};

struct FontState {
  std::map<std::string, std::shared_ptr<TrueTypeFont>, std::less<>> registered;
  std::set<std::string, std::less<>> warned;
  bool loaderAdded = false;
};

FontState& S() {
  static FontState state;
  return state;
}

std::string ReadWhole(const std::string& path) {
  std::string bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[1 << 16];
    std::size_t n;
    // Reading stops soon after the limit, with more than kMaxBytes in hand, so CheckTables rejects
    // the file instead of getting a cut one.
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0 && bytes.size() <= TrueTypeFont::kMaxBytes)
      bytes.append(buffer, n);
    std::fclose(f);
    return bytes;
  }
  throw engine::HostError("cannot read font file '" + path + "'");
}

std::shared_ptr<TrueTypeFont> FromResources(std::string_view name) {
  FontState& s = S();
  if (!s.loaderAdded) {
    s.loaderAdded = true;
    engine::Resources::RegisterLoader(".ttf", [](const std::string& n, const std::string& file) {
      auto asset = std::make_shared<FontAsset>(n, ReadWhole(file));
      // The fallback font gets no fallback of its own, which ends the search there. A function is
      // passed, not a font, so the fallback is loaded on demand.
      if (n != std::string("Fonts/") + kFallback) asset->font->fallback(&BuiltinFallback);
      return std::static_pointer_cast<engine::Asset>(asset);
    });
  }
  auto asset = engine::Resources::Load<FontAsset>("Fonts/" + std::string(name));
  return asset ? asset->font : nullptr;
}

std::shared_ptr<const TrueTypeFont> BuiltinFallback() { return FromResources(kFallback); }

}  // namespace

struct TrueTypeFont::Impl {
  std::shared_ptr<const std::string> bytes;
  // Holds raw pointers into `bytes`, which must stay unchanged and live as long as this does.
  stbtt_fontinfo info{};
  float unitsPerPixelHeight = 0;  // scale for a pixel height of 1
  int lineUnits = 0;              // ascent - descent + line gap
  std::vector<int> glyphOf;       // BMP code point -> glyph index, kUnknown until looked up
  std::vector<int> advanceOf;     // glyph index -> advance in font units, kUnknown until read
  std::vector<int> asciiKerning;  // kerning of ASCII pairs in font units, kUnknown until read

  int Glyph(char32_t cp) {
    if (cp >= glyphOf.size()) return stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
    int& g = glyphOf[cp];
    if (g == kUnknown) g = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
    return g;
  }
  int AdvanceUnits(char32_t cp) {
    int g = Glyph(cp);
    if (g < 0 || static_cast<std::size_t>(g) >= advanceOf.size()) return 0;
    int& a = advanceOf[static_cast<std::size_t>(g)];
    if (a == kUnknown) stbtt_GetGlyphHMetrics(&info, g, &a, nullptr);
    return a;
  }
  int KerningUnits(char32_t left, char32_t right) {
    if (!info.kern && !info.gpos) return 0;
    if (left < kAsciiEnd && right < kAsciiEnd) {
      // One row of 128 per left character: 'A' (65) before 'V' (86) is slot 65 * 128 + 86 = 8406.
      int& k = asciiKerning[left * kAsciiEnd + right];
      if (k == kUnknown) k = stbtt_GetGlyphKernAdvance(&info, Glyph(left), Glyph(right));
      return k;
    }
    return stbtt_GetGlyphKernAdvance(&info, Glyph(left), Glyph(right));
  }
};

TrueTypeFont::TrueTypeFont(std::string name, std::string bytes) : name_(std::move(name)), impl_(std::make_unique<Impl>()) {
  CheckTables(name_, bytes);
  impl_->bytes = std::make_shared<const std::string>(std::move(bytes));
  auto* data = reinterpret_cast<const unsigned char*>(impl_->bytes->data());
  int offset = stbtt_GetFontOffsetForIndex(data, 0);
  // CheckTables looked at a table directory at byte 0, so a font collection, whose fonts start
  // further in, is refused.
  if (offset != 0 || !stbtt_InitFont(&impl_->info, data, offset) || impl_->info.numGlyphs <= 0)
    throw engine::HostError("cannot load font '" + name_ + "': not a TrueType font (a .ttf file is needed)");
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&impl_->info, &ascent, &descent, &gap);
  impl_->unitsPerPixelHeight = stbtt_ScaleForPixelHeight(&impl_->info, 1);
  // Descent is normally negative, so subtracting adds its depth. With 1900, -500 and a gap of 100
  // the line is 2500 units; the scale is 1/2400, so size 24 gives a line height of 25.
  impl_->lineUnits = ascent - descent + gap;
  impl_->glyphOf.assign(0x10000, kUnknown);
  impl_->advanceOf.assign(static_cast<std::size_t>(impl_->info.numGlyphs), kUnknown);
  impl_->asciiKerning.assign(kAsciiEnd * kAsciiEnd, kUnknown);
}

TrueTypeFont::~TrueTypeFont() = default;

std::shared_ptr<const std::string> TrueTypeFont::file() const { return impl_->bytes; }

bool TrueTypeFont::HasGlyph(char32_t cp) const { return impl_->Glyph(cp) > 0; }

const TrueTypeFont& TrueTypeFont::FontFor(char32_t cp) const {
  if (cp < kAsciiEnd || HasGlyph(cp) || !fallbackSource_) return *this;
  // Asked once even if null comes back, so a missing fallback isn't looked up again for every
  // character.
  if (!fallbackAsked_) {
    fallbackAsked_ = true;
    fallback_ = fallbackSource_();
  }
  return fallback_ && fallback_.get() != this && fallback_->HasGlyph(cp) ? *fallback_ : *this;
}

double TrueTypeFont::Advance(char32_t cp, int size) const {
  const TrueTypeFont& font = FontFor(cp);
  return font.impl_->AdvanceUnits(cp) * static_cast<double>(font.impl_->unitsPerPixelHeight) * size;
}

double TrueTypeFont::Kerning(char32_t left, char32_t right, int size) const {
  // Kerning pairs glyphs of one font; a pair with a borrowed glyph, or two, gets none.
  if (&FontFor(left) != this || &FontFor(right) != this) return 0;
  return impl_->KerningUnits(left, right) * static_cast<double>(impl_->unitsPerPixelHeight) * size;
}

double TrueTypeFont::LineHeight(int size) const {
  return impl_->lineUnits * static_cast<double>(impl_->unitsPerPixelHeight) * size;
}

const Font& Fonts::fixed() {
  static const FixedFont font;
  return font;
}

const Font& Fonts::Get(std::string_view name) {
  if (name == "Fixed") return fixed();
  FontState& s = S();
  std::string_view wanted = name.empty() ? std::string_view("DejaVuSans") : name;
  if (auto it = s.registered.find(wanted); it != s.registered.end()) return *it->second;
  if (auto font = FromResources(wanted)) return *font;
  if (!name.empty()) {
    if (s.warned.insert(std::string(name)).second)
      engine::Debug::LogWarning("font '" + std::string(name) + "' is neither registered nor a built-in resource "
                                "(Fonts/" + std::string(name) + ".ttf); the default font is used");
    return Get("");
  }
  return fixed();
}

void Fonts::Register(const std::string& name, std::string bytes) {
  // Parsed before the map is touched: bad bytes throw and the earlier font of that name stays. Get
  // hands out references to fonts the map owns, so they must not be used after Register replaces
  // the name or Clear runs.
  auto font = std::make_shared<TrueTypeFont>(name, std::move(bytes));
  font->fallback(&BuiltinFallback);
  S().registered[name] = std::move(font);
}

void Fonts::Clear() {
  FontState& s = S();
  s.registered.clear();
  s.warned.clear();
}

}  // namespace ui
