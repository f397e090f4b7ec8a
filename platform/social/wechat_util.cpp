/*
 * Passes a share request to Java and gets the answer back through a persistent bridge component.
 * The two actions sit in statics, so they survive the bridge being destroyed and made again.
 * ShareSucceed writes the share type to the preferences, RestoreShareImg reads it back, and
 * RemoveShareImg resets it to 0, which means nothing is remembered.
 */
#include "platform/social/wechat_util.h"

#include "engine/android/java_class.h"
#include "engine/application.h"
#include "engine/persistent_component.h"
#include "engine/prefs.h"
#include "platform/settings/android_system.h"
#include "platform/social/classes.h"

namespace {

engine::Ref<WechatUtilAndroid> bridge;

}  // namespace

WechatUtilAndroid* WechatUtilAndroid::_instance() {
  if (!bridge) {
    RegisterSocialClasses();
    bridge = engine::CreatePersistent<WechatUtilAndroid>(kObjectName);
  }
  return bridge.get();
}

void WechatUtil::ShareImg(const std::string& path, Action succeedAction, Action failedAction) {
  WechatUtilAndroid::shareImgSucceedAction = std::move(succeedAction);
  WechatUtilAndroid::shareImgFailedAction = std::move(failedAction);
  WechatUtilAndroid::_instance();
  if (engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer) return;
  AndroidSystem::RunOnUiThread(
      [path] { engine::android::JavaClass(kJavaClass).CallStatic("RequestShare", AndroidSystem::mainActivity(), path); });
}

void WechatUtil::RestoreShareImg(Action succeedAction) {
  // This action also answers a later ShareSucceed; the stored failure action stays as it was.
  WechatUtilAndroid::shareImgSucceedAction = succeedAction;
  WechatUtilAndroid::_instance();
  int shared = engine::PlayerPrefs::GetInt(kSharedKey, 0);
  // Types above 0 are reported as decimal text: a stored 3 calls the action with "3".
  if (shared > 0 && succeedAction) succeedAction(std::to_string(shared));
}

void WechatUtil::RemoveShareImg() {
  WechatUtilAndroid::_instance();
  engine::PlayerPrefs::SetInt(kSharedKey, 0);
}

void WechatUtilAndroid::ShareSucceed(const std::string& msg) {
  // Stored before the action runs, so an action that calls RemoveShareImg leaves 0 behind. The
  // type is the one imgShareType holds when the answer arrives, not when ShareImg was called.
  engine::PlayerPrefs::SetInt(WechatUtil::kSharedKey, WechatUtil::imgShareType);
  WechatUtil::Action action = shareImgSucceedAction;
  if (action) action(msg);
}

void WechatUtilAndroid::ShareFailed(const std::string& msg) {
  WechatUtil::Action action = shareImgFailedAction;
  if (action) action(msg);
}
