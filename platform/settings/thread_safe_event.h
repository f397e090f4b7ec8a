// ThreadSafeEvent<Args...>: an event whose subscribing, unsubscribing and raising are safe from
// any thread. Handlers run on the raising thread, in the order they subscribed, outside the lock,
// so a handler may unsubscribe itself or subscribe others (who hear the next raise, not this one).
// Once Unsubscribe returns, the handler is not running and never runs again: it waits for calls
// in flight on other threads, but not for one it is called from (a handler unsubscribing itself).
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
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
    auto entry = std::make_shared<Entry>();
    entry->token = ++lastToken_;
    entry->handler = std::move(handler);
    entries_.push_back(std::move(entry));
    return lastToken_;
  }

  void Unsubscribe(Token token) {
    std::unique_lock lock(mutex_);
    auto it = std::find_if(entries_.begin(), entries_.end(), [token](const auto& e) { return e->token == token; });
    if (it == entries_.end()) return;
    std::shared_ptr<Entry> entry = *it;
    entries_.erase(it);
    entry->removed = true;
    const auto self = std::this_thread::get_id();
    finished_.wait(lock, [&] {
      return std::all_of(entry->callers.begin(), entry->callers.end(), [&](auto id) { return id == self; });
    });
  }

  bool hasSubscribers() const {
    std::lock_guard lock(mutex_);
    return !entries_.empty();
  }

  void Raise(Args... args) const {
    std::vector<std::shared_ptr<Entry>> copy;
    {
      std::lock_guard lock(mutex_);
      copy = entries_;
    }
    const auto self = std::this_thread::get_id();
    for (const auto& entry : copy) {
      {
        std::lock_guard lock(mutex_);
        if (entry->removed) continue;  // unsubscribed since the copy was taken
        entry->callers.push_back(self);
      }
      // Marks this call finished however the handler leaves.
      struct Finish {
        const ThreadSafeEvent& event;
        Entry& entry;
        std::thread::id self;
        ~Finish() {
          {
            std::lock_guard lock(event.mutex_);
            entry.callers.erase(std::find(entry.callers.begin(), entry.callers.end(), self));
          }
          event.finished_.notify_all();
        }
      } finish{*this, *entry, self};
      entry->handler(args...);
    }
  }

 private:
  struct Entry {
    Token token = 0;
    Handler handler;                       // set once, before the entry is shared
    bool removed = false;                  // guarded by mutex_
    std::vector<std::thread::id> callers;  // guarded by mutex_: one per call in flight
  };

  mutable std::mutex mutex_;
  mutable std::condition_variable finished_;      // a call has finished
  std::vector<std::shared_ptr<Entry>> entries_;  // guarded by mutex_
  Token lastToken_ = 0;                          // guarded by mutex_
};
