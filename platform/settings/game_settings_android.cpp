/*
 * Forwards each operation to a static method of the Java utility class, fetching the class handle
 * anew for every call. Those that pass the activity go through AndroidSystem::mainActivity, so the
 * first of them may also set the activity's listeners, and they fail while there is no activity.
 */
#include "platform/settings/game_settings_android.h"

#include "platform/settings/android_system.h"

using engine::android::JavaClass;

JavaClass GameSettingsAndroid::mainClazz() {
  // Only the cache is static; the handle is asked for on each call, so a newly installed runtime
  // gets its own class.
  static engine::android::CachedJavaClass _mainClazz(kSystemUtilClass);
  return _mainClazz.get();
}

std::string GameSettingsAndroid::Channel() {
  return mainClazz().CallStatic<std::string>("getChannel", AndroidSystem::mainActivity());
}

bool GameSettingsAndroid::isPackageInstalled(const std::string& packageName) {
  return mainClazz().CallStatic<bool>("isPackageInstalled", AndroidSystem::mainActivity(), packageName);
}

std::string GameSettingsAndroid::getCountry() { return mainClazz().CallStatic<std::string>("getCountry"); }

std::string GameSettingsAndroid::getAndroidID() {
  return mainClazz().CallStatic<std::string>("getAndroidID", AndroidSystem::mainActivity());
}

std::string GameSettingsAndroid::getApplicationMetaData(const std::string& name) {
  return mainClazz().CallStatic<std::string>("getApplicationMetaData", AndroidSystem::mainActivity(), name);
}

std::string GameSettingsAndroid::getCarrierName() {
  return mainClazz().CallStatic<std::string>("getCarrierName", AndroidSystem::mainActivity());
}

void GameSettingsAndroid::setWakeLock(bool isEnabled) {
  mainClazz().CallStatic("setWakeLock", AndroidSystem::mainActivity(), isEnabled);
}
