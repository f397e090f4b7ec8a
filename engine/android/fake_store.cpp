#include "engine/android/fake_store.h"

namespace engine::android {

std::shared_ptr<FakeStore> FakeStore::Install(InProcessRuntime& runtime) {
  auto fake = std::make_shared<FakeStore>();
  UiThread* ui = &runtime.uiThread();
  InProcessClass cls(kClassName);
  cls.Static("Init", [fake, ui](JavaObject activity) {
       RequireActivity(activity, "IAPManager.Init");
       fake->log_.OnUiThread(*ui, "Init");
     })
      .Static("Purchase", [fake, ui](JavaObject activity, std::string sku, int type) {
        RequireActivity(activity, "IAPManager.Purchase");
        fake->log_.OnUiThread(*ui, "Purchase", {sku, std::to_string(type)});
        fake->AnswerPurchase(sku, type);
      });
  runtime.Register(std::move(cls));
  return fake;
}

void FakeStore::answer(const std::string& sku, Answer value) {
  engine::MutexLock lock(mutex_);
  answers_[sku] = std::move(value);
}

std::string FakeStore::SucceedMessage(int type) {
  return type == 1 ? "AlipaySucceed" : type == 2 ? "WechatPaySucceed" : "ConsumeSucceed";
}

std::string FakeStore::FailedMessage(int type) {
  return type == 1 ? "AlipayFailed" : type == 2 ? "WechatPayFailed" : "ConsumeFailed";
}

void FakeStore::AnswerPurchase(const std::string& sku, int type) {
  Answer answer;
  int n = 0;
  {
    engine::MutexLock lock(mutex_);
    n = ++purchases_;
    if (auto it = answers_.find(sku); it != answers_.end()) answer = it->second;
  }
  switch (answer.kind) {
    case Answer::Never: return;
    case Answer::Fail:
      InProcessRuntime::SendMessage(kReceiver, FailedMessage(type), answer.text.empty() ? "payment declined" : answer.text);
      return;
    case Answer::Succeed:
      InProcessRuntime::SendMessage(kReceiver, SucceedMessage(type),
                                    answer.text.empty() ? "receipt:" + sku + ":" + std::to_string(n) : answer.text);
      return;
  }
}

}  // namespace engine::android
