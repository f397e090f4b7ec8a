#include "platform/purchases/iap_manager_android.h"

#include <optional>

#include "engine/persistent_component.h"
#include "platform/purchases/classes.h"
#include "platform/purchases/iap_manager.h"
#include "platform/purchases/stored_receipts.h"
#include "platform/settings/android_system.h"

using engine::android::JavaClass;

namespace {

engine::Ref<IAPManagerAndroid> instance;
// The payment method of the latest purchase in this run: its answer records that one, even if
// IAPManager::type changed meanwhile (the store's screen allows one purchase at a time).
std::optional<int> purchaseType;

}  // namespace

JavaClass IAPManagerAndroid::mainClazz() {
  static engine::android::CachedJavaClass _mainClazz(kJavaClass);  // the Java calls run on the UI thread
  return _mainClazz.get();
}

IAPManagerAndroid* IAPManagerAndroid::INSTANCE() {
  if (!instance) {
    // The messages are registered before the component exists, so it can receive them from the
    // start.
    RegisterPurchaseClasses();
    instance = engine::CreatePersistent<IAPManagerAndroid>(kObjectName);
  }
  return instance.get();
}

void IAPManagerAndroid::Init() { ZV_Init(); }

void IAPManagerAndroid::ZV_Init() {
  AndroidSystem::RunOnUiThread([] { mainClazz().CallStatic("Init", AndroidSystem::mainActivity()); });
}

void IAPManagerAndroid::Purchase(const std::string& sku) { ZV_Purchase(sku, IAPManager::type); }

void IAPManagerAndroid::ZV_Purchase(const std::string& sku, int type) {
  INSTANCE();  // the answer goes to the bridge object: made again if it was removed since Init
  purchaseType = type;
  AndroidSystem::RunOnUiThread([sku, type] { mainClazz().CallStatic("Purchase", AndroidSystem::mainActivity(), sku, type); });
}

void IAPManagerAndroid::Restore() {
  // All returns a separate list, so an action that settles receipts meanwhile does not disturb the
  // loop.
  for (const std::string& receipt : StoredReceipts::All())
    if (consumeSucceedAction) consumeSucceedAction(receipt);
}

void IAPManagerAndroid::Consume() { StoredReceipts::RemoveOldestDelivered(); }
void IAPManagerAndroid::Consume(const std::string& receipt) { StoredReceipts::Remove(receipt); }

void IAPManagerAndroid::Succeeded(const std::string& receiptStr, int method) {
  // Receipt "R1" with method 1 becomes "R1/ABCDEFG/1". Removal compares this whole text.
  std::string text = receiptStr + resultSep + std::to_string(method);
  StoredReceipts::Add(text);
  if (consumeSucceedAction) consumeSucceedAction(text);
}

void IAPManagerAndroid::Failed(const std::string& msg) {
  if (consumeFailedAction) consumeFailedAction(msg);
}

void IAPManagerAndroid::ConsumeSucceed(const std::string& receiptStr) {
  // Without a purchase in this run there is no noted method, so the current type is used.
  Succeeded(receiptStr, purchaseType.value_or(IAPManager::type));
}
void IAPManagerAndroid::ConsumeFailed(const std::string& msg) { Failed(msg); }
void IAPManagerAndroid::AlipaySucceed(const std::string& receiptStr) { Succeeded(receiptStr, 1); }
void IAPManagerAndroid::AlipayFailed(const std::string& msg) { Failed(msg); }
void IAPManagerAndroid::WechatPaySucceed(const std::string& receiptStr) { Succeeded(receiptStr, 2); }
void IAPManagerAndroid::WechatPayFailed(const std::string& msg) { Failed(msg); }
