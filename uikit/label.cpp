/*
 * Keeps the text and its measuring settings, and lays the text out afresh on each query. The
 * setters share one helper that marks the widget as changed only when the stored value really
 * differs.
 */
#include "uikit/label.h"

#include <algorithm>

namespace ui {

template <typename V>
void Label::Change(V& field, V value) {
  if (field == value) return;
  field = std::move(value);
  MarkAsChanged();
}

void Label::text(std::string value) { Change(text_, std::move(value)); }
void Label::font(std::string value) { Change(font_, std::move(value)); }
// Clamped before the comparison, so setting 0 on a size of 1 counts as no change.
void Label::fontSize(int value) { Change(style_.fontSize, std::max(value, 1)); }
void Label::spacingX(int value) { Change(style_.spacingX, value); }
void Label::spacingY(int value) { Change(style_.spacingY, value); }
void Label::maxLineCount(int value) { Change(style_.maxLines, std::max(value, 0)); }
void Label::supportEncoding(bool value) { Change(style_.markup, value); }

TextStyle Label::style() const {
  TextStyle style = style_;
  // Width and font are filled in per call, so a resized widget needs no update of the stored
  // style.
  style.maxWidth = width();
  style.font = &Fonts::Get(font_);
  return style;
}

TextLayout Label::Layout() const { return LayOutText(text_, style()); }

}  // namespace ui
