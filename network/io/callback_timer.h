// NetEngine::io::CallbackTimer: the request timer of one channel. Indices of sent requests are
// kept in one-second buckets; a bucket older than MAX_WAIT_SECOND ticks is handled: each request
// in it that is still unanswered is resent (at most 3 times) or, after its third resend, fails:
// its callback gets (false, none, index) and the whole channel is stopped. A never-answered
// request thus fails 4T+3 seconds after it was sent, give or take the tick it was sent in.
//
// Threads: the timer's own thread ticks; the worker and the callers of send add indices. Every
// access to the buckets happens under the lock of the worker's RequestTable (re-entrant), and
// the timer reads and counts the kept messages only through the table's timeOut. Failure
// callbacks run after that lock is let go (taken out of the table under it, so a Response
// racing the timeout finds nothing to deliver), then the channel is stopped. The messages due
// for a resend are handed to the writer's queue after the lock is let go, without waiting for
// room. MAX_WAIT_SECOND is process-wide: every construction with a timeout sets it for all
// timers. Stopping is final.
//
// Test seam: setTickSourceForTests replaces the one-second sleep between ticks for timers started
// afterwards, so tests step the timer tick by tick instead of waiting in real time.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <vector>

#include "engine/mutex.h"
#include "network/io/pending_callback.h"
#include "network/io/request_table.h"
#include "network/logger.h"
#include "network/session/messages.h"

namespace NetEngine::io {

class IChannel;
class ChannelMainWorker;

class CallbackTimer {
 public:
  static constexpr int TICK_MSEC = 1000;
  static std::atomic<int> MAX_WAIT_SECOND;

  // How a timer's thread waits for its next tick (tests only).
  class TickSource {
   public:
    virtual ~TickSource() = default;
    // Returns when the next tick is due, or soon after `stop` is set.
    virtual void waitTick(const std::atomic<bool>& stop) = 0;
    // The timer's thread has ended.
    virtual void timerEnded() {}
  };
  static void setTickSourceForTests(std::shared_ptr<TickSource> source);

  // Sets MAX_WAIT_SECOND = timeout for every timer.
  CallbackTimer(RequestTable& callbacks, int timeout, IChannel& channel, ChannelMainWorker& mainWorker);
  CallbackTimer(RequestTable& callbacks, IChannel& channel, ChannelMainWorker& mainWorker);

  // Starts the thread once; it keeps `owner` (what owns this timer and the channel) alive until
  // it ends.
  void start(std::shared_ptr<void> owner);
  // The thread ends at its next check.
  void stop();
  // The index goes to the front of the current bucket.
  void add(std::int64_t uuid);
  // With a timeout longer than MAX_WAIT_SECOND the index waits in pendingList first.
  void add(std::int64_t uuid, int timeout);
  void clear();
  void pauseWorker();
  void resumeWorker();

  static ILogger& logger();

  std::atomic<bool> bStop{false};
  std::atomic<bool> pause{false};

 private:
  void run();
  // Under the table's lock: closes the current bucket, handles those that came due (resends
  // into resends_, failures taken into `failed`) and the pending list.
  void tick(std::vector<RequestTable::Delivery>& failed) ORB_REQUIRES(callbacks.lock);
  void handleTimeout(std::deque<std::int64_t>* bucket, std::vector<RequestTable::Delivery>& failed)
      ORB_REQUIRES(callbacks.lock);
  // Without the lock: each failure's callback, then the channel stopped.
  void fail(std::vector<RequestTable::Delivery>& failed);
  void processPending() ORB_REQUIRES(callbacks.lock);
  void waitTick();

  RequestTable& callbacks;
  IChannel& channel;
  ChannelMainWorker& mainWorker;
  bool started_ ORB_GUARDED_BY(callbacks.lock) = false;
  std::deque<std::int64_t> list ORB_GUARDED_BY(callbacks.lock);              // the current bucket
  std::deque<std::deque<std::int64_t>> lists ORB_GUARDED_BY(callbacks.lock); // closed buckets, oldest first
  std::list<PendingCallback> pendingList ORB_GUARDED_BY(callbacks.lock);
  std::vector<std::shared_ptr<session::TMessage>> resends_;  // due this tick; timer thread only
  std::shared_ptr<TickSource> ticks_;

  engine::Mutex wakeMutex_;  // leaf lock of the sleeps and of the manual-reset event wakeUp
  engine::CondVar wakeCv_;
  bool wakeUp ORB_GUARDED_BY(wakeMutex_) = true;
};

}  // namespace NetEngine::io
