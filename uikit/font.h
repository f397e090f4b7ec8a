// ui::Font: glyph metrics for text measuring, at a pixel size: advance, kerning between two code
// points, line height. Two kinds: the fixed-advance font (every glyph half the size wide, one
// size high, no kerning; deterministic tests) and TrueType fonts (read through FreeType by
// ui::FontFace, metrics cached per code point). ui::Fonts names them: "Fixed" is the fixed-advance font, "" the default font
// (DejaVu Sans from the built-in resources "Fonts/DejaVuSans"; the fixed-advance font stands in
// when the resources hold no such font), other names are fonts registered from checked bundles,
// then built-in resources "Fonts/<name>". A code point a TrueType font lacks (CJK in DejaVu) is
// measured and drawn from the built-in fallback font "Fonts/Fallback", read on first need. A
// damaged font file is refused with an error naming it: a resource font is then logged once and
// treated as missing (the default font stands in, or no fallback is used).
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
  // The font that shows `cp`: this one, else the fallback font when it has the glyph, else this
  // one (its missing-glyph box).
  const TrueTypeFont& FontFor(char32_t cp) const;
  using FallbackSource = std::shared_ptr<const TrueTypeFont> (*)();
  void fallback(FallbackSource source) { fallbackSource_ = source; }

 private:
  struct Impl;
  std::string name_;
  std::unique_ptr<Impl> impl_;
  FallbackSource fallbackSource_ = nullptr;
  mutable std::shared_ptr<const TrueTypeFont> fallback_;  // from fallbackSource_ on first need
  mutable bool fallbackAsked_ = false;
};

class Fonts {
 public:
  static const Font& fixed();
  // The font named `name`; an unknown name logs a warning once and gives the default font.
  static const Font& Get(std::string_view name);
  // Adds a font read from a checked bundle (fails with a HostError when it is not a font).
  static void Register(const std::string& name, std::string bytes);
  // Forgets registered and loaded fonts (a bundle unload; tests).
  static void Clear();
};

}  // namespace ui
