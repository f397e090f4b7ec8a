// ui::InputField: the kit's plain text entry. Its value shows in a label; while it is the event
// camera's selected object it takes the characters typed each frame (backspace deletes the last
// code point, other control characters are skipped) up to the character limit, counted in
// UTF-16 units without splitting a pair, and a submit key of the camera submits. onChange runs
// when the value changes, onSubmit on submit; `current` is the field whose lists run.
// Main thread only.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "uikit/event_delegate.h"
#include "uikit/event_handler.h"

namespace ui {

class Label;

class InputField : public engine::MonoBehaviour, public EventHandler {
 public:
  static InputField* current();

  engine::Ref<Label> label;
  int characterLimit = 0;  // 0 or less: no limit
  EventList onChange;
  EventList onSubmit;

  const std::string& value() const { return value_; }
  // Cut at the limit; runs onChange when the value changes.
  void value(std::string text);
  bool isSelected() const;
  void isSelected(bool value);
  void Submit();

  void OnKey(engine::KeyCode key) override;
  void Update() override;

 private:
  void Run(EventList& list);
  std::string value_;
};

}  // namespace ui
