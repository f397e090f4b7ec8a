/*
 * Sends events to the Java class in two layers: UmengUtil decides by platform whether to send at
 * all, and UmengUtilAndroid makes the static Java call without checking the platform again.
 */
#include "platform/analytics/umeng_util.h"

#include "engine/application.h"
#include "platform/analytics/java_bridge.h"

namespace {

// Every platform other than IPhonePlayer counts as Android here, so the test is for "not iPhone".
bool OnAndroid() { return engine::Application::platform() != engine::RuntimePlatform::IPhonePlayer; }

engine::android::JavaClass Umeng() { return analytics::JavaClassNamed(UmengUtilAndroid::kJavaClass); }

}  // namespace

void UmengUtil::RecordPay(double sum, double coin, int source) {
  if (OnAndroid()) UmengUtilAndroid::RecordPay(sum, coin, source);
}

void UmengUtil::RecordSimpleEvent(const std::string& eventName) {
  if (OnAndroid()) UmengUtilAndroid::RecordSimpleEvent(eventName);
}

void UmengUtil::RecordSegEvent(const std::string& eventName, const Segmentation& seg) {
  if (OnAndroid()) UmengUtilAndroid::RecordSegEvent(eventName, seg);
}

void UmengUtilAndroid::RecordPay(double sum, double coin, int source) { Umeng().CallStatic("RecordPay", sum, coin, source); }

void UmengUtilAndroid::RecordSimpleEvent(const std::string& eventName) {
  Umeng().CallStatic("RecordSimpleEvent", eventName);
}

void UmengUtilAndroid::RecordSegEvent(const std::string& eventName, const Segmentation& seg) {
  // Java receives two flat strings instead of a list of pairs; {step: 3, url: /full} goes out as
  // "step|url" and "3|/full".
  JoinedSegmentation joined = JoinSegmentation(seg);
  Umeng().CallStatic("RecordSegEvent", eventName, joined.keys, joined.values);
}
