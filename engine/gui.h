// engine::GUI: the immediate-mode on-screen GUI. During OnGUI, components call Button and
// Label; each call is recorded for the current frame (tests read `controls()`), and Button
// answers whether it was clicked this frame. Clicks are injected at a screen point and are
// delivered in the next GUI frame to the first button drawn under that point.
// The frame loop calls BeginFrame just before its OnGUI phase. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/vector.h"

namespace engine {

class GUI {
 public:
  enum class Kind { Button, Label };
  struct Control {
    Kind kind;
    Rect rect;
    std::string text;
    bool operator==(const Control&) const = default;
  };

  // Draws a button; true when an injected click of this frame lands in `rect` (one click
  // presses one button).
  static bool Button(const Rect& rect, const std::string& text);
  static void Label(const Rect& rect, const std::string& text);

  // Starts a GUI frame: forgets the controls drawn in the last one and arms the clicks
  // injected since.
  static void BeginFrame();
  // The controls drawn since the last BeginFrame, in drawing order.
  static const std::vector<Control>& controls();

  // Queues a click at the screen point (x, y) for the next GUI frame.
  static void InjectClick(double x, double y);
};

}  // namespace engine
