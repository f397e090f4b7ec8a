// engine::android::FakeGameService: the game-service sign-in class
// com.zeltravon.orbelline.pgs.GooglePlayGame played in process: Init (activity), IsSignedIn,
// SignIn, SignOut, GetGoogleID, GetGoogleName, logged. SignIn answers with a named message to
// the scene object "GooglePlayGame" ("Connected", "SignInFailed" or "SignInError", or none),
// delivered on the main thread; "Connected" signs the player in. Any thread may call.
#pragma once

#include <memory>
#include <string>

#include "engine/android/call_log.h"
#include "engine/android/in_process_runtime.h"
#include "engine/mutex.h"

namespace engine::android {

class FakeGameService {
 public:
  static constexpr const char* kClassName = "com.zeltravon.orbelline.pgs.GooglePlayGame";
  static constexpr const char* kReceiver = "GooglePlayGame";

  enum class SignInAnswer { Connected, SignInFailed, SignInError, Never };

  static std::shared_ptr<FakeGameService> Install(InProcessRuntime& runtime);

  void signInAnswer(SignInAnswer value);
  void signedIn(bool value);
  bool signedIn() const;
  // The player's id and name, reported while signed in ("" otherwise).
  void player(std::string id, std::string name);

  CallLog& log() { return log_; }

 private:
  CallLog log_;
  mutable engine::Mutex mutex_;
  SignInAnswer answer_ ORB_GUARDED_BY(mutex_) = SignInAnswer::Connected;
  bool signedIn_ ORB_GUARDED_BY(mutex_) = false;
  std::string id_ ORB_GUARDED_BY(mutex_) = "g-4711";
  std::string name_ ORB_GUARDED_BY(mutex_) = "Orbel Player";
};

}  // namespace engine::android
