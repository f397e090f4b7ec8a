// Constants: a few fixed values of the build. The platform text follows the engine's run-time
// platform setting, so one build can take every platform's branch. Main thread only.
#pragma once

#include <string>

class Constants {
 public:
  // "Android", "IOS", or "Standalone" on other platforms.
  static std::string platform();
  // The package of the test-device app: "com.zeltravon.testdevice" on Android, "zvtestdevice" on
  // iOS, empty elsewhere. For Lua.
  static std::string supportTestPackageName();
  // For Lua; the host never reads it.
  static inline int swtichingServerID = 0;
};
