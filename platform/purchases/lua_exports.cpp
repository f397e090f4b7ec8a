/*
 * Binds the store facade's static members to the names Lua scripts use, in one chained
 * registration.
 */
#include "platform/purchases/lua_exports.h"

#include "luabridge/exports.h"
#include "platform/purchases/iap_manager.h"

// The two aliases pick an overload: the address of an overloaded function has no single type, so
// each Remove_Previous is cast before it serves as a template argument.
void ExportPlatformPurchases(lua::Exports& exports) {
  using RemoveOldest = void (*)();
  using RemoveGiven = void (*)(const std::string&);
  // The handlers are bound as the facade's own static fields, so what Lua assigns is what HandOver
  // reads. The names are plain strings the compiler does not check against the members, so
  // renaming a member leaves them unchanged.
  exports.Class<IAPManager>("IAPManager")
      .StaticField<&IAPManager::type>("type")
      .StaticField<&IAPManager::isInited>("isInited")
      .StaticProperty<&IAPManager::platform>("platform")
      .StaticField<&IAPManager::consumeSucceedAction>("consumeSucceedAction")
      .StaticField<&IAPManager::consumeFailedAction>("consumeFailedAction")
      .StaticField<&IAPManager::requestProductSucceedAction>("requestProductSucceedAction")
      .StaticField<&IAPManager::requestProductFailedAction>("requestProductFailedAction")
      .Static<&IAPManager::Init>("Init")
      .Static<&IAPManager::Request_Products>("Request_Products")
      .Static<&IAPManager::Purchase>("Purchase")
      .Static<&IAPManager::Restore>("Restore")
      .Static<&IAPManager::Restore_Previous>("Restore_Previous")
      .StaticOverloads<static_cast<RemoveOldest>(&IAPManager::Remove_Previous),
                       static_cast<RemoveGiven>(&IAPManager::Remove_Previous)>("Remove_Previous")
      .Static<&IAPManager::CallConsumeSucceed>("CallConsumeSucceed")
      .Static<&IAPManager::CallConsumeFailed>("CallConsumeFailed")
      .Static<&IAPManager::CallRequestProductSucceed>("CallRequestProductSucceed")
      .Static<&IAPManager::CallRequestProductFailed>("CallRequestProductFailed");
}
