// ui::Label: a widget that prints text. The font is named (font.h: "" is the default font,
// "Fixed" the fixed-advance one). The printed text wraps at the widget's width and stops at the
// line limit; its height grows with the lines. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "uikit/text_layout.h"
#include "uikit/widget.h"

namespace ui {

class Label : public Widget {
 public:
  const std::string& text() const { return text_; }
  void text(std::string value);
  const std::string& font() const { return font_; }
  void font(std::string value);
  int fontSize() const { return style_.fontSize; }
  void fontSize(int value);
  int spacingX() const { return style_.spacingX; }
  void spacingX(int value);
  int spacingY() const { return style_.spacingY; }
  void spacingY(int value);
  // 0: no limit.
  int maxLineCount() const { return style_.maxLines; }
  void maxLineCount(int value);
  // Whether markup tags are read as markup (and print nothing).
  bool supportEncoding() const { return style_.markup; }
  void supportEncoding(bool value);

  std::vector<std::string> printedLines() const { return Layout().lines; }
  engine::Vector2 printedSize() const { return Layout().size; }
  // The measuring settings of this label: its font, size, spacing, width and line limit.
  TextStyle style() const;

 private:
  TextLayout Layout() const;
  template <typename V>
  void Change(V& field, V value);

  std::string text_;
  std::string font_;
  TextStyle style_;
};

}  // namespace ui
