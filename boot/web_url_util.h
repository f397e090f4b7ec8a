// WebURLUtil: every server URL of the client, built from a base URL chosen by build mode
// (GameBuildSettings) and platform (Constants), or from the override `specialServerURL` that
// the server itself, the test-server buttons or Lua set. The six base URLs and the fixed-address
// base of serverIPURL are settings whose defaults live in the built-in resource
// "Build/serverURLs" (a JSON object keyed by the field names below), so a build or the demo
// points them at its own servers without recompiling; Lua may still overwrite every field.
// Every base URL ends with "/". Main thread only (the mode comes from a scene object): a worker
// thread that needs an endpoint posts to the main thread for it.
#pragma once

#include <string>

class WebURLUtil {
 public:
  static constexpr const char* kSettingsResource = "Build/serverURLs";

  // Taken instead of the mode's base when longer than 6 characters.
  static inline std::string specialServerURL;
  static inline std::string serverURLIOSDev;
  static inline std::string serverURLIOSAlpha;
  static inline std::string serverURLIOSDis;
  static inline std::string serverURLAndroidDev;
  static inline std::string serverURLAndroidAlpha;
  static inline std::string serverURLAndroidDis;
  // The fixed address that serverIPURL is built on.
  static inline std::string serverIPBaseURL;

  // Fills each setting that is still empty from "Build/serverURLs" (a value set before, by Lua
  // or the app, is kept). Runs by itself when the first URL is built. A missing or malformed
  // resource is logged as an error naming it; the settings it lacks stay empty.
  static void LoadSettings();
  // Empties every setting and the override; the next URL built reads "Build/serverURLs" again
  // (for a new resources folder).
  static void ResetSettings();

  static std::string platform();
  // specialServerURL when longer than 6 characters (a "/" appended and stored back when it
  // lacks one), else the base of the build mode; empty for an unknown mode.
  static std::string serverURLAndroid();
  static std::string serverURLIOS();
  // The platform's: serverURLAndroid on Android, serverURLIOS on iOS and on the desktop (whose
  // full-info path is the iOS one).
  static std::string serverURL();
  // The platform's base of that mode (the iOS one on the desktop), ignoring specialServerURL.
  static std::string serverURLDev();
  static std::string serverURLAlpha();
  static std::string serverURLDis();

  // Endpoints: serverURL followed by a fixed path.
  static std::string serverFullInfoURL();  // "androidFullInfo" on Android, "serverFullInfo" elsewhere
  static std::string serverStateURL();
  static std::string appVersionURL();
  static std::string serverInfoURL();
  static std::string assetManifestURL();
  static std::string luaManifestURL();
  static std::string exceptionReportURL();
  // The full-info endpoint on serverIPBaseURL, whatever serverURL is.
  static std::string serverIPURL();

  static void OpenURL(const std::string& url);

 private:
  static std::string FullInfoPath();
  static void EnsureSettings();
  static inline bool settingsLoaded_ = false;
};
