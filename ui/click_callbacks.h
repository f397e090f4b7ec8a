// ClickCallbacks: the callback list of IntButton and ThroughNameButton. Set replaces every
// callback with one, Add appends one and returns its entry, Remove takes that entry out (host
// callbacks cannot be compared, so an entry is how one is named). Calling runs a copy of the
// list in order, so a callback may change the list or destroy the button. Main thread only.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

// The handle Add returns, naming one callback for Remove.
class ClickEntry {
 public:
  virtual ~ClickEntry() = default;
};

template <typename... A>
class ClickCallbacks {
 public:
  using Callback = std::function<void(A...)>;
  using Entry = std::shared_ptr<ClickEntry>;

  void Set(Callback callback) {
    entries_.clear();
    Add(std::move(callback));
  }
  // None for an empty callback.
  Entry Add(Callback callback) {
    if (!callback) return nullptr;
    entries_.push_back(std::make_shared<Held>(std::move(callback)));
    return entries_.back();
  }
  void Remove(const Entry& entry) {
    std::erase_if(entries_, [&](const std::shared_ptr<Held>& held) { return held == entry; });
  }
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  void operator()(A... args) const {
    auto copy = entries_;
    for (const auto& held : copy) held->callback(args...);
  }

 private:
  struct Held : ClickEntry {
    explicit Held(Callback c) : callback(std::move(c)) {}
    Callback callback;
  };
  std::vector<std::shared_ptr<Held>> entries_;
};
