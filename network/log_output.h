// LogOutput: writes a text file for Lua scripts, next to the application's data folder
// (Application::dataPath() + "/../" + fileName). The file's whole content is replaced.
// Main thread only.
#pragma once

#include <string>

#include "engine/component.h"

namespace NetEngine {

class LogOutput : public engine::MonoBehaviour {
 public:
  // Fails with a HostError naming the path when the file cannot be written.
  static void Log(const std::string& text, const std::string& fileName);
};

}  // namespace NetEngine
