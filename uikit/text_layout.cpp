#include "uikit/text_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/utf16.h"
#include "uikit/text_markup.h"

namespace ui {
namespace {

// Advances glyph by glyph along one line.
class LineMeasure {
 public:
  // The font is held by reference, so it must outlive the measure.
  explicit LineMeasure(const TextStyle& style)
      : font_(style.font ? *style.font : Fonts::fixed()), size_(style.fontSize), spacing_(style.spacingX) {}

  // The width the line would have with `cp` added.
  double With(char32_t cp) const {
    // The first glyph of a line has no left neighbour, so neither spacing nor kerning is added.
    if (glyphs_ == 0) return font_.Advance(cp, size_);
    return width_ + spacing_ + font_.Kerning(previous_, cp, size_) + font_.Advance(cp, size_);
  }
  void Add(char32_t cp) {
    width_ = With(cp);
    previous_ = cp;
    ++glyphs_;
  }
  // previous_ keeps its old value. That does no harm, because With ignores it while the line is
  // empty and WrapText reads it only when the line holds a glyph.
  void Reset() { width_ = 0, glyphs_ = 0; }
  double width() const { return width_; }
  int glyphs() const { return glyphs_; }
  char32_t previous() const { return previous_; }

 private:
  const Font& font_;
  int size_;
  int spacing_;
  double width_ = 0;
  int glyphs_ = 0;
  char32_t previous_ = 0;
};

// How many lines the limits allow.
std::size_t AllowedLines(const TextStyle& style) {
  std::size_t allowed = style.maxLines > 0 ? static_cast<std::size_t>(style.maxLines) : std::numeric_limits<std::size_t>::max();
  if (style.maxHeight > 0) {
    const Font& font = style.font ? *style.font : Fonts::fixed();
    double step = font.LineHeight(style.fontSize) + style.spacingY;
    // n lines have only n - 1 gaps, so one extra gap is added before dividing. With a height of
    // 25, lines of 10 and spacing 3 this is 28 / 13, so two lines fit.
    double fit = step > 0 ? std::floor((style.maxHeight + style.spacingY) / step) : 1;
    // The cap keeps the conversion from floating point within range.
    allowed = std::min(allowed, fit >= 1 ? static_cast<std::size_t>(std::min(fit, 1e9)) : std::size_t{1});
  }
  return allowed;
}

}  // namespace

// The last range lies above 0xFFFF, so callers must pass decoded code points, not single UTF-16
// units.
bool IsCjk(char32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
         (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x3FFFF);
}

WrappedText WrapText(std::u16string_view text, const TextStyle& style) {
  WrappedText result;
  std::u16string& out = result.text;
  const std::size_t allowed = AllowedLines(style);
  // Room for the breaks when the whole text is wrapped; a wrap cut to a few lines (as the chat
  // label's line by line) takes only what it writes.
  const std::size_t kFewLines = 64;
  if (allowed > kFewLines) out.reserve(text.size() + text.size() / 8);
  std::size_t lines = 1;
  std::size_t lineStart = 0;                       // index in `out` where the current line starts
  std::size_t breakSpace = std::u16string::npos;  // index in `out` of the line's last breaking space
  LineMeasure line(style);

  // Measures out[from, end) as the start of a fresh line.
  auto remeasure = [&](std::size_t from) {
    line.Reset();
    for (std::size_t i = from; i < out.size();) {
      if (std::size_t tag = style.markup ? MarkupLength(out, i) : 0) {
        i += tag;
        continue;
      }
      engine::CodePoint cp = engine::CodePointAt(out, i);
      line.Add(cp.value);
      i += cp.units;
    }
  };
  // Starts a new line; false when the limit allows none.
  auto newLine = [&]() {
    if (lines >= allowed) return false;
    ++lines;
    return true;
  };

  for (std::size_t i = 0; i < text.size();) {
    if (std::size_t tag = style.markup ? MarkupLength(text, i) : 0) {
      out.append(text.substr(i, tag));
      i += tag;
      continue;
    }
    engine::CodePoint cp = engine::CodePointAt(text, i);
    std::u16string_view units = text.substr(i, cp.units);
    if (cp.value == '\n') {
      if (!newLine()) return result.fits = false, result;
      out += u'\n';
      lineStart = out.size(), breakSpace = std::u16string::npos;
      line.Reset();
      i += 1;
      continue;
    }
    bool fits = style.maxWidth <= 0 || line.glyphs() == 0 || line.With(cp.value) <= style.maxWidth;
    if (fits) {
      if (cp.value == ' ' && line.glyphs() > 0) breakSpace = out.size();
      out.append(units);
      line.Add(cp.value);
      i += cp.units;
      continue;
    }
    // The line is full: break at the latest place that allows it.
    if (!newLine()) return result.fits = false, result;
    if (cp.value == ' ') {  // the space itself is the break
      out += u'\n';
      lineStart = out.size(), breakSpace = std::u16string::npos;
      line.Reset();
      i += 1;
      continue;
    }
    bool between = IsCjk(line.previous()) && IsCjk(cp.value);
    if (!between && breakSpace != std::u16string::npos && breakSpace > lineStart) {
      out[breakSpace] = u'\n';
      lineStart = breakSpace + 1;
      remeasure(lineStart);
    } else {
      out += u'\n';
      lineStart = out.size();
      line.Reset();
    }
    breakSpace = std::u16string::npos;
    // The character is placed on the new line by the next turn of the loop.
  }
  return result;
}

engine::Vector2 PrintedSize(std::u16string_view text, const TextStyle& style) {
  if (text.empty()) return {};
  const Font& font = style.font ? *style.font : Fonts::fixed();
  LineMeasure line(style);
  double widest = 0;
  std::size_t lines = 1;
  for (std::size_t i = 0; i < text.size();) {
    if (std::size_t tag = style.markup ? MarkupLength(text, i) : 0) {
      i += tag;
      continue;
    }
    engine::CodePoint cp = engine::CodePointAt(text, i);
    i += cp.units;
    if (cp.value == '\n') {
      widest = std::max(widest, line.width());
      line.Reset();
      // A trailing line break therefore counts an empty last line in the height.
      ++lines;
      continue;
    }
    line.Add(cp.value);
  }
  widest = std::max(widest, line.width());
  double height = lines * font.LineHeight(style.fontSize) + static_cast<double>(lines - 1) * style.spacingY;
  return {widest, height};
}

TextLayout LayOutText(std::string_view text, const TextStyle& style) {
  TextLayout layout;
  if (text.empty()) return layout;
  std::u16string wrapped = WrapText(engine::Utf8ToUtf16Lossy(text), style).text;
  std::u16string_view rest = wrapped;
  while (true) {
    std::size_t nl = rest.find(u'\n');
    // Without a further break nl is npos, and substr then takes all that remains.
    std::u16string_view lineText = rest.substr(0, nl);
    layout.lines.push_back(engine::Utf16ToUtf8Lossy(style.markup ? StripMarkup(lineText) : std::u16string(lineText)));
    if (nl == std::u16string_view::npos) break;
    rest.remove_prefix(nl + 1);
  }
  layout.size = PrintedSize(wrapped, style);
  return layout;
}

}  // namespace ui
