// ui::Font: glyph metrics for text measuring, at a pixel size: advance, kerning between two code
// points, line height. Two kinds: the fixed-advance font (every glyph half the size wide, one
// size high, no kerning; deterministic tests) and TrueType fonts (read through FreeType by
// ui::FontFace, metrics cached per code point). ui::Fonts names them: "Fixed" is the fixed-advance
// font; other names are fonts registered from checked bundles, then built-in resources
// "Fonts/<name>.ttf". "" is the default font: "Fonts/DejaVuSans.ttf" when the resources ship one,
// else, when the resources hold "Fonts/system" (a text naming the default family, "default: DejaVu
// Sans"), the system's font of that family found through fontconfig; else the fixed-advance font.
// A code point a TrueType font lacks (CJK and Hangul in DejaVu) is measured and drawn from the
// fallback chain: the resources' own "Fonts/Fallback.ttf" when it has the glyph, then (with
// "Fonts/system") the system font that fontconfig finds by coverage of that code point, a colour
// one preferred for emoji (which are taken from a colour font even when the font has a plain
// glyph). System font files are read once for the process, each code point's choice made once; a
// missing family or script logs one warning naming the Debian package to install. A damaged font
// file is refused with an error naming it: a resource font is then logged once and treated as
// missing (the default font stands in, or no fallback is used); a damaged system font is skipped.
// Main thread only (the caches are not locked).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "uikit/font_face.h"

namespace ui {

class Font {
 public:
  virtual ~Font() = default;
  // Horizontal advance of `cp` at pixel size `size`, without spacing.
  virtual double Advance(char32_t cp, int size) const = 0;
  // Extra advance between `left` and `right` (usually 0 or negative).
  virtual double Kerning(char32_t left, char32_t right, int size) const = 0;
  virtual double LineHeight(int size) const = 0;
};

class FixedFont final : public Font {
 public:
  double Advance(char32_t, int size) const override { return size / 2.0; }
  double Kerning(char32_t, char32_t, int) const override { return 0; }
  double LineHeight(int size) const override { return size; }
};

class TrueTypeFont final : public Font {
 public:
  // Fonts larger than this are refused before they are parsed.
  static constexpr std::size_t kMaxBytes = FontFace::kMaxBytes;
  // Fails with a HostError naming `name` when `bytes` hold no usable TrueType font.
  TrueTypeFont(std::string name, std::string bytes);
  ~TrueTypeFont() override;
  const std::string& name() const { return name_; }
  // The font file, shared so a renderer's glyph cache can keep it while it holds its glyphs.
  std::shared_ptr<const std::string> file() const;
  // The font as read, shared so a renderer can keep it while it holds its glyphs.
  std::shared_ptr<const FontFace> face() const;

  double Advance(char32_t cp, int size) const override;
  // Between glyphs of this font only: none across to the fallback font.
  double Kerning(char32_t left, char32_t right, int size) const override;
  double LineHeight(int size) const override;

  bool HasGlyph(char32_t cp) const;
  // Colour glyphs (an emoji font's bitmaps).
  bool colour() const;
  // The font that shows `cp`: for an emoji, a colour font of the fallback chain when this one is
  // not; else this one when it has the glyph, else the chain's font for it, else this one (its
  // missing-glyph box).
  const TrueTypeFont& FontFor(char32_t cp) const;
  // The chain: a font that has `cp` (a colour one preferred for emoji), or null.
  using FallbackSource = const TrueTypeFont* (*)(char32_t cp);
  void fallback(FallbackSource source) { fallbackSource_ = source; }

 private:
  struct Impl;
  std::string name_;
  std::unique_ptr<Impl> impl_;
  FallbackSource fallbackSource_ = nullptr;
};

// Code points shown as emoji by default (in colour where a colour font has them).
bool IsEmoji(char32_t cp);

class Fonts {
 public:
  static const Font& fixed();
  // The font named `name`; an unknown name logs a warning once and gives the default font.
  static const Font& Get(std::string_view name);
  // Adds a font read from a checked bundle (fails with a HostError when it is not a font).
  static void Register(const std::string& name, std::string bytes);
  // Forgets registered fonts and warnings (a bundle unload; tests). System fonts stay read.
  static void Clear();
};

}  // namespace ui
