/*
 * Starts the game-service sign-in through static Java calls and reports its outcome through two
 * static callbacks. Registration stores the callbacks before any Java call, then reports success
 * at once or requests a sign-in, whose answer reaches a handler on the receiver component. A new
 * registration replaces both callbacks but reuses the receiver.
 */
#include "platform/identity/player_util_android.h"

#include "engine/persistent_component.h"
#include "platform/identity/classes.h"
#include "platform/settings/android_system.h"

using engine::android::JavaClass;

JavaClass PlayerUtilAndroid::mainClazz() {
  static engine::android::CachedJavaClass _mainClazz(kJavaClass);
  return _mainClazz.get();
}

void PlayerUtilAndroid::RegisterPlayGameService(Action successAction, Action failedAction) {
  _successAction = std::move(successAction);
  _failedAction = std::move(failedAction);
  if (!updateObj) {
    RegisterIdentityClasses();
    updateObj = engine::CreatePersistent<PlayerUtilAndroid>(kObjectName)->gameObject();
  }
  // Awake makes this same call when the receiver is created; repeating it here covers
  // registrations that find the receiver already there, and passes the activity current at that
  // time.
  mainClazz().CallStatic("Init", AndroidSystem::mainActivity());
  if (!IsSignedIn()) SignIn();
  else if (_successAction) _successAction();
}

bool PlayerUtilAndroid::IsSignedIn() { return mainClazz().CallStatic<bool>("IsSignedIn"); }
void PlayerUtilAndroid::SignIn() { mainClazz().CallStatic("SignIn"); }
void PlayerUtilAndroid::SignOut() { mainClazz().CallStatic("SignOut"); }
std::string PlayerUtilAndroid::GoogleID() { return mainClazz().CallStatic<std::string>("GetGoogleID"); }
std::string PlayerUtilAndroid::GoogleName() { return mainClazz().CallStatic<std::string>("GetGoogleName"); }

void PlayerUtilAndroid::Awake() { mainClazz().CallStatic("Init", AndroidSystem::mainActivity()); }

void PlayerUtilAndroid::Connected(const std::string&) {
  if (_successAction) _successAction();
}
void PlayerUtilAndroid::SignInFailed(const std::string&) {
  if (_failedAction) _failedAction();
}
void PlayerUtilAndroid::SignInError(const std::string&) {
  if (_failedAction) _failedAction();
}
