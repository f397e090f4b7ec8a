// Text measuring and wrapping for labels, in UTF-16 units. A line's width is the sum of its
// glyphs' advances, the font's kerning between neighbours and spacing X between glyphs; a line
// is the font's line height high, spacing Y apart. Wrapping breaks at "\n", at the last breaking
// space of a line that runs out of width, between any two CJK characters, and inside a word too
// wide for a line of its own; every line takes at least one code point, and a surrogate pair is
// never split. Markup (text_markup.h) prints nothing when `markup` is on, is never broken and is
// not carried across lines. Pure functions, main thread (the fonts' caches).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/vector.h"
#include "uikit/font.h"

namespace ui {

struct TextStyle {
  int fontSize = 16;
  int spacingX = 0;
  int spacingY = 0;
  int maxWidth = 0;    // 0: lines never wrap
  int maxHeight = 0;   // 0: no limit; else as many lines as fit (at least one)
  int maxLines = 0;    // 0: no limit
  bool markup = true;  // markup tags print nothing
  const Font* font = nullptr;  // null: the fixed-advance font
};

struct WrappedText {
  // The text with line breaks: a breaking space becomes "\n" (so counts stay the same), other
  // breaks insert "\n". Cut where the line or height limit runs out: the last
  // line ends where its width runs out.
  std::u16string text;
  bool fits = true;  // false when the limit cut the text
};

WrappedText WrapText(std::u16string_view text, const TextStyle& style);
// Width of the widest "\n"-separated line and the height of all lines (0 × 0 when empty).
engine::Vector2 PrintedSize(std::u16string_view text, const TextStyle& style);
// Whether a break may fall between two neighbouring characters of these code points.
bool IsCjk(char32_t cp);

struct TextLayout {
  std::vector<std::string> lines;  // as printed: markup removed, wrapped, cut at the limit
  engine::Vector2 size;            // width of the widest line, height of all lines
};

// UTF-8 in and out (malformed bytes read as U+FFFD).
TextLayout LayOutText(std::string_view text, const TextStyle& style);

}  // namespace ui
