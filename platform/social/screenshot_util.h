// ScreenshotUtil: a screenshot to a file. Capture makes a scene object "<name>_capture" whose
// routine waits for the end of the frame, reads the whole screen into a texture, writes it as
// PNG to "<persistent data folder>/<name>.png" (atomically, replacing an earlier file), logs
// "<path> Saved", calls endCallback(path) and removes its object. The name comes from the
// scripts, so it must be one plain file name; a failed write is logged and reported to nobody.
// Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/component.h"
#include "engine/routine.h"

class ScreenshotUtil : public engine::MonoBehaviour {
 public:
  using Action = std::function<void(const std::string&)>;

  std::string name = "default";
  Action endCallback;

  // Fails with a HostError when `name` is empty or holds "/", "\", ".." or a NUL.
  static void Capture(const std::string& name, Action endCallback);

 private:
  engine::Routine CaptureRoutine();
};
