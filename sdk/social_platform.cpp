/*
 * Simulates a sign-in by posting its answer to the main thread. The posted task sets the signed-in
 * flag and then calls back, so localUser() does not change during Authenticate itself.
 */
#include "sdk/social_platform.h"

#include "engine/main_thread.h"

namespace sdk {
namespace {

struct State {
  SocialPlatform::Outcome outcome = SocialPlatform::Outcome::SignIn;
  std::string id = "G:1204558";
  std::string userName = "Orbel Player";
  bool authenticated = false;
  int calls = 0;
};

State& S() {
  static State state;
  return state;
}

}  // namespace

void SocialPlatform::Authenticate(std::function<void(bool)> done) {
  State& s = S();
  ++s.calls;
  if (s.outcome == Outcome::Never) return;
  // Fixed at the call: a later outcome() does not alter this answer.
  bool success = s.outcome == Outcome::SignIn;
  engine::MainThread::Post([success, done = std::move(done)] {
    // Set before the callback, which can thus already read localUser(); a Fail answer also signs
    // out an earlier player.
    S().authenticated = success;
    if (done) done(success);
  });
}

LocalPlayer SocialPlatform::localUser() {
  const State& s = S();
  if (!s.authenticated) return {};
  return {true, s.id, s.userName};
}

void SocialPlatform::outcome(Outcome value) { S().outcome = value; }

void SocialPlatform::player(std::string id, std::string userName) {
  S().id = std::move(id);
  S().userName = std::move(userName);
}

int SocialPlatform::authenticateCalls() { return S().calls; }

void SocialPlatform::ResetForTests() { S() = {}; }

}  // namespace sdk
