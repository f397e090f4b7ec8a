// Fuzzes font files as a bundle or the built-in resources give them: any bytes are registered as
// a font (a refusal is a HostError), then a few strings are measured and wrapped in it and their
// glyphs rasterised at small, middling and bounded sizes, the way a label is drawn. Nothing may
// crash, hang or read outside the file (ASan watches). Seeds: fuzz/make_font_seeds.py.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/error.h"
#include "engine/time.h"
#include "engine/world.h"
#include "render/glyphs.h"
#include "uikit/font.h"
#include "uikit/text_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool world = [] {
    engine::World::Reset(std::make_unique<engine::VirtualClock>());
    return true;
  }();
  (void)world;
  try {
    ui::Fonts::Register("Fuzz", std::string(reinterpret_cast<const char*>(data), size));
  } catch (const engine::HostError&) {
    return 0;
  }
  const ui::Font& font = ui::Fonts::Get("Fuzz");
  for (const char16_t* text : {u"AV To, Wa. fi", u"你好 éß ω", u"\U0001F600 \uFFFD\u0000x"}) {
    ui::TextStyle style{.fontSize = 20, .maxWidth = 120, .font = &font};
    ui::WrappedText wrapped = ui::WrapText(text, style);
    (void)ui::PrintedSize(wrapped.text, style);
  }
  const int sizes[] = {1, 13, 64, render::Glyphs::kMaxSide};
  for (int s : sizes) {
    (void)render::Glyphs::Ascent(font, s);
    for (char32_t cp : {U'A', U'a', U'V', U'g', U' ', U'\u540D', U'\U0001F600', U'\0'}) (void)render::Glyphs::Get(font, s, cp);
  }
  // Glyph indices the character map may never reach: the first few in the file.
  const auto& face = *dynamic_cast<const ui::TrueTypeFont&>(font).face();
  for (unsigned glyph = 0; glyph < 8 && glyph < static_cast<unsigned>(face.glyphCount()); ++glyph) {
    (void)face.AdvanceUnits(glyph);
    (void)face.KerningUnits(glyph, glyph + 1);
    (void)face.Rasterise(glyph, 48);
  }
  return 0;
}
