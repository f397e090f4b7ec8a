// GUILogger: shows one text on screen for Lua scripts. Log replaces the shown text (it does
// not append), creating the "GUILogger" scene object on first use or after it was cleared.
// Each GUI frame it draws a "Clear" button, which destroys the object, and the text below it.
// Main thread only.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/object.h"

namespace NetEngine {

class GUILogger : public engine::MonoBehaviour {
 public:
  static void Log(const std::string& text);

  void OnGUI() override;

  static engine::Ref<GUILogger> INSTANCE;
  std::string text;
};

}  // namespace NetEngine
