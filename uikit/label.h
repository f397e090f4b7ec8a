// ui::Label: a widget that prints text. The font is named (fonts come from the resources);
// every font measures with the fixed-advance font of text_layout.h for now. The printed text
// wraps at the widget's width and stops at the line limit. Main thread only.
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

 private:
  TextLayout Layout() const;
  template <typename V>
  void Change(V& field, V value);

  std::string text_;
  std::string font_;
  TextStyle style_;
};

}  // namespace ui
