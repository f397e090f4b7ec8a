// PlayerUtilIOS: the iPhone half of the player's identity — the per-install id as PlayerUtil
// has it, and the game-centre sign-in through the social platform (sdk/social_platform.h).
// Main thread only.
#pragma once

#include <functional>
#include <string>

class PlayerUtilIOS {
 public:
  using Action = std::function<void()>;

  static std::string uuid();
  // Stores both actions and asks the platform to authenticate the local player; the answer logs
  // "IOS Game Center Authenticated" and calls the success action, or logs "IOS Game Center
  // Failed to Authenticate" and calls the failed action (the ones stored at that time).
  static void RegisterGameCenter(Action successAction, Action failedAction);
  static bool gameCenterAuthenticated();
  // The player's id and name when authenticated, else "".
  static std::string gameCenterID();
  static std::string gameCenterUserName();

 private:
  static inline Action _successAction, _failedAction;
};
