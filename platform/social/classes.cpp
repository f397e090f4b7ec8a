/*
 * Ties the message and field names of four component types to member pointers in the engine's
 * class registry. The registrations run inside one call_once, so later callers return without
 * repeating them.
 */
#include "platform/social/classes.h"

#include <mutex>

#include "engine/registry.h"
#include "platform/social/common_ui_util.h"
#include "platform/social/remote_notification.h"
#include "platform/social/screenshot_util.h"
#include "platform/social/wechat_util.h"

void RegisterSocialClasses() {
  static std::once_flag once;
  // If a registration throws, the flag stays unset and the next call runs the whole block again.
  std::call_once(once, [] {
    auto& registry = engine::ClassRegistry::Instance();
    registry.Register<CommonUIUtil>("CommonUIUtil")
        .Message("CommonDialogOKClick", &CommonUIUtil::CommonDialogOKClick)
        .Message("CommonDialogCancelClick", &CommonUIUtil::CommonDialogCancelClick);
    registry.Register<WechatUtilAndroid>("WechatUtilAndroid")
        .Message("ShareSucceed", &WechatUtilAndroid::ShareSucceed)
        .Message("ShareFailed", &WechatUtilAndroid::ShareFailed);
    registry.Register<RemoteNotification>("RemoteNotification").Message("RefreshToken", &RemoteNotification::RefreshToken);
    registry.Register<ScreenshotUtil>("ScreenshotUtil").Field("name", &ScreenshotUtil::name);
  });
}
