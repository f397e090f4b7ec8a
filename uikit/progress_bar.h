// ui::ProgressBar: a value 0..1 shown by a foreground widget over a background one (a sprite's
// fill amount, or the foreground's length along the bar) and an optional thumb placed at the
// value along the background. `numberOfSteps` above 1 snaps the value to that many steps.
// Changing the value runs `onChange` (current() is the bar meanwhile). ui::Slider is a bar the
// pointer sets by pressing or dragging on it; ui::ScrollBar shows a scroll view's position with a
// foreground `barSize` long. Main thread only.
#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "engine/transform.h"
#include "uikit/event_delegate.h"
#include "uikit/event_handler.h"
#include "uikit/widget.h"

namespace ui {

class ProgressBar : public engine::MonoBehaviour {
 public:
  enum class FillDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  // The bar whose onChange is running, else null.
  static ProgressBar* current();

  engine::Ref<Widget> foregroundWidget;
  engine::Ref<Widget> backgroundWidget;
  engine::Ref<engine::Transform> thumb;
  FillDirection fillDirection = FillDirection::LeftToRight;
  int numberOfSteps = 0;
  EventList onChange;

  // Snapped to the steps.
  double value() const;
  // Clamped to 0..1; shows it and runs onChange when the (snapped) value changes.
  void value(double v);
  bool isHorizontal() const;
  bool isInverted() const;
  // Shows the value now.
  void ForceUpdate() { Apply(); }
  void Start() override { Apply(); }

 protected:
  // The value's share along the bar from its start (inverted bars count from the other end).
  double Along() const { return isInverted() ? 1 - value() : value(); }
  // The value a world point on the background stands for (the value when there is none).
  double ValueAt(const engine::Vector3& world) const;
  virtual void Apply();

 private:
  double raw_ = 1;
};

class Slider : public ProgressBar, public EventHandler {
 public:
  // The point the pointer last hit sets the value.
  void OnPress(bool pressed) override;
  void OnDrag(engine::Vector2 delta) override;
};

class ScrollBar : public ProgressBar {
 public:
  // The foreground's share of the bar's length, 0..1.
  double barSize() const { return barSize_; }
  void barSize(double value);

 protected:
  void Apply() override;

 private:
  double barSize_ = 1;
};

const char* FillDirectionName(ProgressBar::FillDirection direction);
// Fails with a HostError listing the names.
ProgressBar::FillDirection ParseFillDirection(std::string_view name);

}  // namespace ui
