// Registers the UI kit's components with the engine's class registry under "ui.<Name>", with
// every property, so scene data and templates create and set them and clones keep them. Enums
// are stored by name ("Center", "EaseInOut", "PingPong"), colours as [r, g, b, a], click and
// finished lists as callback entries (event_delegate.h). Once at start-up, main thread.
#pragma once

namespace ui {

void RegisterUiKitClasses();

}  // namespace ui
