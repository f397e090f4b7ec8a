#include "uikit/button.h"

namespace ui {
namespace {

struct Click {
  bool running = false;
  engine::Ref<Button> button;
};

Click& Current() {
  static Click click;
  return click;
}

}  // namespace

Button* Button::current() { return Current().button.get(); }

void Button::OnClick() {
  Click& click = Current();
  if (click.running || !isActiveAndEnabled()) return;
  click = {true, this};
  EventDelegate::Execute(onClick);  // the list outlives this button if a callback destroys it
  click = {};
}

}  // namespace ui
