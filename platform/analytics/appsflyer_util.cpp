/*
 * Forwards attribution events to static methods of a Java class, passing the main activity as
 * first argument. The public methods check the platform on each call and then hand over to
 * AppsflyerUtilAndroid, which checks nothing itself. Event errors reach the caller; only the
 * start-up run from OnFirstAwake is guarded.
 */
#include "platform/analytics/appsflyer_util.h"

#include "engine/application.h"
#include "platform/analytics/java_bridge.h"
#include "platform/identity/player_util.h"
#include "platform/settings/android_system.h"

namespace {

// Any platform other than iPhone counts as Android here, so the Java path is also taken there.
bool OnAndroid() { return engine::Application::platform() != engine::RuntimePlatform::IPhonePlayer; }

}  // namespace

void AppsflyerUtil::Init() { PlayerUtil::uuid(); }

// CallForBoot logs an exception from reading the uuid, so it cannot interrupt the component's
// awakening.
void AppsflyerUtil::OnFirstAwake() { analytics::CallForBoot("AppsflyerUtil.Init", &AppsflyerUtil::Init); }

void AppsflyerUtil::Purchase(double sum, const std::string& sku) {
  if (OnAndroid()) AppsflyerUtilAndroid::Purchase(sum, sku);
}

void AppsflyerUtil::UploadUser(const std::string& name, const std::string& email, const std::string& phone) {
  if (OnAndroid()) AppsflyerUtilAndroid::UploadUser(name, email, phone);
}

void AppsflyerUtil::Common(const std::string& eventName) {
  if (OnAndroid()) AppsflyerUtilAndroid::Common(eventName);
}

void AppsflyerUtilAndroid::Purchase(double sum, const std::string& sku) {
  analytics::JavaClassNamed(kJavaClass).CallStatic("Appsflyer_Purchase", AndroidSystem::mainActivity(), sum, sku);
}

void AppsflyerUtilAndroid::UploadUser(const std::string& name, const std::string& email, const std::string& phone) {
  analytics::JavaClassNamed(kJavaClass)
      .CallStatic("Appsflyer_UploadUser", AndroidSystem::mainActivity(), name, email, phone);
}

void AppsflyerUtilAndroid::Common(const std::string& eventName) {
  analytics::JavaClassNamed(kJavaClass).CallStatic("Appsflyer_Common", AndroidSystem::mainActivity(), eventName);
}
