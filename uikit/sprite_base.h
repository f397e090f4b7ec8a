// ui::SpriteBase: the base of the widgets that show a picture (an atlas sprite, a texture): they
// can size themselves to it. Main thread only.
#pragma once

#include "uikit/widget.h"

namespace ui {

class SpriteBase : public Widget {
 public:
  // Sizes the widget to what it shows; nothing when it shows nothing.
  virtual void MakePixelPerfect() = 0;
};

}  // namespace ui
