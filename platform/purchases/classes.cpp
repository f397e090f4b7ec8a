/*
 * Ties message names to the handlers of both store bridges, whatever the platform, so that the
 * engine can deliver an answer by name. The strings are what a sender has to use, so renaming a
 * handler must leave them alone.
 */
#include "platform/purchases/classes.h"

#include <mutex>

#include "engine/registry.h"
#include "platform/purchases/iap_manager_android.h"
#include "platform/purchases/iap_manager_ios.h"

void RegisterPurchaseClasses() {
  static std::once_flag once;
  // Later calls skip the body. If it throws, the flag stays unset and the next call tries again.
  std::call_once(once, [] {
    auto& registry = engine::ClassRegistry::Instance();
    registry.Register<IAPManagerAndroid>("IAPManagerAndroid")
        .Message("ConsumeSucceed", &IAPManagerAndroid::ConsumeSucceed)
        .Message("ConsumeFailed", &IAPManagerAndroid::ConsumeFailed)
        .Message("AlipaySucceed", &IAPManagerAndroid::AlipaySucceed)
        .Message("AlipayFailed", &IAPManagerAndroid::AlipayFailed)
        .Message("WechatPaySucceed", &IAPManagerAndroid::WechatPaySucceed)
        .Message("WechatPayFailed", &IAPManagerAndroid::WechatPayFailed);
    registry.Register<IAPManagerIOS>("IAPManagerIOS")
        .Message("ConsumeSucceed", &IAPManagerIOS::ConsumeSucceed)
        .Message("ConsumeFailed", &IAPManagerIOS::ConsumeFailed)
        .Message("RequestProductsSucceed", &IAPManagerIOS::RequestProductsSucceed)
        .Message("RequestProductsFailed", &IAPManagerIOS::RequestProductsFailed);
  });
}
