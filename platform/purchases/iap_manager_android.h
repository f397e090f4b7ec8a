// IAPManagerAndroid: the store bridge — a component on the persistent scene object "IAPManager"
// that receives the payment module's answers, and static calls to the app's Java class
// com.zeltravon.orbelline.iap.IAPManager, made on the Android UI thread. A successful payment
// is kept (StoredReceipts) as receipt + "/ABCDEFG/" + payment method before it is delivered;
// the method is the one the purchase was made with (Alipay answers record 1, WeChat Pay 2).
// Main thread only (the Java calls themselves run on the UI thread).
#pragma once

#include <functional>
#include <string>

#include "engine/android/java_class.h"
#include "engine/component.h"

class IAPManagerAndroid : public engine::MonoBehaviour {
 public:
  using Action = std::function<void(const std::string&)>;
  static constexpr const char* kJavaClass = "com.zeltravon.orbelline.iap.IAPManager";
  static constexpr const char* kObjectName = "IAPManager";
  static constexpr const char* resultSep = "/ABCDEFG/";

  static inline Action consumeSucceedAction, consumeFailedAction, requestProductSucceedAction,
      requestProductFailedAction;

  // The bridge, made again (object "IAPManager", kept across scene loads) when it is gone.
  static IAPManagerAndroid* INSTANCE();

  static void Init();
  static void ZV_Init();
  static void Purchase(const std::string& sku);
  static void ZV_Purchase(const std::string& sku, int type);
  // Hands every stored receipt, oldest first, to consumeSucceedAction when it is set.
  static void Restore();
  // Settles the oldest receipt handed to Lua in this run / the receipt given.
  static void Consume();
  static void Consume(const std::string& receipt);

  // Messages from the payment module.
  void ConsumeSucceed(const std::string& receiptStr);
  void ConsumeFailed(const std::string& msg);
  void AlipaySucceed(const std::string& receiptStr);
  void AlipayFailed(const std::string& msg);
  void WechatPaySucceed(const std::string& receiptStr);
  void WechatPayFailed(const std::string& msg);

 private:
  static engine::android::JavaClass mainClazz();
  static void Succeeded(const std::string& receiptStr, int method);
  static void Failed(const std::string& msg);
};
