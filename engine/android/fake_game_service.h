// engine::android::FakeGameService: the game-service sign-in class
// com.zeltravon.orbelline.pgs.GooglePlayGame played in process: Init (activity), IsSignedIn,
// SignIn, SignOut, GetGoogleID, GetGoogleName, logged. SignIn answers with a named message to
// the scene object "GooglePlayGame" ("Connected", "SignInFailed" or "SignInError", or none),
// delivered on the main thread; "Connected" signs the player in. Any thread may call.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "engine/android/call_log.h"
#include "engine/android/in_process_runtime.h"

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
  mutable std::mutex mutex_;
  SignInAnswer answer_ = SignInAnswer::Connected;  // guarded by mutex_
  bool signedIn_ = false;                          // guarded by mutex_
  std::string id_ = "g-4711", name_ = "Orbel Player";  // guarded by mutex_
};

}  // namespace engine::android
