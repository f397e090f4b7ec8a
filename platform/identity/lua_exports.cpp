/*
 * Maps the static functions, fields and message handlers of PlayerUtil and QuickUtil to names that
 * Lua scripts use. The strings are the script-side contract, odd spellings included, and changing
 * one breaks the scripts that use it.
 */
#include "platform/identity/lua_exports.h"

#include "luabridge/exports.h"
#include "platform/identity/player_util.h"
#include "platform/identity/quick_util.h"

void ExportPlatformIdentity(lua::Exports& exports) {
  // Properties look like plain values to a script, but each read runs the C++ function. Reading
  // uuid can therefore create and store a new id, and on Android the three localGameService
  // properties each make a Java call.
  exports.Class<PlayerUtil>("PlayerUtil")
      .StaticProperty<&PlayerUtil::uuid>("uuid")
      .Static<&PlayerUtil::getAccountID>("getAccountID")
      .Static<&PlayerUtil::getNameID>("getNameID")
      .Static<&PlayerUtil::setNameID>("setNameID")
      .Static<&PlayerUtil::getPwd>("getPwd")
      .Static<&PlayerUtil::setPwd>("setPwd")
      .Static<&PlayerUtil::RegenerateUUID>("RegenerateUUID")
      .Static<&PlayerUtil::RegisterLocalGameService>("RegisterLocalGameService")
      .StaticProperty<&PlayerUtil::localGameServiceAuthencated>("localGameServiceAuthencated")
      .StaticProperty<&PlayerUtil::localGameServiceID>("localGameServiceID")
      .StaticProperty<&PlayerUtil::localGameServiceUserName>("localGameServiceUserName");
  // INSTANCE is null until something has created the receiver, which Init does; EnsureInstance
  // itself is not exported. The message handlers act the same when a script calls them:
  // InitSuccess also sets isInited, after which Init no longer starts the SDK.
  exports.Class<QuickUtil>("QuickUtil")
      .Base<engine::MonoBehaviour>()
      .StaticProperty<&QuickUtil::INSTANCE>("INSTANCE")
      .StaticField<&QuickUtil::isInited>("isInited")
      .StaticField<&QuickUtil::initSuccessAction>("initSuccessAction")
      .StaticField<&QuickUtil::initFailedAction>("initFailedAction")
      .StaticField<&QuickUtil::loginSuccessAction>("loginSuccessAction")
      .StaticField<&QuickUtil::loginFailedAction>("loginFailedAction")
      .StaticField<&QuickUtil::logoutSuccessAction>("logoutSuccessAction")
      .StaticField<&QuickUtil::switchSuccessAction>("switchSuccessAction")
      .StaticField<&QuickUtil::paySuccessAction>("paySuccessAction")
      .StaticField<&QuickUtil::payFailedAction>("payFailedAction")
      .Static<&QuickUtil::Init>("Init")
      .Static<&QuickUtil::Login>("Login")
      .Static<&QuickUtil::Logout>("Logout")
      .Static<&QuickUtil::Exit>("Exit")
      .Static<&QuickUtil::Pay>("Pay")
      .Static<&QuickUtil::Consume>("Consume")
      .Static<&QuickUtil::Query>("Query")
      .Static<&QuickUtil::SetRoleInfo>("SetRoleInfo")
      .Method<&QuickUtil::InitSuccess>("InitSuccess")
      .Method<&QuickUtil::InitFailed>("InitFailed")
      .Method<&QuickUtil::LoginSuccess>("LoginSuccess")
      .Method<&QuickUtil::LoginFailed>("LoginFailed")
      .Method<&QuickUtil::LogoutSucceed>("LogoutSucceed")
      .Method<&QuickUtil::SwitchSucceed>("SwitchSucceed")
      .Method<&QuickUtil::PaySucceed>("PaySucceed")
      .Method<&QuickUtil::PayFailed>("PayFailed")
      .Method<&QuickUtil::SaveCurrentUID>("SaveCurrentUID");
}
