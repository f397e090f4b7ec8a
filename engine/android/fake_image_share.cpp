#include "engine/android/fake_image_share.h"

namespace engine::android {

std::shared_ptr<FakeImageShare> FakeImageShare::Install(InProcessRuntime& runtime) {
  auto fake = std::make_shared<FakeImageShare>();
  UiThread* ui = &runtime.uiThread();
  InProcessClass cls(kClassName);
  cls.Static("RequestShare", [fake, ui](JavaObject activity, std::string path) {
    RequireActivity(activity, "WechatShareImg.RequestShare");
    fake->log_.OnUiThread(*ui, "RequestShare", {path});
    Answer answer;
    {
      engine::MutexLock lock(fake->mutex_);
      answer = fake->answer_;
    }
    if (answer.kind == Answer::Succeed) InProcessRuntime::SendMessage(kReceiver, "ShareSucceed", answer.text);
    if (answer.kind == Answer::Fail) InProcessRuntime::SendMessage(kReceiver, "ShareFailed", answer.text);
  });
  runtime.Register(std::move(cls));
  return fake;
}

void FakeImageShare::answer(Answer value) {
  engine::MutexLock lock(mutex_);
  answer_ = std::move(value);
}

}  // namespace engine::android
