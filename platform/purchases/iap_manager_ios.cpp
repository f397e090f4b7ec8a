/*
 * Passes each message of the iPhone bridge straight to its action, storing nothing, and makes the
 * bridge object when it is first needed or gone.
 */
#include "platform/purchases/iap_manager_ios.h"

#include "engine/persistent_component.h"
#include "platform/purchases/classes.h"

namespace {

engine::Ref<IAPManagerIOS> instance;

void Call(const IAPManagerIOS::Action& action, const std::string& msg) {
  // A message without an action is dropped; calling an empty std::function would throw.
  if (action) action(msg);
}

}  // namespace

IAPManagerIOS* IAPManagerIOS::INSTANCE() {
  if (!instance) {
    // Comes before the object is made, so its handlers are already known by name.
    RegisterPurchaseClasses();
    instance = engine::CreatePersistent<IAPManagerIOS>("IAPManager");
  }
  return instance.get();
}

void IAPManagerIOS::ConsumeSucceed(const std::string& msg) { Call(consumeSucceedAction, msg); }
void IAPManagerIOS::ConsumeFailed(const std::string& msg) { Call(consumeFailedAction, msg); }
void IAPManagerIOS::RequestProductsSucceed(const std::string& msg) { Call(requestProductSucceedAction, msg); }
void IAPManagerIOS::RequestProductsFailed(const std::string& msg) { Call(requestProductFailedAction, msg); }
