// IAPManager: the store facade Lua uses. Init starts the bridge once; Purchase buys an item;
// each answer reaches Lua's handler 0.1 s of game time later (ExcuteDelay, kept across a scene
// load), read when the delay ends, and only when a handler was set as the answer arrived.
// Successful receipts stay stored until Lua settles them (Remove_Previous) and are handed over
// again by Restore. On iPhone (the engine's platform at the time of the call) the iPhone half is
// used, whose request operations are empty. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

class IAPManager {
 public:
  using Action = std::function<void(const std::string&)>;

  static inline int type = 1;
  static inline Action consumeSucceedAction, consumeFailedAction, requestProductSucceedAction,
      requestProductFailedAction;
  static inline bool isInited = false;

  // The half the facade uses: "Android", or "IOS" on iPhone.
  static std::string platform();

  static void Init();
  static void Request_Products(const std::vector<std::string>&) {}
  static void Purchase(const std::string& sku);
  static void Restore();
  // As Restore; answers false.
  static bool Restore_Previous();
  // Settles the oldest receipt handed to Lua in this run.
  static void Remove_Previous();
  // Settles the receipt given (the text Lua was handed).
  static void Remove_Previous(const std::string& receipt);

  static void CallConsumeSucceed(const std::string& msg);
  static void CallConsumeFailed(const std::string& msg);
  static void CallRequestProductSucceed(const std::string& msg);
  static void CallRequestProductFailed(const std::string& msg);
};
