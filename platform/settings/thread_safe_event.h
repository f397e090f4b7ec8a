// ThreadSafeEvent<Args...>: an event whose subscribing, unsubscribing and raising are safe from
// any thread. Handlers run on the raising thread, in the order they subscribed, outside the lock,
// so a handler may unsubscribe itself or subscribe others (who hear the next raise, not this one).
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

template <typename... Args>
class ThreadSafeEvent {
 public:
  using Handler = std::function<void(Args...)>;
  using Token = std::uint64_t;

  // Returns the token that unsubscribes the handler (never 0); an empty handler is not added.
  Token Subscribe(Handler handler) {
    if (!handler) return 0;
    std::lock_guard lock(mutex_);
    Token token = ++lastToken_;
    handlers_.emplace_back(token, std::move(handler));
    return token;
  }
  void Unsubscribe(Token token) {
    std::lock_guard lock(mutex_);
    std::erase_if(handlers_, [token](const auto& entry) { return entry.first == token; });
  }
  bool hasSubscribers() const {
    std::lock_guard lock(mutex_);
    return !handlers_.empty();
  }
  void Raise(Args... args) const {
    std::vector<std::pair<Token, Handler>> copy;
    {
      std::lock_guard lock(mutex_);
      copy = handlers_;
    }
    for (const auto& [token, handler] : copy) handler(args...);
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<Token, Handler>> handlers_;  // guarded by mutex_
  Token lastToken_ = 0;                              // guarded by mutex_
};
