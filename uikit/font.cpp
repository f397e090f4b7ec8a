/*
 * Finds fonts by name and measures their characters. Fonts::Get tries registered fonts, the
 * built-in resources, the system's default family and last the fixed font. A TrueTypeFont with a
 * fallback source sends code points it cannot draw well to Chain, which asks the resources'
 * Fallback font and then SystemFonts. Files, choices and metrics are cached on first use, in
 * FontState, SystemFonts and each font's Impl. The caches take no locks and even const methods
 * fill them, so all calls must come from one thread.
 */
#include "uikit/font.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#include <fontconfig/fontconfig.h>

#include "engine/assets.h"
#include "engine/debug.h"
#include "engine/error.h"
#include "engine/resources.h"

namespace ui {
namespace {

// Marks a cache slot not read yet. Zero or a small negative number would not do: glyph 0 means a
// missing glyph, and kerning is often negative.
constexpr int kUnknown = INT_MIN;
// Also the side of the kerning table, which holds 128 * 128 = 16384 pairs; raising it grows the
// table quadratically.
constexpr char32_t kAsciiEnd = 128;
constexpr const char* kFallback = "Fallback";  // the resources' own font for code points others lack
constexpr const char* kSystem = "Fonts/system";  // names the default family of the system's fonts

// Declared ahead because FromResources hands it to the fonts it loads, while Chain itself calls
// FromResources.
const TrueTypeFont* Chain(char32_t cp);

// A font asset of the built-in resources (.ttf files). A refused file gives an asset without a
// font, which the resources keep: the file is read and reported once, not at every layout.
class FontAsset final : public engine::Asset {
 public:
  FontAsset(std::string name, std::shared_ptr<TrueTypeFont> f) : font(std::move(f)) { this->name(std::move(name)); }
  std::string_view typeName() const override { return "Font"; }
  std::shared_ptr<TrueTypeFont> font;
};

// The transparent comparator std::less<> lets both containers be searched with a string_view
// without building a string.
struct FontState {
  std::map<std::string, std::shared_ptr<TrueTypeFont>, std::less<>> registered;
  std::set<std::string, std::less<>> warned;
  bool loaderAdded = false;
  // "Fonts/system" as last read: the asset (kept, so its address names it) and its family.
  std::shared_ptr<engine::TextAsset> systemAsset;
  std::string systemFamily;
};

FontState& S() {
  static FontState state;
  return state;
}

// The key alone decides, not the text, so one key stands for one problem however its wording
// varies. Fonts::Clear forgets the keys, after which a warning can appear again.
void WarnOnce(const std::string& key, const std::string& text) {
  if (S().warned.insert(key).second) engine::Debug::LogWarning(text);
}

// The file's bytes, its size bounded before they are read.
std::string ReadWhole(const std::string& name, const std::string& path) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  // A failed size query is not an error here; fopen below decides whether the file can be read.
  if (!ec && size > TrueTypeFont::kMaxBytes)
    throw engine::HostError("cannot load font '" + name + "': larger than 32 MiB (" + path + ")");
  std::string bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[1 << 16];
    std::size_t n;
    // The limit is tested again while reading, as the size may be unknown or the file may have
    // grown. The string can pass the limit by at most one buffer of 65536 bytes.
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0 && bytes.size() <= TrueTypeFont::kMaxBytes)
      bytes.append(buffer, n);
    std::fclose(f);
    return bytes;
  }
  throw engine::HostError("cannot read font file '" + path + "'");
}

