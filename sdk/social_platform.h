// sdk::SocialPlatform: the iPhone social platform's sign-in of the local player, as the engine
// offers it. Authenticate asks; the answer (authenticated or not) comes later, on the main thread
// at the start of a following frame, as the platform's own sign-in screen answers. Headless the
// outcome is scriptable: sign in as the configured player, fail, or never answer. Main thread only.
#pragma once

#include <functional>
#include <string>

namespace sdk {

struct LocalPlayer {
  bool authenticated = false;
  std::string id;
  std::string userName;
};

class SocialPlatform {
 public:
  enum class Outcome { SignIn, Fail, Never };

  static void Authenticate(std::function<void(bool success)> done);
  // The local player: id and name are empty until authenticated.
  static LocalPlayer localUser();

  static void outcome(Outcome value);
  static void player(std::string id, std::string userName);
  static int authenticateCalls();
  // For tests: the configured outcome and player, signed out, no calls counted, as a new
  // process starts.
  static void ResetForTests();
};

}  // namespace sdk
