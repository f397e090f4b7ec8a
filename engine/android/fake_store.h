// engine::android::FakeStore: the app's payment module com.zeltravon.orbelline.iap.IAPManager
// played in process: "Init" (activity) and "Purchase" (activity, sku, type), both checked to
// run on the Android UI thread and logged. A purchase answers with a named message to the scene
// object "IAPManager" (main thread), chosen by the payment method: type 1 pays by Alipay
// ("AlipaySucceed" / "AlipayFailed"), type 2 by WeChat Pay ("WechatPaySucceed" /
// "WechatPayFailed"), any other through the store ("ConsumeSucceed" / "ConsumeFailed"). Per
// sku the answer is scriptable; by default it succeeds with the receipt "receipt:<sku>:<n>",
// n counting the purchases. Any thread may call.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/android/call_log.h"
#include "engine/android/in_process_runtime.h"
#include "engine/mutex.h"

namespace engine::android {

class FakeStore {
 public:
  static constexpr const char* kClassName = "com.zeltravon.orbelline.iap.IAPManager";
  static constexpr const char* kReceiver = "IAPManager";

  struct Answer {
    enum Kind { Succeed, Fail, Never } kind = Succeed;
    std::string text;  // the receipt (empty: the default one) or the failure message
  };

  static std::shared_ptr<FakeStore> Install(InProcessRuntime& runtime);

  void answer(const std::string& sku, Answer value);
  // The success and failure messages of a payment method.
  static std::string SucceedMessage(int type);
  static std::string FailedMessage(int type);

  CallLog& log() { return log_; }

 private:
  void AnswerPurchase(const std::string& sku, int type);

  CallLog log_;
  engine::Mutex mutex_;
  std::map<std::string, Answer> answers_ ORB_GUARDED_BY(mutex_);
  int purchases_ ORB_GUARDED_BY(mutex_) = 0;
};

}  // namespace engine::android
