// ExcuteDelay: runs one action after a delay of game time (scaled by the time scale), in a
// scene object of its own named after the action. Each frame the delay shrinks by the frame's
// game time; on the frame it reaches 0 or less the component disables itself, its object is
// destroyed at the end of that frame, and the action runs (once, even if it throws). So a delay
// of 0 runs in the next frame, never inside Delay, and a time scale of 0 holds every delay.
// Equal names do not replace one another. A delay that is not a finite number of seconds
// (NaN or -inf would run at once, +inf never) is refused with a HostError. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/component.h"
#include "engine/object.h"

class ExcuteDelay : public engine::MonoBehaviour {
 public:
  using EndAction = std::function<void()>;

  std::string actionName;
  EndAction endAction;
  double delay = 0;  // game seconds still to wait

  // Kept for the scripts that read it; delays are never looked up by name, so it stays empty.
  static std::map<std::string, engine::Ref<ExcuteDelay>> dict;

  // A new scene object named `actionName` holding an ExcuteDelay with the action and delay.
  static ExcuteDelay* Delay(std::string actionName, EndAction endAction, double delay);
  // `delay` as scripts write it: checked like Delay's.
  static double delaySeconds(const ExcuteDelay& self) { return self.delay; }
  static void delaySeconds(ExcuteDelay& self, double seconds);

  void Update() override;
};
