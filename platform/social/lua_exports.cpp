/*
 * Makes the social, notification, dialog, screenshot and movie classes callable from Lua scripts.
 * The one function opens an entry for a class and chains its members onto it, with separate calls
 * for static and per-object members. The strings are the names scripts use, so changing one breaks
 * scripts even when the C++ side still compiles.
 */
#include "platform/social/lua_exports.h"

#include "luabridge/exports.h"
#include "platform/social/common_ui_util.h"
#include "platform/social/mail_util.h"
#include "platform/social/movie_player.h"
#include "platform/social/remote_notification.h"
#include "platform/social/screenshot_util.h"
#include "platform/social/wechat_util.h"

// Classes that are engine components also name MonoBehaviour as their base. WechatUtilAndroid
// isn't exported here; scripts share images through WechatUtil.
void ExportPlatformSocial(lua::Exports& exports) {
  exports.Class<WechatUtil>("WechatUtil")
      .StaticField<&WechatUtil::imgShareType>("imgShareType")
      .Static<&WechatUtil::ShareImg>("ShareImg")
      .Static<&WechatUtil::RestoreShareImg>("RestoreShareImg")
      .Static<&WechatUtil::RemoveShareImg>("RemoveShareImg");
  exports.Class<MailUtil>("MailUtil").Static<&MailUtil::Send>("Send");
  // Static fields are live: a script that sets updateObj to nil clears the C++ reference, and the
  // next Register makes the object again.
  exports.Class<RemoteNotification>("RemoteNotification")
      .Base<engine::MonoBehaviour>()
      .StaticField<&RemoteNotification::getTokenAction>("getTokenAction")
      .StaticField<&RemoteNotification::token>("token")
      .StaticField<&RemoteNotification::updateObj>("updateObj")
      .Static<&RemoteNotification::Register>("Register")
      .Static<&RemoteNotification::SetGetTokenAction>("SetGetTokenAction")
      .Static<&RemoteNotification::UpdateToken>("UpdateToken")
      .Static<&RemoteNotification::ClearBadge>("ClearBadge")
      .Method<&RemoteNotification::RefreshToken>("RefreshToken");
  // Declared in movie_player.h. IsAvailable returns false and the other functions do nothing, so
  // scripts can call them without a platform check.
  exports.Class<AchievementUtil>("AchievementUtil")
      .Static<&AchievementUtil::IsAvailable>("IsAvailable")
      .Static<&AchievementUtil::UnlockAchievement>("UnlockAchievement")
      .Static<&AchievementUtil::ShowAchievement>("ShowAchievement")
      .Static<&AchievementUtil::SubmitScore>("SubmitScore")
      .Static<&AchievementUtil::ShowLeaderBoard>("ShowLeaderBoard");
  exports.Class<CommonUIUtil>("CommonUIUtil")
      .Base<engine::MonoBehaviour>()
      .StaticField<&CommonUIUtil::commonDialogOKAction>("commonDialogOKAction")
      .StaticField<&CommonUIUtil::commonDialogCancelAction>("commonDialogCancelAction")
      .StaticField<&CommonUIUtil::updateObj>("updateObj")
      .Static<&CommonUIUtil::ShowCommonDialog>("ShowCommonDialog")
      .Method<&CommonUIUtil::CommonDialogOKClick>("CommonDialogOKClick")
      .Method<&CommonUIUtil::CommonDialogCancelClick>("CommonDialogCancelClick");
  // Uses Field, not StaticField, since each capture component holds its own name and callback.
  exports.Class<ScreenshotUtil>("ScreenshotUtil")
      .Base<engine::MonoBehaviour>()
      .Field<&ScreenshotUtil::name>("name")
      .Field<&ScreenshotUtil::endCallback>("endCallback")
      .Static<&ScreenshotUtil::Capture>("Capture");
  exports.Class<MoviePlayer>("MoviePlayer").Static<&MoviePlayer::Play>("Play");
}
