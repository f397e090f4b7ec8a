/*
 * Ties the message names to the handler methods of QuickUtil and PlayerUtilAndroid in the engine's
 * class registry. Both classes call it just before they create their receiver object, and repeated
 * calls do nothing.
 */
#include "platform/identity/classes.h"

#include <mutex>

#include "engine/registry.h"
#include "platform/identity/player_util_android.h"
#include "platform/identity/quick_util.h"

void RegisterIdentityClasses() {
  static std::once_flag once;
  // The strings are matched by name, so renaming a C++ handler is harmless, but changing its
  // string breaks the link with the sender.
  std::call_once(once, [] {
    auto& registry = engine::ClassRegistry::Instance();
    registry.Register<QuickUtil>("QuickUtil")
        .Message("InitSuccess", &QuickUtil::InitSuccess)
        .Message("InitFailed", &QuickUtil::InitFailed)
        .Message("LoginSuccess", &QuickUtil::LoginSuccess)
        .Message("LoginFailed", &QuickUtil::LoginFailed)
        .Message("LogoutSucceed", &QuickUtil::LogoutSucceed)
        .Message("SwitchSucceed", &QuickUtil::SwitchSucceed)
        .Message("PaySucceed", &QuickUtil::PaySucceed)
        .Message("PayFailed", &QuickUtil::PayFailed)
        .Message("SaveCurrentUID", &QuickUtil::SaveCurrentUID);
    registry.Register<PlayerUtilAndroid>("PlayerUtilAndroid")
        .Message("Connected", &PlayerUtilAndroid::Connected)
        .Message("SignInFailed", &PlayerUtilAndroid::SignInFailed)
        .Message("SignInError", &PlayerUtilAndroid::SignInError);
  });
}
