#include "bundles/request.h"

void AssetBundleGroupRequest::NotifyDone(Value result, bool succeeded) {
  auto keep = shared_from_this();  // a handler may drop the last other reference
  auto handlers = onDone;
  success = succeeded;
  isDone = true;
  value = std::move(result);
  progress = 1;
  handlers(value);
}
