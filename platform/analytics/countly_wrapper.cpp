/*
 * Sends analytics events to static methods of a Java class. Ordinary events pass through
 * Sending(), which needs both isFullEnabled and a platform other than iPhone; RecordStepEvent
 * checks only the platform and guards against errors. Events with a segmentation are flattened by
 * JoinSegmentation into two strings before the Java call.
 */
#include "platform/analytics/countly_wrapper.h"

#include "engine/application.h"
#include "platform/analytics/java_bridge.h"
#include "platform/identity/player_util.h"
#include "platform/settings/android_system.h"

namespace {

bool OnAndroid() { return engine::Application::platform() != engine::RuntimePlatform::IPhonePlayer; }
// Read again for every event, so a change of isFullEnabled takes effect from the next one. Init
// does not use it: Countly is started even while events are switched off.
bool Sending() { return CountlyWrapper::isFullEnabled && OnAndroid(); }

engine::android::JavaClass Countly() { return analytics::JavaClassNamed(CountlyWrapperAndroid::kJavaClass); }

}  // namespace

void CountlyWrapper::Init() {
  if (OnAndroid()) CountlyWrapperAndroid::Init(PlayerUtil::uuid());
}

// Only this start-up is guarded; a direct call of Init lets its errors through.
void CountlyWrapper::OnFirstAwake() { analytics::CallForBoot("CountlyWrapper.Init", &CountlyWrapper::Init); }

void CountlyWrapper::RecordSimpleEvent(const std::string& eventName) {
  if (Sending()) CountlyWrapperAndroid::RecordSimpleEvent(eventName);
}

void CountlyWrapper::RecordSumEvent(const std::string& eventName, double sum) {
  if (Sending()) CountlyWrapperAndroid::RecordSumEvent(eventName, sum);
}

void CountlyWrapper::RecordSegEvent(const std::string& eventName, const Segmentation& seg) {
  if (Sending()) CountlyWrapperAndroid::RecordSegEvent(eventName, seg);
}

void CountlyWrapper::RecordSegSumEvent(const std::string& eventName, const Segmentation& seg, double sum) {
  if (Sending()) CountlyWrapperAndroid::RecordSegSumEvent(eventName, seg, sum);
}

// Calls the Android class directly, because going through CountlyWrapper::RecordSegEvent would
// apply the isFullEnabled gate. A failure is logged as "Countly event 'loadstep' failed: ..." with
// the event's name but not its segmentation. CallForBoot runs the lambda before returning, so
// capturing by reference is enough.
void CountlyWrapper::RecordStepEvent(const std::string& eventName, const Segmentation& seg) {
  if (!OnAndroid()) return;
  analytics::CallForBoot("Countly event '" + eventName + "'", [&] { CountlyWrapperAndroid::RecordSegEvent(eventName, seg); });
}

void CountlyWrapperAndroid::Init(const std::string& uuid) {
  Countly().CallStatic("ZV_Countly_Init", AndroidSystem::mainActivity(), uuid);
}

void CountlyWrapperAndroid::RecordSimpleEvent(const std::string& eventName) {
  Countly().CallStatic("ZV_Countly_RecordSimpleEvent", eventName);
}

void CountlyWrapperAndroid::RecordSumEvent(const std::string& eventName, double sum) {
  Countly().CallStatic("ZV_Countly_RecordSumEvent", eventName, sum);
}

void CountlyWrapperAndroid::RecordSegEvent(const std::string& eventName, const Segmentation& seg) {
  // Keys and values travel as two separate texts: the pairs step=3 and time=12 become "step|time"
  // and "3|12".
  JoinedSegmentation joined = JoinSegmentation(seg);
  Countly().CallStatic("ZV_Countly_RecordSegEvent", eventName, joined.keys, joined.values);
}

void CountlyWrapperAndroid::RecordSegSumEvent(const std::string& eventName, const Segmentation& seg, double sum) {
  JoinedSegmentation joined = JoinSegmentation(seg);
  Countly().CallStatic("ZV_Countly_RecordSegSumEvent", eventName, joined.keys, joined.values, sum);
}
