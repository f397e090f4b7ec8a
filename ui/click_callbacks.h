// ClickCallbacks: the callback list of IntButton and ThroughNameButton. Set replaces every
// callback with one, Add appends one and returns its entry, Remove takes that entry out (host
// callbacks cannot be compared, so an entry is how one is named). Calling runs a copy of the
// list in order, so a callback may change the list or destroy the button. Main thread only.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

template <typename... A>
class ClickCallbacks {
 public:
  using Callback = std::function<void(A...)>;
  using Entry = std::shared_ptr<const Callback>;

  void Set(Callback callback) {
    entries_.clear();
    if (callback) entries_.push_back(std::make_shared<const Callback>(std::move(callback)));
  }
  // None for an empty callback.
  Entry Add(Callback callback) {
    if (!callback) return nullptr;
    entries_.push_back(std::make_shared<const Callback>(std::move(callback)));
    return entries_.back();
  }
  void Remove(const Entry& entry) { std::erase(entries_, entry); }
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  void operator()(A... args) const {
    auto copy = entries_;
    for (const auto& entry : copy) (*entry)(args...);
  }

 private:
  std::vector<Entry> entries_;
};
