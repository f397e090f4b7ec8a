/*
 * Maps the engine's run-time platform to fixed texts; the package name is chosen by comparing
 * platform()'s result, so the spellings in both functions must match.
 */
#include "boot/constants.h"

#include "engine/application.h"

std::string Constants::platform() {
  switch (engine::Application::platform()) {
    case engine::RuntimePlatform::Android: return "Android";
    case engine::RuntimePlatform::IPhonePlayer: return "IOS";
    default: return "Standalone";
  }
}

std::string Constants::supportTestPackageName() {
  std::string p = platform();
  if (p == "Android") return "com.zeltravon.testdevice";
  if (p == "IOS") return "zvtestdevice";
  return {};
}
