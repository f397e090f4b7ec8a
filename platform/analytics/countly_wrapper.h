// CountlyWrapper: analytics events through the app's Java class
// com.zeltravon.orbelline.countly.CountlyUtil (CountlyWrapperAndroid). A single-instance
// component: the first one created starts Countly with the player's uuid and survives scene
// loads. Lua's event operations are gated by isFullEnabled; the boot's step and failure reports
// (RecordStepEvent) are not, and never stop the boot: a Java error there is logged. On iPhone
// (the engine's platform at the time of the call) nothing is sent. Main thread only.
#pragma once

#include <string>

#include "engine/persistent_component.h"
#include "platform/analytics/segmentation.h"

class CountlyWrapper : public engine::SingleInstance<CountlyWrapper> {
 public:
  static inline bool isFullEnabled = true;
  static inline bool isEditorEnabled = false;  // no effect

  static void Init();
  static void RecordSimpleEvent(const std::string& eventName);
  static void RecordSumEvent(const std::string& eventName, double sum);
  static void RecordSegEvent(const std::string& eventName, const Segmentation& seg);
  static void RecordSegSumEvent(const std::string& eventName, const Segmentation& seg, double sum);
  static void OnPause() {}
  static void OnResume() {}
  static void SetDebugMode(bool) {}

  // The boot's reports ("loadstep", "httpfail"): sent whatever isFullEnabled says; errors logged.
  static void RecordStepEvent(const std::string& eventName, const Segmentation& seg);

 protected:
  void OnFirstAwake() override;
};

class CountlyWrapperAndroid {
 public:
  static constexpr const char* kJavaClass = "com.zeltravon.orbelline.countly.CountlyUtil";
  static void Init(const std::string& uuid);
  static void RecordSimpleEvent(const std::string& eventName);
  static void RecordSumEvent(const std::string& eventName, double sum);
  // Ungated; errors reach the caller.
  static void RecordSegEvent(const std::string& eventName, const Segmentation& seg);
  static void RecordSegSumEvent(const std::string& eventName, const Segmentation& seg, double sum);
};
