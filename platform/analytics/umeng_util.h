// UmengUtil: analytics events through the app's Java class com.zeltravon.orbelline.umeng.UmengUtil
// (UmengUtilAndroid). On iPhone (the engine's platform at the time of the call) nothing is sent.
// Errors of the Java side reach the caller. Main thread only.
#pragma once

#include <string>

#include "platform/analytics/segmentation.h"

class UmengUtil {
 public:
  static void RecordPay(double sum, double coin, int source);
  static void RecordSimpleEvent(const std::string& eventName);
  static void RecordSegEvent(const std::string& eventName, const Segmentation& seg);
};

class UmengUtilAndroid {
 public:
  static constexpr const char* kJavaClass = "com.zeltravon.orbelline.umeng.UmengUtil";
  static void RecordPay(double sum, double coin, int source);
  static void RecordSimpleEvent(const std::string& eventName);
  static void RecordSegEvent(const std::string& eventName, const Segmentation& seg);
};