// Registers the .ttf loader before the first load, and only once. Null means either that there is
// no such asset or that its file was refused.
std::shared_ptr<TrueTypeFont> FromResources(std::string_view name) {
  FontState& s = S();
  if (!s.loaderAdded) {
    s.loaderAdded = true;
    engine::Resources::RegisterLoader(".ttf", [](const std::string& n, const std::string& file) {
      const bool isFallback = n == std::string("Fonts/") + kFallback;
      std::shared_ptr<TrueTypeFont> font;
      try {
        font = std::make_shared<TrueTypeFont>(n, ReadWhole(n, file));
        // The Fallback font gets no chain of its own, because it is the first link of the chain.
        if (!isFallback) font->fallback(&Chain);
      } catch (const engine::HostError& e) {
        engine::Debug::LogError(std::string(e.what()) + " (" + file + "); " +
                                (isFallback ? "characters other fonts lack come from the system's fonts or show as "
                                              "their missing-glyph box"
                                            : "labels that use it are drawn in a stand-in font") +
                                ": replace the file with a working TrueType font");
      }
      return std::static_pointer_cast<engine::Asset>(std::make_shared<FontAsset>(n, std::move(font)));
    });
  }
  auto asset = engine::Resources::Load<FontAsset>("Fonts/" + std::string(name));
  return asset ? asset->font : nullptr;
}

// The default family the resources ask of the system's fonts, or null when they ask for none.
const std::string* SystemFamily() {
  FontState& s = S();
  auto asset = engine::Resources::Load<engine::TextAsset>(kSystem);
  if (!asset) return nullptr;
  // The text is parsed again only when the resources return a different asset. The family is reset
  // first, so a file without a usable line gives DejaVu Sans and not the family of the previous
  // asset.
  if (asset != s.systemAsset) {
    s.systemAsset = asset;
    s.systemFamily = "DejaVu Sans";
    std::string_view rest = asset->text();
    while (!rest.empty()) {
      std::string_view line = rest.substr(0, rest.find('\n'));
      // The +1 skips the newline, and min covers a last line without one: with 5 characters left
      // and no newline, 6 would run past the end, so 5 are removed.
      rest.remove_prefix(std::min(rest.size(), line.size() + 1));
      auto trim = [](std::string_view v) {
        while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
        while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\r')) v.remove_suffix(1);
        return v;
      };
      line = trim(line);
      if (line.empty() || line.front() == '#') continue;
      const std::size_t colon = line.find(':');
      // Splits at the first colon: "default: Noto Sans" gives "Noto Sans", while "default:" alone
      // is reported as unreadable. When several lines are valid, the last one wins.
      if (colon != std::string_view::npos && trim(line.substr(0, colon)) == "default" && !trim(line.substr(colon + 1)).empty())
        s.systemFamily = std::string(trim(line.substr(colon + 1)));
      else
        WarnOnce(std::string(kSystem) + ":" + std::string(line),
                 "built-in resource " + std::string(kSystem) + ": cannot read the line '" + std::string(line) +
                     "' (expected 'default: <font family>'); it is ignored");
    }
  }
  return &s.systemFamily;
}

bool InRange(char32_t cp, char32_t first, char32_t last) { return cp >= first && cp <= last; }

// Covers the Hangul syllables, the Jamo and the compatibility Jamo. It only chooses whether a
// missing font is worth the Korean warning, not which font is used.
bool IsHangul(char32_t cp) {
  return InRange(cp, 0xAC00, 0xD7A3) || InRange(cp, 0x1100, 0x11FF) || InRange(cp, 0x3130, 0x318F);
}

// The system's fonts through fontconfig: files read once (a refused one is remembered as such),
// each code point's choice made once. Never destroyed, like the font engine.
class SystemFonts {
 public:
  static SystemFonts& Get() {
    static SystemFonts* fonts = new SystemFonts;
    return *fonts;
  }

