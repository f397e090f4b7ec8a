// ThreadSafeEvent<Args...>: an event whose subscribing, unsubscribing and raising are safe from
// any thread. Handlers run on the raising thread, in the order they subscribed, outside the lock,
// so a handler may unsubscribe itself or subscribe others (who hear the next raise, not this one).
// Once Unsubscribe returns, the handler is not running and never runs again: it waits for calls
// in flight on other threads, but not for one it is called from (a handler unsubscribing itself).
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>
#include "engine/mutex.h"

template <typename... Args>
class ThreadSafeEvent {
 public:
  using Handler = std::function<void(Args...)>;
  using Token = std::uint64_t;

  // Returns the token that unsubscribes the handler (never 0); an empty handler is not added.
  Token Subscribe(Handler handler) {
    if (!handler) return 0;
    engine::MutexLock lock(mutex_);
    auto entry = std::make_shared<Entry>();
    entry->token = ++lastToken_;
    entry->handler = std::move(handler);
    entries_.push_back(std::move(entry));
    return lastToken_;
  }

  void Unsubscribe(Token token) {
    engine::UniqueLock lock(mutex_);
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
    engine::MutexLock lock(mutex_);
    return !entries_.empty();
  }

  void Raise(Args... args) const {
    std::vector<std::shared_ptr<Entry>> copy;
    {
      engine::MutexLock lock(mutex_);
      copy = entries_;
    }
    const auto self = std::this_thread::get_id();
    for (const auto& entry : copy) {
      {
        engine::MutexLock lock(mutex_);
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
            engine::MutexLock lock(event.mutex_);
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
    // Guarded by the event's mutex_ (the attribute cannot name another object's lock).
    bool removed = false;
    std::vector<std::thread::id> callers;  // one per call in flight
  };

  mutable engine::Mutex mutex_;
  mutable engine::CondVar finished_;      // a call has finished
  std::vector<std::shared_ptr<Entry>> entries_ ORB_GUARDED_BY(mutex_);
  Token lastToken_ ORB_GUARDED_BY(mutex_) = 0;
};
