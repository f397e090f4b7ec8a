#include "engine/android/fake_push_token.h"

namespace engine::android {

std::shared_ptr<FakePushToken> FakePushToken::Install(InProcessRuntime& runtime) {
  auto fake = std::make_shared<FakePushToken>();
  InProcessClass cls(kClassName);
  cls.Static("getCloudMessageToken", [fake] {
    fake->log_.Add("getCloudMessageToken");
    return fake->token();
  });
  runtime.Register(std::move(cls));
  return fake;
}

std::string FakePushToken::token() const {
  engine::MutexLock lock(mutex_);
  return token_;
}

void FakePushToken::token(std::string value) {
  engine::MutexLock lock(mutex_);
  token_ = std::move(value);
}

void FakePushToken::Refresh(std::string value) {
  // Stored before the message is queued, so a receiver that asks again gets this token or a later
  // one.
  token(value);
  InProcessRuntime::SendMessage(kReceiver, "RefreshToken", std::move(value));
}

}  // namespace engine::android
