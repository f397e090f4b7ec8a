/*
 * Binds GameSettings and QuickData for scripts, each member given as a template argument next to
 * its Lua name. StaticField exposes the variable itself, StaticProperty runs a getter, or a setter
 * where one is given, and Static makes a callable function. Reading a property therefore does real
 * work: GameSettings.versionInfoData builds its JSON anew.
 */
#include "platform/settings/lua_exports.h"

#include "luabridge/exports.h"
#include "platform/settings/game_settings.h"
#include "platform/settings/quick_data.h"

void ExportPlatformSettings(lua::Exports& exports) {
  // Property or function is part of the script interface: GameSettings.resolution is read without
  // parentheses, GameSettings.Channel() needs them. targetFrameRate is overloaded, so a cast has
  // to pick the getter and the setter before their addresses can be template arguments.
  exports.Class<GameSettings>("GameSettings")
      .StaticField<&GameSettings::packageName>("packageName")
      .StaticProperty<&GameSettings::versionInfoData>("versionInfoData")
      .StaticProperty<&GameSettings::versionName>("versionName")
      .StaticProperty<&GameSettings::language>("language")
      .StaticProperty<&GameSettings::country>("country")
      .StaticProperty<&GameSettings::deviceModel>("deviceModel")
      .StaticProperty<&GameSettings::deviceName>("deviceName")
      .StaticProperty<&GameSettings::resolution>("resolution")
      .StaticProperty<&GameSettings::carrierName>("carrierName")
      .StaticProperty<&GameSettings::platform>("platform")
      .StaticProperty<&GameSettings::operatingSystem>("operatingSystem")
      .StaticProperty<&GameSettings::systemMemorySize>("systemMemorySize")
      .StaticProperty<&GameSettings::bundleIdentifier>("bundleIdentifier")
      .StaticProperty<&GameSettings::systemLanguage>("systemLanguage")
      .StaticProperty<&GameSettings::deviceIP>("deviceIP")
      .StaticProperty<static_cast<int (*)()>(&GameSettings::targetFrameRate),
                      static_cast<void (*)(int)>(&GameSettings::targetFrameRate)>("targetFrameRate")
      .Static<&GameSettings::Channel>("Channel")
      .Static<&GameSettings::LoadScene>("LoadScene")
      .Static<&GameSettings::OpenURL>("OpenURL")
      .Static<&GameSettings::ToRate>("ToRate")
      .Static<&GameSettings::QuitGame>("QuitGame")
      .Static<&GameSettings::isAppInstalled>("isAppInstalled")
      .Static<&GameSettings::getIDFA>("getIDFA")
      .Static<&GameSettings::getApplicationMetaData>("getApplicationMetaData")
      .Static<&GameSettings::SetWakeLock>("SetWakeLock");
  exports.Class<QuickData>("QuickData").StaticField<&QuickData::loginUserInfo>("loginUserInfo");
}
