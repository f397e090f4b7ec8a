/*
 * Tracks each request index through its life under one lock. expect and keep enter the callback
 * and the message; answered or timeOut moves the callback from `callbacks` to delivering_ and
 * hands it out as a Delivery, whose end removes the index and wakes any waiting cancel. Changes to
 * callbacks or deliveries are followed by track, which starts or ends the outside wait.
 */
#include "network/io/request_table.h"

#include <algorithm>
#include <utility>
#include "engine/mutex.h"

namespace NetEngine::io {

RequestTable::Delivery& RequestTable::Delivery::operator=(Delivery&& other) noexcept {
  if (this != &other) {
    // Ends the delivery this object held so far; otherwise its index would stay in delivering_ and
    // a cancel of it would wait forever.
    done();
    // Clearing the source's table leaves one object to report the delivery as over.
    table_ = std::exchange(other.table_, nullptr);
    index_ = other.index_;
    callback_ = std::move(other.callback_);
    // A moved-from std::function is in an unspecified state, so it is emptied explicitly to make
    // the source test false.
    other.callback_ = nullptr;
  }
  return *this;
}

void RequestTable::Delivery::done() {
  if (RequestTable* table = std::exchange(table_, nullptr)) table->delivered(index_);
  callback_ = nullptr;
}

void RequestTable::track() {
  // Empty callbacks do not count, but a callback being delivered does: when the only request is
  // taken, `callbacks` is empty and delivering_ holds one entry, so the wait goes on until that
  // callback has returned.
  const bool waited = !ended && (!delivering_.empty() ||
                                 std::any_of(callbacks.begin(), callbacks.end(),
                                             [](const auto& entry) { return static_cast<bool>(entry.second); }));
  if (!waited) awaiting.reset();
  else if (!awaiting) awaiting.emplace();
}

RequestTable::Delivery RequestTable::take(std::map<std::int64_t, OnResponse>::iterator entry) {
  // Index and callback are read out first, since the erase invalidates `entry`.
  const std::int64_t index = entry->first;
  OnResponse callback = std::move(entry->second);
  callbacks.erase(entry);
  // Entered under the same lock as the erase, so cancel finds the index in one map or the other.
  // The thread id lets a cancel made inside the callback return instead of waiting for itself.
  delivering_[index] = std::this_thread::get_id();
  track();
  return Delivery(this, index, std::move(callback));
}

void RequestTable::delivered(std::int64_t index) {
  {
    engine::MutexLock guard(lock);
    delivering_.erase(index);
    track();
  }
  // Wakes all waiters because they may be waiting for different indexes; each checks its own
  // again.
  deliveredCv_.notify_all();
}

void RequestTable::expect(std::int64_t index, OnResponse callback) {
  engine::MutexLock guard(lock);
  callbacks[index] = std::move(callback);
  track();
}

void RequestTable::keep(std::int64_t index, ChannelMessage message) {
  engine::MutexLock guard(lock);
  channelMessages[index] = std::move(message);
}

void RequestTable::forget(std::int64_t index) {
  engine::MutexLock guard(lock);
  callbacks.erase(index);
  track();
  channelMessages.erase(index);  // the timer drops an index it no longer finds here
}

void RequestTable::forgetMessages() {
  engine::MutexLock guard(lock);
  channelMessages.clear();
}

// Touches only the callback. The kept message stays, and may be resent until it is answered or
// timeOut drops it.
bool RequestTable::cancel(std::int64_t index) {
  engine::UniqueLock guard(lock);
  auto it = callbacks.find(index);
  if (it != callbacks.end()) {
    callbacks.erase(it);
    track();
    return true;
  }
  // Taken for delivery on another thread: wait until it has handed its result on. (The caller
  // never holds the lock already, so the wait lets it go.)
  deliveredCv_.wait(guard, [&]() ORB_REQUIRES(lock) {
    auto d = delivering_.find(index);
    return d == delivering_.end() || d->second == std::this_thread::get_id();
  });
  return false;
}

bool RequestTable::isPending(std::int64_t index) {
  engine::MutexLock guard(lock);
  // Turns false as soon as the callback is taken, even if it has not run yet.
  return callbacks.count(index) != 0;
}

RequestTable::Delivery RequestTable::answered(std::int64_t index) {
  engine::MutexLock guard(lock);
  // Dropped whether or not a callback waits, which ends the resending: the next timeOut for this
  // index gives Gone.
  channelMessages.erase(index);
  auto it = callbacks.find(index);
  if (it == callbacks.end() || !it->second) return {};
  return take(it);
}

RequestTable::Timeout RequestTable::timeOut(std::int64_t index) {
  engine::MutexLock guard(lock);
  Timeout result;
  auto kept = channelMessages.find(index);
  if (kept == channelMessages.end()) return result;  // Gone
  // With a limit of 2 and a count of 0, two calls give Resend and the third goes on to Fail or
  // Drop.
  if (kept->second.reconnectedTimes < ChannelMessage::CHANNEL_MESSAGE_RESEND_MAXTIMES) {
    ++kept->second.reconnectedTimes;
    result.kind = Timeout::Kind::Resend;
    // Shares ownership, so the caller can send the message after the lock is released even if the
    // entry is erased.
    result.message = kept->second.message;
    return result;
  }
  auto callback = callbacks.find(index);
  if (callback != callbacks.end() && callback->second) {
    result.kind = Timeout::Kind::Fail;
    result.failure = take(callback);
    return result;
  }
  // Only an empty callback gets here; it is removed so that the index stops counting as pending.
  if (callback != callbacks.end()) {
    callbacks.erase(callback);
    track();
  }
  channelMessages.erase(kept);
  result.kind = Timeout::Kind::Drop;
  return result;
}

void RequestTable::end() {
  engine::MutexLock guard(lock);
  // Makes later calls of track keep the wait off, even if expect still adds a callback.
  ended = true;
  awaiting.reset();
}

}  // namespace NetEngine::io
