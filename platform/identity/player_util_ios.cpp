/*
 * Signs in through the social platform and reads the local player's state from it on each call,
 * keeping only the two actions itself.
 */
#include "platform/identity/player_util_ios.h"

#include "engine/debug.h"
#include "platform/identity/player_util.h"
#include "sdk/social_platform.h"

std::string PlayerUtilIOS::uuid() { return PlayerUtil::uuid(); }

void PlayerUtilIOS::RegisterGameCenter(Action successAction, Action failedAction) {
  _successAction = std::move(successAction);
  _failedAction = std::move(failedAction);
  // The callback captures nothing and reads the static actions when the answer arrives, so a
  // second registration made before then replaces the first one's actions.
  sdk::SocialPlatform::Authenticate([](bool success) {
    if (success) {
      engine::Debug::Log("IOS Game Center Authenticated");
      if (_successAction) _successAction();
    } else {
      engine::Debug::Log("IOS Game Center Failed to Authenticate");
      if (_failedAction) _failedAction();
    }
  });
}

bool PlayerUtilIOS::gameCenterAuthenticated() { return sdk::SocialPlatform::localUser().authenticated; }
std::string PlayerUtilIOS::gameCenterID() { return sdk::SocialPlatform::localUser().id; }
std::string PlayerUtilIOS::gameCenterUserName() { return sdk::SocialPlatform::localUser().userName; }
