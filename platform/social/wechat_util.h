// WechatUtil: sharing an image to WeChat. ShareImg stores the actions and asks the app's Java
// class com.zeltravon.orbelline.cn.wxapi.WechatShareImg, on the Android UI thread, to share the
// file; its answer ("ShareSucceed" / "ShareFailed") reaches the bridge WechatUtilAndroid on the
// persistent object "WechatManager" (made again when gone). A success is remembered under
// "isWechatImgShared" (the share type) until RemoveShareImg, so RestoreShareImg can report it
// after a restart. On iPhone (the engine's platform at the time of the call) nothing is shared.
// Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/component.h"

class WechatUtil {
 public:
  using Action = std::function<void(const std::string&)>;
  static constexpr const char* kJavaClass = "com.zeltravon.orbelline.cn.wxapi.WechatShareImg";
  static constexpr const char* kSharedKey = "isWechatImgShared";

  static inline int imgShareType = 1;

  static void ShareImg(const std::string& path, Action succeedAction, Action failedAction);
  static void RestoreShareImg(Action succeedAction);
  static void RemoveShareImg();
};

class WechatUtilAndroid : public engine::MonoBehaviour {
 public:
  static constexpr const char* kObjectName = "WechatManager";

  static inline WechatUtil::Action shareImgSucceedAction, shareImgFailedAction;

  // The bridge, made when it is gone.
  static WechatUtilAndroid* _instance();

  void ShareSucceed(const std::string& msg);
  void ShareFailed(const std::string& msg);
};