  // The font of `family`, else the first usable one with a warning; null on a machine without any.
  const TrueTypeFont* Default(const std::string& family) {
    // A stored null is an answer too, so a family without a usable font is not searched for again.
    if (auto it = defaults_.find(family); it != defaults_.end()) return it->second;
    // The new entry starts as null and is filled through this reference, which stays valid because
    // map entries do not move.
    const TrueTypeFont*& chosen = defaults_[family];
    if (!config_) return chosen = nullptr;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcFontSet* sorted = Sorted(pattern);
    FcPatternDestroy(pattern);
    const std::string package = family == "DejaVu Sans" ? "fonts-dejavu-core" : "the package of the font '" + family + "'";
    for (int i = 0; sorted && i < sorted->nfont && !chosen; ++i) {
      const TrueTypeFont* font = Usable(sorted->fonts[i]);
      if (!font) continue;
      chosen = font;
      // fontconfig ranks substitutes as well when the family is not installed, so the first usable
      // candidate may be another family; only this check reveals it. The name shown is the file's
      // path, since Usable names system fonts by path.
      if (!HasFamily(sorted->fonts[i], family))
        WarnOnce("family:" + family, "the system has no font of the family '" + family + "': " + font->name() +
                                         " stands in (install " + package + ")");
    }
    if (sorted) FcFontSetDestroy(sorted);
    if (!chosen)
      WarnOnce("family:" + family, "the system has no usable font (fontconfig found none for '" + family +
                                       "'): labels are drawn in the fixed-advance font (install " + package + ")");
    return chosen;
  }

  // The font fontconfig ranks first that has `cp`, a colour one first for emoji; null for none.
  const TrueTypeFont* For(char32_t cp) {
    if (auto it = chosen_.find(cp); it != chosen_.end()) return it->second;
    const TrueTypeFont*& chosen = chosen_[cp];
    if (!config_) return chosen = nullptr;
    const bool emoji = IsEmoji(cp);
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* set = FcCharSetCreate();
    FcCharSetAddChar(set, cp);
    FcPatternAddCharSet(pattern, FC_CHARSET, set);
    // The pattern keeps its own reference to the set, so ours can be released here.
    FcCharSetDestroy(set);
    if (emoji) FcPatternAddBool(pattern, FC_COLOR, FcTrue);
    FcFontSet* sorted = Sorted(pattern);
    FcPatternDestroy(pattern);
    // Pass 0 accepts only colour fonts and runs for emoji alone; pass 1 accepts any font. With
    // only plain fonts installed, U+1F600 finds nothing in pass 0, takes a plain glyph in pass 1
    // and sets off the warning below. U+AC00 starts at pass 1.
    for (int pass = emoji ? 0 : 1; pass < 2 && !chosen; ++pass)
      for (int i = 0; sorted && i < sorted->nfont && !chosen; ++i) {
        FcPattern* candidate = sorted->fonts[i];
        FcCharSet* has = nullptr;
        FcBool colour = FcFalse;
        // fontconfig's own character list is asked first, because Usable reads the whole file of a
        // font not seen before.
        if (FcPatternGetCharSet(candidate, FC_CHARSET, 0, &has) != FcResultMatch || !FcCharSetHasChar(has, cp)) continue;
        if (pass == 0 && (FcPatternGetBool(candidate, FC_COLOR, 0, &colour) != FcResultMatch || !colour)) continue;
        const TrueTypeFont* font = Usable(candidate);
        // The loaded font must confirm the glyph and the colour, as its own reading of the file
        // can differ from fontconfig's.
        if (font && font->HasGlyph(cp) && (pass == 1 || font->colour())) chosen = font;
      }
    if (sorted) FcFontSetDestroy(sorted);
    if (emoji && (!chosen || !chosen->colour()))
      WarnOnce("emoji", "no colour emoji font found through fontconfig: emoji are drawn in plain glyphs or as boxes "
                        "(install fonts-noto-color-emoji)");
    if (IsHangul(cp) && !chosen)
      WarnOnce("hangul", "no Korean font found through fontconfig: Hangul is drawn as boxes (install fonts-nanum)");
    return chosen;
  }

