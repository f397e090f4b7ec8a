// Text measuring for labels with the fixed-advance font: every glyph (one Unicode code point)
// advances half the font size, spacing X apart; a line is one font size high, spacing Y apart.
// Lines break at "\n" and, when a width is given, between words (inside a word that is wider
// than the width on its own). The kit's markup ([rrggbb], [rrggbbaa], [-], [b] [i] [u] [s]
// [sub] [sup] [c] [url=…] and their closing tags) prints nothing. Main thread or any: pure.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/vector.h"

namespace ui {

struct TextStyle {
  int fontSize = 16;
  int spacingX = 0;
  int spacingY = 0;
  int maxWidth = 0;    // 0: lines never wrap
  int maxLines = 0;    // 0: no limit
  bool markup = true;  // markup tags print nothing
};

struct TextLayout {
  std::vector<std::string> lines;  // as printed: markup removed, wrapped, cut at the limit
  engine::Vector2 size;            // width of the widest line, height of all lines
};

TextLayout LayOutText(std::string_view text, const TextStyle& style);
// The text without its markup tags; anything in brackets that is not a tag stays.
std::string StripMarkup(std::string_view text);

}  // namespace ui
