/*
 * Registers a sign-in class whose static methods log each call and work on one signed-in flag,
 * which tests can also set directly. SignIn applies the scripted answer to the flag and then sends
 * the matching message. The flag, the answer and the player's id and name share mutex_, and the
 * registered methods keep the fake alive through a shared_ptr.
 */
#include "engine/android/fake_game_service.h"

namespace engine::android {

std::shared_ptr<FakeGameService> FakeGameService::Install(InProcessRuntime& runtime) {
  auto fake = std::make_shared<FakeGameService>();
  InProcessClass cls(kClassName);
  cls.Static("Init", [fake](JavaObject activity) {
       RequireActivity(activity, "GooglePlayGame.Init");
       fake->log_.Add("Init");
     })
      .Static("IsSignedIn", [fake] {
        fake->log_.Add("IsSignedIn");
        return fake->signedIn();
      })
      .Static("SignIn", [fake] {
        fake->log_.Add("SignIn");
        SignInAnswer answer;
        {
          engine::MutexLock lock(fake->mutex_);
          answer = fake->answer_;
          // Set before the message goes out, so a receiver of "Connected" that asks IsSignedIn
          // gets true. The other answers leave the flag as it was.
          if (answer == SignInAnswer::Connected) fake->signedIn_ = true;
        }
        // Indexed by the enum's value, so the order must follow SignInAnswer. Never has no entry,
        // which is why it is ruled out before the lookup.
        static constexpr const char* kMessages[] = {"Connected", "SignInFailed", "SignInError"};
        if (answer != SignInAnswer::Never)
          InProcessRuntime::SendMessage(kReceiver, kMessages[static_cast<int>(answer)], "");
      })
      .Static("SignOut", [fake] {
        fake->log_.Add("SignOut");
        fake->signedIn(false);
      })
      .Static("GetGoogleID", [fake] {
        // Flag and id are read under one lock, so a sign-out cannot fall between them.
        engine::MutexLock lock(fake->mutex_);
        return fake->signedIn_ ? fake->id_ : std::string();
      })
      .Static("GetGoogleName", [fake] {
        engine::MutexLock lock(fake->mutex_);
        return fake->signedIn_ ? fake->name_ : std::string();
      });
  runtime.Register(std::move(cls));
  return fake;
}

void FakeGameService::signInAnswer(SignInAnswer value) {
  engine::MutexLock lock(mutex_);
  answer_ = value;
}

void FakeGameService::signedIn(bool value) {
  engine::MutexLock lock(mutex_);
  signedIn_ = value;
}

bool FakeGameService::signedIn() const {
  engine::MutexLock lock(mutex_);
  return signedIn_;
}

// Does not touch signedIn_: the new id and name show only once the player is signed in.
void FakeGameService::player(std::string id, std::string name) {
  engine::MutexLock lock(mutex_);
  id_ = std::move(id);
  name_ = std::move(name);
}

}  // namespace engine::android