 private:
  SystemFonts() {
    config_ = FcInitLoadConfigAndFonts();
    if (!config_) engine::Debug::LogWarning("the font configuration (fontconfig) did not load: no system fonts are used");
    // At exit fontconfig lets go of what it holds; the fonts read stay (they need none of it).
    std::atexit([] {
      // The config is set to null as well as destroyed, so a later lookup that is not cached
      // returns null instead of using it.
      SystemFonts& fonts = Get();
      if (fonts.config_) FcConfigDestroy(fonts.config_);
      fonts.config_ = nullptr;
      FcFini();
    });
  }

  // Both substitutions must run before the sort: they add the user's configuration rules and the
  // default values to the pattern. FcFalse turns trimming off, so fonts that add no new characters
  // stay in the list as candidates. The caller destroys the returned set.
  FcFontSet* Sorted(FcPattern* pattern) {
    FcConfigSubstitute(config_, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    return FcFontSort(config_, pattern, FcFalse, nullptr, &result);
  }

  // A font can list several family names, for instance in different languages, so each is
  // compared, ignoring case.
  static bool HasFamily(FcPattern* font, const std::string& family) {
    FcChar8* name = nullptr;
    for (int n = 0; FcPatternGetString(font, FC_FAMILY, n, &name) == FcResultMatch; ++n)
      if (FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family.c_str())) == 0) return true;
    return false;
  }

  // The candidate's font when the kit reads it: TrueType or OpenType, the first face of its file.
  const TrueTypeFont* Usable(FcPattern* candidate) {
    FcChar8* file = nullptr;
    FcChar8* format = nullptr;
    int index = 0;
    if (FcPatternGetString(candidate, FC_FILE, 0, &file) != FcResultMatch) return nullptr;
    // TrueTypeFont receives the file's bytes but no face number, so candidates for any other face
    // are refused. A candidate that states no index or format is still tried.
    if (FcPatternGetInteger(candidate, FC_INDEX, 0, &index) == FcResultMatch && index != 0) return nullptr;
    if (FcPatternGetString(candidate, FC_FONTFORMAT, 0, &format) == FcResultMatch &&
        FcStrCmp(format, reinterpret_cast<const FcChar8*>("TrueType")) != 0 &&
        FcStrCmp(format, reinterpret_cast<const FcChar8*>("CFF")) != 0)
      return nullptr;
    const std::string path(reinterpret_cast<const char*>(file));
    if (auto it = files_.find(path); it != files_.end()) return it->second.get();
    // The entry exists as null before the read, so a file refused once is not opened again for
    // another code point.
    std::shared_ptr<TrueTypeFont>& font = files_[path];
    try {
      font = std::make_shared<TrueTypeFont>(path, ReadWhole(path, path));
      font->fallback(&Chain);
    } catch (const engine::HostError& e) {
      font = nullptr;  // collections and damaged files: the next candidate is used
      engine::Debug::Log(std::string(e.what()) + "; the system font is skipped");
    }
    return font.get();
  }

  FcConfig* config_ = nullptr;
  std::map<std::string, std::shared_ptr<TrueTypeFont>> files_;  // by path; null: refused
  std::unordered_map<char32_t, const TrueTypeFont*> chosen_;
  std::map<std::string, const TrueTypeFont*> defaults_;
};

// The resources' own font goes before the system's. Without a "Fonts/system" resource,
// SystemFamily returns null and the system's fonts are never asked; its family name plays no part
// here.
const TrueTypeFont* Chain(char32_t cp) {
  if (auto own = FromResources(kFallback); own && own->HasGlyph(cp)) return own.get();
  return SystemFamily() ? SystemFonts::Get().For(cp) : nullptr;
}

}  // namespace

