#include "uikit/font.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include "engine/assets.h"
#include "engine/debug.h"
#include "engine/error.h"
#include "engine/resources.h"

namespace ui {
namespace {

constexpr int kUnknown = INT_MIN;
constexpr char32_t kAsciiEnd = 128;
constexpr const char* kFallback = "Fallback";  // the built-in font for code points others lack

std::shared_ptr<const TrueTypeFont> BuiltinFallback();

// A font asset of the built-in resources (.ttf files). A refused file gives an asset without a
// font, which the resources keep: the file is read and reported once, not at every layout.
class FontAsset final : public engine::Asset {
 public:
  FontAsset(std::string name, std::shared_ptr<TrueTypeFont> f) : font(std::move(f)) { this->name(std::move(name)); }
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

// The file's bytes, its size bounded before they are read.
std::string ReadWhole(const std::string& name, const std::string& path) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (!ec && size > TrueTypeFont::kMaxBytes)
    throw engine::HostError("cannot load font '" + name + "': larger than 32 MiB (" + path + ")");
  std::string bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[1 << 16];
    std::size_t n;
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
      const bool isFallback = n == std::string("Fonts/") + kFallback;
      std::shared_ptr<TrueTypeFont> font;
      try {
        font = std::make_shared<TrueTypeFont>(n, ReadWhole(n, file));
        if (!isFallback) font->fallback(&BuiltinFallback);
      } catch (const engine::HostError& e) {
        engine::Debug::LogError(std::string(e.what()) + " (" + file + "); " +
                                (isFallback ? "characters other fonts lack show as their missing-glyph box"
                                            : "labels that use it are drawn in a stand-in font") +
                                ": replace the file with a working TrueType font");
      }
      return std::static_pointer_cast<engine::Asset>(std::make_shared<FontAsset>(n, std::move(font)));
    });
  }
  auto asset = engine::Resources::Load<FontAsset>("Fonts/" + std::string(name));
  return asset ? asset->font : nullptr;
}

std::shared_ptr<const TrueTypeFont> BuiltinFallback() { return FromResources(kFallback); }

}  // namespace

struct TrueTypeFont::Impl {
  std::shared_ptr<const FontFace> face;
  std::vector<int> glyphOf;       // BMP code point -> glyph index, kUnknown until looked up
  std::vector<int> advanceOf;     // glyph index -> advance in font units, kUnknown until read
  std::vector<int> asciiKerning;  // kerning of ASCII pairs in font units, kUnknown until read

  int Glyph(char32_t cp) {
    if (cp >= glyphOf.size()) return static_cast<int>(face->GlyphIndex(cp));
    int& g = glyphOf[cp];
    if (g == kUnknown) g = static_cast<int>(face->GlyphIndex(cp));
    return g;
  }
  int AdvanceUnits(char32_t cp) {
    int g = Glyph(cp);
    if (g < 0 || static_cast<std::size_t>(g) >= advanceOf.size()) return 0;
    int& a = advanceOf[static_cast<std::size_t>(g)];
    if (a == kUnknown) a = face->AdvanceUnits(static_cast<unsigned>(g));
    return a;
  }
  int KerningUnits(char32_t left, char32_t right) {
    if (!face->hasKerning()) return 0;
    auto kerning = [&] { return face->KerningUnits(static_cast<unsigned>(Glyph(left)), static_cast<unsigned>(Glyph(right))); };
    if (left < kAsciiEnd && right < kAsciiEnd) {
      int& k = asciiKerning[left * kAsciiEnd + right];
      if (k == kUnknown) k = kerning();
      return k;
    }
    return kerning();
  }
};

TrueTypeFont::TrueTypeFont(std::string name, std::string bytes) : name_(std::move(name)), impl_(std::make_unique<Impl>()) {
  impl_->face = std::make_shared<const FontFace>(name_, std::make_shared<const std::string>(std::move(bytes)));
  impl_->glyphOf.assign(0x10000, kUnknown);
  impl_->advanceOf.assign(static_cast<std::size_t>(impl_->face->glyphCount()), kUnknown);
  impl_->asciiKerning.assign(kAsciiEnd * kAsciiEnd, kUnknown);
}

TrueTypeFont::~TrueTypeFont() = default;

std::shared_ptr<const std::string> TrueTypeFont::file() const { return impl_->face->bytes(); }

std::shared_ptr<const FontFace> TrueTypeFont::face() const { return impl_->face; }

bool TrueTypeFont::HasGlyph(char32_t cp) const { return impl_->Glyph(cp) > 0; }

const TrueTypeFont& TrueTypeFont::FontFor(char32_t cp) const {
  if (cp < kAsciiEnd || HasGlyph(cp) || !fallbackSource_) return *this;
  if (!fallbackAsked_) {
    fallbackAsked_ = true;
    fallback_ = fallbackSource_();
  }
  return fallback_ && fallback_.get() != this && fallback_->HasGlyph(cp) ? *fallback_ : *this;
}

double TrueTypeFont::Advance(char32_t cp, int size) const {
  const TrueTypeFont& font = FontFor(cp);
  return font.impl_->AdvanceUnits(cp) * font.impl_->face->unitsPerPixelHeight() * size;
}

double TrueTypeFont::Kerning(char32_t left, char32_t right, int size) const {
  if (&FontFor(left) != this || &FontFor(right) != this) return 0;
  return impl_->KerningUnits(left, right) * impl_->face->unitsPerPixelHeight() * size;
}

double TrueTypeFont::LineHeight(int size) const {
  return impl_->face->lineUnits() * impl_->face->unitsPerPixelHeight() * size;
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
      engine::Debug::LogWarning("font '" + std::string(name) + "' is neither registered nor a readable built-in resource "
                                "(Fonts/" + std::string(name) + ".ttf); the default font is used");
    return Get("");
  }
  return fixed();
}

void Fonts::Register(const std::string& name, std::string bytes) {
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
