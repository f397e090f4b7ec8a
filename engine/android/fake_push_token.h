// engine::android::FakePushToken: the push-notification token of the app's class
// com.zeltravon.orbelline.firebase.FirebaseUtil played in process. "getCloudMessageToken"
// answers the current token (empty until one is issued); Refresh issues a new one and tells the
// scene object "RemoteNotificationUpdater" with "RefreshToken" (main thread), as the messaging
// service does when a token rotates. Any thread may call.
#pragma once

#include <memory>
#include <string>

#include "engine/android/call_log.h"
#include "engine/android/in_process_runtime.h"
#include "engine/mutex.h"

namespace engine::android {

class FakePushToken {
 public:
  static constexpr const char* kClassName = "com.zeltravon.orbelline.firebase.FirebaseUtil";
  static constexpr const char* kReceiver = "RemoteNotificationUpdater";

  static std::shared_ptr<FakePushToken> Install(InProcessRuntime& runtime);

  std::string token() const;
  // The token the next getCloudMessageToken answers, without telling anyone.
  void token(std::string value);
  // A new token (which may be empty), sent as "RefreshToken".
  void Refresh(std::string value);

  CallLog& log() { return log_; }

 private:
  CallLog log_;
  mutable engine::Mutex mutex_;
  std::string token_ ORB_GUARDED_BY(mutex_);
};

}  // namespace engine::android
