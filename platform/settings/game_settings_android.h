// GameSettingsAndroid: one operation per static method of the app's Java utility class
// com.zeltravon.orbelline.SystemUtil, each passing AndroidSystem's current activity where the
// Java method takes one. The class handle is made on first use and kept for the process (made
// anew for a newly installed runtime). Errors of the Java side reach the caller unchanged. Meant for the main thread.
#pragma once

#include <string>

#include "engine/android/java_class.h"

class GameSettingsAndroid {
 public:
  static constexpr const char* kSystemUtilClass = "com.zeltravon.orbelline.SystemUtil";

  static std::string Channel();
  static bool isPackageInstalled(const std::string& packageName);
  static std::string getCountry();
  static std::string getAndroidID();
  static std::string getApplicationMetaData(const std::string& name);
  static std::string getCarrierName();
  static void setWakeLock(bool isEnabled);

 private:
  // _mainClazz.
  static engine::android::JavaClass mainClazz();
};
