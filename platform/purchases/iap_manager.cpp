/*
 * Routes store calls to the Android or iPhone bridge by asking for the platform on each call, and
 * brings the bridges' answers back to Lua's handlers. Init must come first: it makes the bridge
 * object and points the bridge's actions at the Call functions, without which purchase answers and
 * restored receipts end in the bridge. An answer that finds a handler set then waits in HandOver
 * before the handler runs.
 */
#include "platform/purchases/iap_manager.h"

#include "engine/application.h"
#include "engine/game_object.h"
#include "platform/purchases/iap_manager_android.h"
#include "platform/purchases/iap_manager_ios.h"
#include "platform/purchases/stored_receipts.h"
#include "ui/excute_delay.h"

namespace {

bool OnIPhone() { return engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer; }

// Hands `msg` to the handler 0.1 s from now, as the handler is set then; dropped when no
// handler is set now. A delivered receipt is noted before the handler runs, so a handler that
// settles it at once finds it.
void HandOver(const char* name, IAPManager::Action* handler, const std::string& msg, bool isReceipt) {
  // The pointer names a static member, so it stays valid through the delay while the handler it
  // holds may change.
  if (!*handler) return;
  ExcuteDelay* delay = ExcuteDelay::Delay(
      name,
      [handler, msg, isReceipt] {
        IAPManager::Action current = *handler;  // a copy: the handler may replace itself
        if (!current) return;
        if (isReceipt) StoredReceipts::MarkDelivered(msg);
        current(msg);
      },
      0.1);
  engine::DontDestroyOnLoad(delay->gameObject());
}

template <typename Bridge>
void PointAtFacade() {
  Bridge::consumeSucceedAction = &IAPManager::CallConsumeSucceed;
  Bridge::consumeFailedAction = &IAPManager::CallConsumeFailed;
  Bridge::requestProductSucceedAction = &IAPManager::CallRequestProductSucceed;
  Bridge::requestProductFailedAction = &IAPManager::CallRequestProductFailed;
}

}  // namespace

std::string IAPManager::platform() { return OnIPhone() ? "IOS" : "Android"; }

void IAPManager::Init() {
  if (isInited) return;
  if (OnIPhone()) {
    IAPManagerIOS::INSTANCE();
    PointAtFacade<IAPManagerIOS>();
  } else {
    IAPManagerAndroid::INSTANCE();
    // Done before the Java side starts, so that an early answer already finds its way to the
    // facade.
    PointAtFacade<IAPManagerAndroid>();
    IAPManagerAndroid::Init();
  }
  // Set last, so that if a step above throws, the next Init tries again.
  isInited = true;
}

void IAPManager::Purchase(const std::string& sku) {
  if (!OnIPhone()) IAPManagerAndroid::Purchase(sku);
}

void IAPManager::Restore() {
  if (!OnIPhone()) IAPManagerAndroid::Restore();
}

bool IAPManager::Restore_Previous() {
  Restore();
  return false;
}

void IAPManager::Remove_Previous() {
  if (!OnIPhone()) IAPManagerAndroid::Consume();
}

void IAPManager::Remove_Previous(const std::string& receipt) {
  if (!OnIPhone()) IAPManagerAndroid::Consume(receipt);
}

void IAPManager::CallConsumeSucceed(const std::string& msg) {
  // The only hand-over flagged as a receipt. Restored receipts come this way too, so they also
  // count as delivered for Remove_Previous.
  HandOver("consumeSucceedAction", &consumeSucceedAction, msg, true);
}
void IAPManager::CallConsumeFailed(const std::string& msg) {
  HandOver("consumeFailedAction", &consumeFailedAction, msg, false);
}
void IAPManager::CallRequestProductSucceed(const std::string& msg) {
  HandOver("requestProductSucceedAction", &requestProductSucceedAction, msg, false);
}
void IAPManager::CallRequestProductFailed(const std::string& msg) {
  HandOver("requestProductFailedAction", &requestProductFailedAction, msg, false);
}
