// ui::ButtonColor: tints a target widget by the state of the control on its object: `hover`
// while the pointer is over it, `pressed` while pressed, `disabledColor` while disabled, and the
// widget's own colour (taken when it first runs) otherwise. Main thread only.
#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "engine/vector.h"
#include "uikit/event_handler.h"
#include "uikit/widget.h"

namespace ui {

class ButtonColor : public engine::MonoBehaviour, public EventHandler {
 public:
  engine::Ref<Widget> tweenTarget;
  engine::Color hover{0.88, 0.78, 0.59, 1};
  engine::Color pressed{0.72, 0.64, 0.47, 1};
  engine::Color disabledColor{0.5, 0.5, 0.5, 1};

  const engine::Color& defaultColor() const { return default_; }
  void defaultColor(const engine::Color& value) { default_ = value; }
  bool isEnabled() const { return enabled(); }
  void isEnabled(bool value);

  void Start() override;
  void OnDisable() override;
  void OnEnable() override;
  void OnHover(bool over) override;
  void OnPress(bool down) override;

 private:
  void Show(const engine::Color& c);
  engine::Color default_;
  bool taken_ = false;
  bool over_ = false;
};

}  // namespace ui
