// IAPManagerIOS: the iPhone half of the store bridge — a component on the persistent scene object
// "IAPManager" whose four message handlers pass their text to the matching action. Its request
// operations are empty: no iPhone store module is attached. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/component.h"

class IAPManagerIOS : public engine::MonoBehaviour {
 public:
  using Action = std::function<void(const std::string&)>;

  static inline Action consumeSucceedAction, consumeFailedAction, requestProductSucceedAction,
      requestProductFailedAction;

  // The bridge, made (object "IAPManager", kept across scene loads) when it is gone.
  static IAPManagerIOS* INSTANCE();

  void ConsumeSucceed(const std::string& msg);
  void ConsumeFailed(const std::string& msg);
  void RequestProductsSucceed(const std::string& msg);
  void RequestProductsFailed(const std::string& msg);
};
