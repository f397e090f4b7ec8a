// QuickData: the message of the last successful channel login, stored by the boot and sent as
// the account id of the device description (GameSettings::versionInfoData). Main thread only.
#pragma once

#include <string>

class QuickData {
 public:
  static inline std::string loginUserInfo;
};
