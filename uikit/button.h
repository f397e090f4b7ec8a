// ui::Button: a control with a click list. The event system delivers a click as OnClick (also
// the message "OnClick"; tests and the headless client call OnClick directly); it runs the click list while
// the button is active and enabled, one click at a time: a click delivered while any button's
// click list runs is dropped. Main thread only.
#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "uikit/event_delegate.h"
#include "uikit/event_handler.h"

namespace ui {

class Button : public engine::MonoBehaviour, public EventHandler {
 public:
  // The button whose click list is running, else null.
  static Button* current();

  EventList onClick;

  bool isEnabled() const { return enabled(); }
  void isEnabled(bool value) { enabled(value); }

  void OnClick() override;
};

}  // namespace ui
