// PlayerUtilAndroid: the game-service (Google Play Games) bridge — static calls to the app's
// Java class com.zeltravon.orbelline.pgs.GooglePlayGame, and the receiver component on the
// persistent scene object "GooglePlayGame", whose messages "Connected", "SignInFailed" and
// "SignInError" call the last registered success or failed action (kept after use).
// Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/android/java_class.h"
#include "engine/component.h"
#include "engine/game_object.h"

class PlayerUtilAndroid : public engine::MonoBehaviour {
 public:
  using Action = std::function<void()>;
  static constexpr const char* kJavaClass = "com.zeltravon.orbelline.pgs.GooglePlayGame";
  static constexpr const char* kObjectName = "GooglePlayGame";

  static inline engine::Ref<engine::GameObject> updateObj;

  // Stores both actions, makes the receiver when missing, starts the Java side, then signs in
  // (answered later by a message) or, when already signed in, calls the success action at once.
  static void RegisterPlayGameService(Action successAction, Action failedAction);
  static bool IsSignedIn();
  static void SignIn();
  static void SignOut();
  static std::string GoogleID();
  static std::string GoogleName();

  // The receiver starts the Java side when it is created.
  void Awake() override;
  void Connected(const std::string& ignored);
  void SignInFailed(const std::string& ignored);
  void SignInError(const std::string& ignored);

 private:
  static engine::android::JavaClass mainClazz();
  static inline Action _successAction, _failedAction;
};
