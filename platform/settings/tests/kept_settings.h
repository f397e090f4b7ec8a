// What scripts and the boot write into GameSettings and QuickData lives for the whole process: a
// fixture holding a KeptSettings puts those values back as it found them when its test ends.
#pragma once

#include <string>

#include "platform/settings/game_settings.h"
#include "platform/settings/quick_data.h"

struct KeptSettings {
  std::string packageName = GameSettings::packageName;
  std::string loginUserInfo = QuickData::loginUserInfo;

  KeptSettings() = default;
  KeptSettings(const KeptSettings&) = delete;
  KeptSettings& operator=(const KeptSettings&) = delete;
  ~KeptSettings() {
    GameSettings::packageName = packageName;
    QuickData::loginUserInfo = loginUserInfo;
  }
};
