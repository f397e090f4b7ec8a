// Declares the social, notification and dialog classes to the Lua bridge: WechatUtil, MailUtil,
// RemoteNotification, AchievementUtil, CommonUIUtil, ScreenshotUtil, MoviePlayer. The Lua host
// calls it while the state is set up; main thread.
#pragma once

namespace lua {
class Exports;
}

void ExportPlatformSocial(lua::Exports& exports);
