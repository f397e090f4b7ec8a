// ui::TypewriterEffect: types out the text of the label on its object, `charsPerSecond`
// characters a second of unscaled time (a markup tag, with encoding on, appears whole; a
// surrogate pair appears as one character). Setting the label's text from elsewhere starts
// typing that text. Finish shows the rest at once; either way `onFinished` runs once per text.
// Main thread only.
#pragma once

#include <string>

#include "engine/component.h"
#include "uikit/event_delegate.h"

namespace ui {

class TypewriterEffect : public engine::MonoBehaviour {
 public:
  int charsPerSecond = 20;
  EventList onFinished;

  // Still typing (also before the first frame has taken the label's text).
  bool isActive() const { return active_; }
  // Shows the whole text now and runs onFinished (nothing when not typing).
  void Finish();
  // Types the label's current full text again from its start.
  void ResetToBeginning();

  void OnEnable() override;
  void Update() override;

 private:
  // Takes the label's text when something other than this effect set it.
  void CaptureText();
  void Show(std::size_t units);

  std::u16string full_;
  std::string shown_;  // what this effect last gave the label
  std::size_t offset_ = 0;
  double nextCharTime_ = 0;
  bool active_ = true;
  bool captured_ = false;
};

}  // namespace ui