// Between U+1F100 and U+1F1E5 only U+1F18E and U+1F191 to U+1F19A count, so U+1F130 is no emoji
// while U+1F1E6, the first flag letter, is. U+2764, the heart, is absent from the table and is
// treated as text.
bool IsEmoji(char32_t cp) {
  // The emoji blocks of the supplementary plane, and the symbols of the basic plane whose default
  // presentation is emoji.
  if (InRange(cp, 0x1F000, 0x1FAFF)) return cp < 0x1F100 || cp > 0x1F1E5 || cp == 0x1F18E || InRange(cp, 0x1F191, 0x1F19A);
  static constexpr char32_t kBasic[][2] = {
      {0x231A, 0x231B}, {0x23E9, 0x23EC}, {0x23F0, 0x23F0}, {0x23F3, 0x23F3}, {0x25FD, 0x25FE}, {0x2614, 0x2615},
      {0x2648, 0x2653}, {0x267F, 0x267F}, {0x2693, 0x2693}, {0x26A1, 0x26A1}, {0x26AA, 0x26AB}, {0x26BD, 0x26BE},
      {0x26C4, 0x26C5}, {0x26CE, 0x26CE}, {0x26D4, 0x26D4}, {0x26EA, 0x26EA}, {0x26F2, 0x26F3}, {0x26F5, 0x26F5},
      {0x26FA, 0x26FA}, {0x26FD, 0x26FD}, {0x2705, 0x2705}, {0x270A, 0x270B}, {0x2728, 0x2728}, {0x274C, 0x274C},
      {0x274E, 0x274E}, {0x2753, 0x2755}, {0x2757, 0x2757}, {0x2795, 0x2797}, {0x27B0, 0x27B0}, {0x27BF, 0x27BF},
      {0x2B1B, 0x2B1C}, {0x2B50, 0x2B50}, {0x2B55, 0x2B55}};
  for (const auto& r : kBasic)
    if (InRange(cp, r[0], r[1])) return true;
  return false;
}

struct TrueTypeFont::Impl {
  std::shared_ptr<const FontFace> face;
  std::vector<int> glyphOf;       // BMP code point -> glyph index, kUnknown until looked up
  std::vector<int> advanceOf;     // glyph index -> advance in font units, kUnknown until read
  std::vector<int> asciiKerning;  // kerning of ASCII pairs in font units, kUnknown until read

  // Only the 65536 code points of the basic plane have a slot; higher ones, most emoji among them,
  // ask the face each time.
  int Glyph(char32_t cp) {
    if (cp >= glyphOf.size()) return static_cast<int>(face->GlyphIndex(cp));
    int& g = glyphOf[cp];
    if (g == kUnknown) g = static_cast<int>(face->GlyphIndex(cp));
    return g;
  }
  int AdvanceUnits(char32_t cp) {
    int g = Glyph(cp);
    // A glyph index outside the face's glyph count gives an advance of 0 instead of reading past
    // the table.
    if (g < 0 || static_cast<std::size_t>(g) >= advanceOf.size()) return 0;
    int& a = advanceOf[static_cast<std::size_t>(g)];
    if (a == kUnknown) a = face->AdvanceUnits(static_cast<unsigned>(g));
    return a;
  }
  int KerningUnits(char32_t left, char32_t right) {
    if (!face->hasKerning()) return 0;
    auto kerning = [&] { return face->KerningUnits(static_cast<unsigned>(Glyph(left)), static_cast<unsigned>(Glyph(right))); };
    if (left < kAsciiEnd && right < kAsciiEnd) {
      // Row is the left character, column the right: "AV" is 65 * 128 + 86 = 8406. Pairs with a
      // character beyond ASCII are read from the face each time.
      int& k = asciiKerning[left * kAsciiEnd + right];
      if (k == kUnknown) k = kerning();
      return k;
    }
    return kerning();
  }
};

// The face is built first because its glyph count sizes the advance table. `name` has been moved
// from by then, hence `name_`.
TrueTypeFont::TrueTypeFont(std::string name, std::string bytes) : name_(std::move(name)), impl_(std::make_unique<Impl>()) {
  impl_->face = std::make_shared<const FontFace>(name_, std::make_shared<const std::string>(std::move(bytes)));
  impl_->glyphOf.assign(0x10000, kUnknown);
  impl_->advanceOf.assign(static_cast<std::size_t>(impl_->face->glyphCount()), kUnknown);
  impl_->asciiKerning.assign(kAsciiEnd * kAsciiEnd, kUnknown);
}

