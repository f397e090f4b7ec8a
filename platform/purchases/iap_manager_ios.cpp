#include "platform/purchases/iap_manager_ios.h"

#include "engine/game_object.h"
#include "platform/purchases/classes.h"

namespace {

engine::Ref<IAPManagerIOS> instance;

void Call(const IAPManagerIOS::Action& action, const std::string& msg) {
  if (action) action(msg);
}

}  // namespace

IAPManagerIOS* IAPManagerIOS::INSTANCE() {
  if (!instance) {
    RegisterPurchaseClasses();
    engine::GameObject* obj = engine::GameObject::Create("IAPManager");
    instance = obj->AddComponent<IAPManagerIOS>();
    engine::DontDestroyOnLoad(obj);
  }
  return instance.get();
}

void IAPManagerIOS::ConsumeSucceed(const std::string& msg) { Call(consumeSucceedAction, msg); }
void IAPManagerIOS::ConsumeFailed(const std::string& msg) { Call(consumeFailedAction, msg); }
void IAPManagerIOS::RequestProductsSucceed(const std::string& msg) { Call(requestProductSucceedAction, msg); }
void IAPManagerIOS::RequestProductsFailed(const std::string& msg) { Call(requestProductFailedAction, msg); }
