/*
 * Draws a label's text and works out where that text lies. The text is wrapped and split into
 * lines, the block is placed in the item's rectangle by the pivot, and a pen then moves along each
 * line, drawing glyphs and obeying colour tags. Layout is measured in the label's units at its own
 * font size and scaled to pixels only when something is placed; the glyph pictures are made at the
 * scaled size.
 */
#include "render/label_drawing.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/utf16.h"
#include "render/glyphs.h"
#include "uikit/text_layout.h"
#include "uikit/text_markup.h"

namespace render {
namespace {

// Expects a hex digit, which the caller has checked. Setting bit 0x20 turns capitals into small
// letters, so F and f both give 15.
int Hex(char16_t c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

// The colour a colour tag sets, or none for the other tags (MarkupLength has checked the form).
std::optional<engine::Color> TagColour(std::u16string_view inner, const engine::Color& current) {
  if (inner.size() != 6 && inner.size() != 8) return std::nullopt;
  for (char16_t c : inner)
    if (!((c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'))) return std::nullopt;
  auto byte = [&](std::size_t at) { return (Hex(inner[at]) * 16 + Hex(inner[at + 1])) / 255.0; };
  // The six-digit form keeps the alpha in force. Two digits such as 80 give 128 / 255, about
  // 0.502.
  return engine::Color{byte(0), byte(2), byte(4), inner.size() == 8 ? byte(6) : current.a};
}

// The colour in force while drawing: the widget's, then what the tags push and pop.
class Colours {
 public:
  // The bottom entry has alpha 1 because the widget's alpha is kept apart and multiplied in by
  // tint(); storing it here as well would apply it twice. This entry is never popped, so the stack
  // always has a current colour.
  explicit Colours(const engine::Color& base, double alpha) : alpha_(alpha), stack_{{base.r, base.g, base.b, 1}} {}

  // Reads a tag; true when it changed the colour.
  bool Tag(std::u16string_view inner) {
    if (inner == u"-") {
      if (stack_.size() == 1) return false;
      stack_.pop_back();
      return true;
    }
    auto colour = TagColour(inner, stack_.back());
    if (colour) stack_.push_back(*colour);
    return colour.has_value();
  }
  // A tag's alpha replaces that of the tag around it but is still scaled by the widget's: 0.5 with
  // a tag of 80 gives about 0.25.
  Tint tint() const { return Tint(stack_.back(), alpha_ * stack_.back().a); }

 private:
  double alpha_;
  std::vector<engine::Color> stack_;
};

// The lines are views into the wrapped string, good only while that string stays in place
// unchanged.
struct Lines {
  std::u16string wrapped;
  std::vector<std::u16string_view> lines;
};

Lines Wrap(const ui::Label& label, const ui::TextStyle& style) {
  Lines out;
  out.wrapped = ui::WrapText(engine::Utf8ToUtf16Lossy(label.text()), style).text;
  std::u16string_view rest = out.wrapped;
  for (;;) {
    std::size_t nl = rest.find(u'\n');
    // The newline itself is left out. Empty lines are kept, as they take up height, and an empty
    // text gives one empty line.
    out.lines.push_back(rest.substr(0, nl));
    if (nl == std::u16string_view::npos) break;
    rest.remove_prefix(nl + 1);
  }
  return out;
}

// Pixels per unit of the label, across and down.
double ScaleX(const DrawItem& item, const ui::Label& label) { return item.rect.width() / std::max(label.width(), 1); }
// The lower bound of 1 avoids a division by zero for a label without a size. A label 40 units high
// shown over 60 pixels gives 1.5.
double ScaleY(const DrawItem& item, const ui::Label& label) { return item.rect.height() / std::max(label.height(), 1); }

}  // namespace

PixelRect PrintedRect(const DrawItem& item, const ui::Label& label) {
  ui::TextStyle style = label.style();
  engine::Vector2 size = ui::PrintedSize(Wrap(label, style).wrapped, style);
  engine::Vector2 pivot = label.pivotOffset();
  const PixelRect& r = item.rect;
  double w = size.x * ScaleX(item, label), h = size.y * ScaleY(item, label);
  // The pivot shares out the spare room: 80 pixels of text in a width of 200 at pivot 0.5 start 60
  // pixels in. The vertical pivot runs upwards while pixels run down, hence 1 - pivot.y, so a
  // pivot of 1 puts the block at the top.
  double left = r.left + (r.width() - w) * pivot.x, top = r.top + (r.height() - h) * (1 - pivot.y);
  return {left, top, left + w, top + h};
}

void DrawLabel(Canvas& canvas, const DrawItem& item, const ui::Label& label) {
  ui::TextStyle style = label.style();
  const ui::Font& font = *style.font;
  const double kx = ScaleX(item, label), ky = ScaleY(item, label);
  // The cap keeps the rounded size within an int, and the floor of 1 keeps very small text from
  // asking for size 0.
  const int glyphSize = std::max(1, static_cast<int>(std::lround(std::min(style.fontSize * ky, 1e6))));
  const bool markup = style.markup;
  Lines text = Wrap(label, style);
  const PixelRect block = PrintedRect(item, label);
  const double lineStep = (font.LineHeight(style.fontSize) + style.spacingY) * ky;
  const double ascent = Glyphs::Ascent(font, style.fontSize) * ky;
  const double pivotX = label.pivotOffset().x;

  // Declared outside the line loop, so a colour opened on one line carries on into the next until
  // it is popped.
  Colours colours(item.colour, item.colour.a);
  Tint tint = colours.tint();
  double lineTop = block.top;
  for (std::u16string_view line : text.lines) {
    double lineWidth = ui::PrintedSize(line, style).x * kx;
    double left = item.rect.left + (item.rect.width() - lineWidth) * pivotX;
    // Clamped before rounding so that the value fits an int, with room left to add the glyph's
    // offset and size.
    int baseline = static_cast<int>(std::lround(std::clamp(lineTop + ascent, -1e9, 1e9)));
    double pen = 0;  // in units, as the kit measures a line
    char32_t previous = 0;
    bool first = true;
    for (std::size_t i = 0; i < line.size();) {
      if (std::size_t tag = markup ? ui::MarkupLength(line, i) : 0) {
        // The tag's length includes both brackets: [ff0000] is 8 long and its inner text 6. The
        // tint is rebuilt only when the colour changed, since building it fills whole tables. The
        // pen and the previous glyph stay as they are, so kerning works across a tag.
        if (colours.Tag(line.substr(i + 1, tag - 2))) tint = colours.tint();
        i += tag;
        continue;
      }
      engine::CodePoint cp = engine::CodePointAt(line, i);
      i += cp.units;
      // Spacing and kerning go between two glyphs, so the first one on a line gets neither.
      if (!first) pen += style.spacingX + font.Kerning(previous, cp.value, style.fontSize);
      // The reference holds only until the next Get, so the glyph is drawn before the loop goes
      // on.
      const ui::GlyphCoverage& g = Glyphs::Get(font, glyphSize, cp.value);
      if (!g.pixels.empty()) {
        // Each position is rounded from the exact pen, so rounding errors do not add up along the
        // line.
        int x = static_cast<int>(std::lround(std::clamp(left + pen * kx, -1e9, 1e9)));
        if (g.colour) DrawColour(canvas, item.clip, x + g.left, baseline + g.top, g.pixels.data(), g.width, g.height, tint);
        else DrawCoverage(canvas, item.clip, x + g.left, baseline + g.top, g.pixels.data(), g.width, g.height, tint);
      }
      // Moves on even when the glyph had no picture, so spaces and glyphs too large to draw keep
      // their room.
      pen += font.Advance(cp.value, style.fontSize);
      previous = cp.value;
      first = false;
    }
    lineTop += lineStep;
  }
}

}  // namespace render