// Defined here because destroying the unique_ptr needs the complete Impl type.
TrueTypeFont::~TrueTypeFont() = default;

std::shared_ptr<const std::string> TrueTypeFont::file() const { return impl_->face->bytes(); }

std::shared_ptr<const FontFace> TrueTypeFont::face() const { return impl_->face; }

// Glyph 0 is the missing-glyph box, so only indices above it count.
bool TrueTypeFont::HasGlyph(char32_t cp) const { return impl_->Glyph(cp) > 0; }

bool TrueTypeFont::colour() const { return impl_->face->colour(); }

// Picks the font that draws `cp`. ASCII stays in this font even when it lacks the glyph. Other
// text goes to the chain only when the glyph is missing. An emoji goes there even when this font
// has a plain glyph, as long as this font is not a colour one: U+2705 moves to a colour font if
// the chain has one, and otherwise stays here if this font can draw it.
const TrueTypeFont& TrueTypeFont::FontFor(char32_t cp) const {
  if (cp < kAsciiEnd || !fallbackSource_) return *this;
  const bool emoji = IsEmoji(cp) && !colour();
  if (!emoji && HasGlyph(cp)) return *this;
  const TrueTypeFont* chain = fallbackSource_(cp);
  if (!chain || chain == this) return *this;
  if (emoji && HasGlyph(cp) && !chain->colour()) return *this;  // no colour glyph: its own plain one
  return *chain;
}

// Units and scale both come from the font that draws the character, since fonts differ in units.
// With 1024 units and a factor of 1/2048, size 16 gives 8. The result is not rounded.
double TrueTypeFont::Advance(char32_t cp, int size) const {
  const TrueTypeFont& font = FontFor(cp);
  return font.impl_->AdvanceUnits(cp) * font.impl_->face->unitsPerPixelHeight() * size;
}

double TrueTypeFont::Kerning(char32_t left, char32_t right, int size) const {
  // Glyph indices mean something only within one font, so a pair touching a fallback font gets no
  // kerning.
  if (&FontFor(left) != this || &FontFor(right) != this) return 0;
  return impl_->KerningUnits(left, right) * impl_->face->unitsPerPixelHeight() * size;
}

// Taken from this font alone, so fallback characters in a line do not change its height.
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
  // "DejaVuSans" names the default font too, as it did when it was a file of the resources.
  constexpr std::string_view kDefault = "DejaVuSans";
  std::string_view wanted = name.empty() ? kDefault : name;
  // Registered fonts come first, so registering "DejaVuSans" replaces the default font. The
  // returned reference lasts only until that name is registered again or Clear is called.
  if (auto it = s.registered.find(wanted); it != s.registered.end()) return *it->second;
  if (auto font = FromResources(wanted)) return *font;
  if (wanted != kDefault) {
    WarnOnce(std::string(name), "font '" + std::string(name) + "' is neither registered nor a readable built-in resource "
                                "(Fonts/" + std::string(name) + ".ttf); the default font is used");
    // Goes one level deep at most: the empty name becomes the default, which does not enter this
    // branch.
    return Get("");
  }
  if (const std::string* family = SystemFamily())
    if (const TrueTypeFont* font = SystemFonts::Get().Default(*family)) return *font;
  return fixed();
}

// The font is built before the map is touched, so when the bytes are refused with an exception, a
// font already registered under the name stays.
void Fonts::Register(const std::string& name, std::string bytes) {
  auto font = std::make_shared<TrueTypeFont>(name, std::move(bytes));
  font->fallback(&Chain);
  S().registered[name] = std::move(font);
}

// Drops only registered fonts and remembered warnings. The .ttf loader stays registered, and the
// system fonts and their choices stay cached.
void Fonts::Clear() {
  FontState& s = S();
  s.registered.clear();
  s.warned.clear();
}

}  // namespace ui
