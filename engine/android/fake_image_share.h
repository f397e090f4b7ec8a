// engine::android::FakeImageShare: the app's image share class
// com.zeltravon.orbelline.cn.wxapi.WechatShareImg played in process. "RequestShare" (activity,
// path) is checked to run on the Android UI thread and logged, and answers with "ShareSucceed" or
// "ShareFailed" to the scene object "WechatManager" (main thread), or not at all, as scripted
// (default: success with the text "shared"). Any thread may call.
#pragma once

#include <memory>
#include <string>

#include "engine/android/call_log.h"
#include "engine/android/in_process_runtime.h"
#include "engine/mutex.h"

namespace engine::android {

class FakeImageShare {
 public:
  static constexpr const char* kClassName = "com.zeltravon.orbelline.cn.wxapi.WechatShareImg";
  static constexpr const char* kReceiver = "WechatManager";

  struct Answer {
    enum Kind { Succeed, Fail, Never } kind = Succeed;
    std::string text = "shared";
  };

  static std::shared_ptr<FakeImageShare> Install(InProcessRuntime& runtime);

  void answer(Answer value);
  CallLog& log() { return log_; }

 private:
  CallLog log_;
  engine::Mutex mutex_;
  Answer answer_ ORB_GUARDED_BY(mutex_);
};

}  // namespace engine::android
