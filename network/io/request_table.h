// NetEngine::io::RequestTable: one channel's requests in flight. By index: the callbacks that
// wait for a Response (the worker's reqCallbacks) and every kept message (channelMessages), which
// the request timer resends until it is answered or fails; and the outside wait they make while
// any waits for its answer. Its re-entrant `lock` also guards the request timer's buckets; in the
// lock order it comes after the worker's writerLock and before a wrapper's task-list lock.
//
// No callback runs under the lock. A callback is taken out under it (`answered`, a timeout's
// failure) as a Delivery, which the taker calls after letting the lock go: whoever takes it is
// the only one to deliver it, so a request races to exactly one outcome (its answer, or its
// failure). Until a taken callback has returned, `cancel` of its index waits for it (unless it
// is asked from inside that callback), so a cancel that finds nothing here finds the result
// where the callback handed it (a wrapper's task list).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <thread>

#include "engine/mutex.h"
#include "engine/time.h"
#include "network/io/channel_callbacks.h"
#include "network/io/channel_message.h"

namespace NetEngine::io {

class RequestTable {
 public:
  // A callback taken out of the table: call it once, without the table's lock. It counts as
  // being delivered (for cancel and the outside wait) until it is destroyed.
  class Delivery {
   public:
    Delivery() = default;
    Delivery(Delivery&& other) noexcept { *this = std::move(other); }
    Delivery& operator=(Delivery&& other) noexcept;
    ~Delivery() { done(); }
    explicit operator bool() const { return static_cast<bool>(callback_); }
    std::int64_t index() const { return index_; }
    void operator()(bool done, const std::optional<Bytes>& rawData, int msgIdx) const { callback_(done, rawData, msgIdx); }

   private:
    friend class RequestTable;
    Delivery(RequestTable* table, std::int64_t index, OnResponse callback)
        : table_(table), index_(index), callback_(std::move(callback)) {}
    void done();
    RequestTable* table_ = nullptr;
    std::int64_t index_ = 0;
    OnResponse callback_;
  };

  // What the request timer does with an index whose bucket came due.
  struct Timeout {
    enum class Kind { Gone, Resend, Fail, Drop } kind = Kind::Gone;
    std::shared_ptr<session::TMessage> message;  // Resend: the kept message, to send again
    Delivery failure;                            // Fail: the callback, to call with (false, none, index)
  };

  // Held by send around registering and keeping one message; by the timer around a tick.
  engine::RecursiveMutex lock;

  // A request's callback, registered when it gets its index (an empty one is kept too: the
  // index counts as pending until it is answered, cancelled or has failed).
  void expect(std::int64_t index, OnResponse callback);
  // The message sent under `index`, kept for resending; replaces one kept under the same index.
  void keep(std::int64_t index, ChannelMessage message);
  // Both forgotten (a message the writer refused).
  void forget(std::int64_t index);
  // Every kept message forgotten (the worker has stopped); callbacks stay for cancel/isPending.
  void forgetMessages();
  // Removes the callback: true when one was registered.
  bool cancel(std::int64_t index);
  bool isPending(std::int64_t index);
  // A Response for `index`: its kept message forgotten and its callback (if a non-empty one is
  // registered) taken out for delivery.
  Delivery answered(std::int64_t index);
  // The timer's step for an index of a bucket that came due: Gone (no kept message: answered,
  // or the channel stopped), Resend (counted one resend more; the index goes back into a
  // bucket), Fail (resent as often as allowed and a callback waits: it is taken out), or Drop
  // (resent as often as allowed and nobody waits: forgotten).
  Timeout timeOut(std::int64_t index);
  // Once the worker has ended: no answer can come.
  void end();

 private:
  // Under lock, after each change of callbacks or deliveries: while one waits for its answer
  // the client waits on the server (engine::OutsideWait), until the worker has ended.
  void track() ORB_REQUIRES(lock);
  Delivery take(std::map<std::int64_t, OnResponse>::iterator entry) ORB_REQUIRES(lock);
  void delivered(std::int64_t index);

  std::map<std::int64_t, OnResponse> callbacks ORB_GUARDED_BY(lock);
  std::map<std::int64_t, ChannelMessage> channelMessages ORB_GUARDED_BY(lock);
  std::map<std::int64_t, std::thread::id> delivering_ ORB_GUARDED_BY(lock);        // taken, not yet returned
  std::condition_variable_any deliveredCv_;                   // a delivery has returned
  std::optional<engine::OutsideWait> awaiting ORB_GUARDED_BY(lock);
  bool ended ORB_GUARDED_BY(lock) = false;
};

}  // namespace NetEngine::io
