// GameSettings: the facade through which Lua and the host read facts about the device and the
// installed app, and reach a few app-wide controls. Facts the engine lacks come from the app's
// Java side through GameSettingsAndroid; it is called without testing the platform, so those
// members need the Java side (the in-process fakes off the phone). Main thread only.
#pragma once

#include <string>

class GameSettings {
 public:
  // Reported in versionInfoData; Lua may change it.
  static inline std::string packageName = "com.zeltravon.orbelline.quick";

  // The device description the boot request posts: a new compact JSON object each call, with
  // fourteen string members in a fixed order (packageName … accountType). Reading it may store
  // the default language (see language).
  static std::string versionInfoData();

  static std::string versionName();
  // The preference "Language"; when it is missing (read as "none") "2" is stored and returned.
  static std::string language();
  static std::string country();
  static std::string deviceModel();
  static std::string deviceName();
  // Screen width "*" height in pixels, e.g. "1280*720".
  static std::string resolution();
  static std::string carrierName();
  // "Android", "IOS" or "Standalone".
  static std::string platform();
  static std::string operatingSystem();
  // Megabytes, as decimal text.
  static std::string systemMemorySize();
  static std::string Channel();
  static void LoadScene(const std::string& sceneName);
  static std::string bundleIdentifier();
  static std::string systemLanguage();
  static int targetFrameRate();
  static void targetFrameRate(int value);
  static void OpenURL(const std::string& url);
  static void ToRate() {}
  static void QuitGame();
  static std::string deviceIP() { return {}; }
  static bool isAppInstalled(const std::string& packageName);
  static std::string getIDFA();
  static std::string getApplicationMetaData(const std::string& name);
  static void SetWakeLock(bool isEnabled);
};
