// AssetBundleGroup::Request (AssetBundleGroupRequest): the waitable result of every long
// operation of the bundle subsystem. It goes once from waiting to done: NotifyDone sets the
// outcome, progress 1, then calls the onDone handlers in the order they were added. A routine
// that awaits it waits one frame at a time while keepWaiting(). Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/routine.h"

// An ordered list of handlers: an absent (empty) one is skipped.
template <typename... Args>
class Multicast {
 public:
  using Handler = std::function<void(Args...)>;
  Multicast& operator+=(Handler h) {
    handlers_.push_back(std::move(h));
    return *this;
  }
  void Clear() { handlers_.clear(); }
  bool empty() const { return handlers_.empty(); }
  void operator()(Args... args) const {
    auto copy = handlers_;  // a handler may add or clear handlers
    for (auto& h : copy)
      if (h) h(args...);
  }

 private:
  std::vector<Handler> handlers_;
};

class AssetBundleGroupRequest : public std::enable_shared_from_this<AssetBundleGroupRequest> {
 public:
  using Value = std::shared_ptr<engine::Object>;

  Value value;  // the result, set on completion
  Multicast<const Value&> onDone;
  float progress = 0;
  std::string userValue;
  bool isDone = false;
  bool success = false;
  bool keepWaiting() const { return !isDone; }

  // Internal to the bundle subsystem.
  void NotifyDone(Value result, bool succeeded);
};
