// AppsflyerUtil: attribution events through the app's Java class
// com.zeltravon.orbelline.appsflyer.AppsflyerUtil (AppsflyerUtilAndroid), activity first. A
// single-instance component: the first one created runs Init and survives scene loads. On
// iPhone (the engine's platform at the time of the call) the operations do nothing. Errors of
// the Java side reach the caller, except in the component's own start-up (logged).
// Main thread only.
#pragma once

#include <string>

#include "engine/persistent_component.h"

class AppsflyerUtil : public engine::SingleInstance<AppsflyerUtil> {
 public:
  // Reads the player's uuid only; no Java call.
  static void Init();
  static void Purchase(double sum, const std::string& sku);
  static void UploadUser(const std::string& name, const std::string& email, const std::string& phone);
  static void Common(const std::string& eventName);
  static void AdWatched() {}
  static void TutorialComplete(int) {}
  static void MissionComplete(int) {}
  static void LevelUp(int) {}

 protected:
  void OnFirstAwake() override;
};

class AppsflyerUtilAndroid {
 public:
  static constexpr const char* kJavaClass = "com.zeltravon.orbelline.appsflyer.AppsflyerUtil";
  static void Purchase(double sum, const std::string& sku);
  static void UploadUser(const std::string& name, const std::string& email, const std::string& phone);
  static void Common(const std::string& eventName);
};
