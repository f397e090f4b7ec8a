// render::ScreenRenderer: the software renderer that draws the scene's widgets into the
// engine's frame buffer (draw_list.h says what and in which order; the screen's size is the
// device's). Install makes it the frame buffer's painter, so every picture of the screen
// (FrameBuffer::Refresh; the screen capture's ReadPixels calls it) first brings the buffer up
// to date: it draws only when something changed since the last picture (the draw list differs,
// or a widget's changed mark is set) and clears the marks of what it drew. Nothing is drawn,
// or walked, while nobody asks for a picture. Main thread only.
#pragma once

namespace render {

class ScreenRenderer {
 public:
  static void Install();
  static void Uninstall();
  // Brings the frame buffer up to date; true when it drew.
  static bool Paint();
  // How many pictures were drawn (not the ones found unchanged).
  static int drawCount();
};

}  // namespace render
