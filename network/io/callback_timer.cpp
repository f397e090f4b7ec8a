#include "network/io/callback_timer.h"

#include <chrono>
#include <thread>
#include <utility>

#include "engine/error.h"
#include "engine/mutex.h"
#include "network/io/channel_main_worker.h"
#include "network/io/i_channel.h"
#include "network/log_utils.h"

namespace NetEngine::io {
namespace {

// Never destroyed: a timer may start while the process exits.
struct TickSourceSlot {
  engine::Mutex mutex;
  std::shared_ptr<CallbackTimer::TickSource> source ORB_GUARDED_BY(mutex);
};
TickSourceSlot& Ticks() {
  static TickSourceSlot* slot = new TickSourceSlot;
  return *slot;
}

}  // namespace

std::atomic<int> CallbackTimer::MAX_WAIT_SECOND{3};

ILogger& CallbackTimer::logger() { return LoggerOf<CallbackTimer>(); }

void CallbackTimer::setTickSourceForTests(std::shared_ptr<TickSource> source) {
  TickSourceSlot& slot = Ticks();
  engine::MutexLock lock(slot.mutex);
  slot.source = std::move(source);
}

CallbackTimer::CallbackTimer(RequestTable& callbacks, int timeout, IChannel& channel, ChannelMainWorker& mainWorker)
    : CallbackTimer(callbacks, channel, mainWorker) {
  MAX_WAIT_SECOND = timeout;
}

CallbackTimer::CallbackTimer(RequestTable& callbacks, IChannel& channel, ChannelMainWorker& mainWorker)
    : callbacks(callbacks), channel(channel), mainWorker(mainWorker) {}

void CallbackTimer::start(std::shared_ptr<void> owner) {
  engine::MutexLock lock(callbacks.lock);
  if (started_) return;
  started_ = true;
  {
    TickSourceSlot& slot = Ticks();
    engine::MutexLock sl(slot.mutex);
    ticks_ = slot.source;
  }
  std::thread([this, owner = std::move(owner)] {
    try {
      run();
    } catch (const std::exception& e) {
      logger().error("exception {0}", engine::DescribeException(e));
    }
    if (ticks_) ticks_->timerEnded();
  }).detach();
}

void CallbackTimer::stop() {
  bStop = true;
  engine::MutexLock lock(wakeMutex_);
  wakeCv_.notify_all();
}

void CallbackTimer::add(std::int64_t uuid) {
  engine::MutexLock lock(callbacks.lock);
  list.push_front(uuid);
}

void CallbackTimer::add(std::int64_t uuid, int timeout) {
  engine::MutexLock lock(callbacks.lock);
  if (timeout > MAX_WAIT_SECOND)
    pendingList.emplace_back(uuid, timeout - MAX_WAIT_SECOND);
  else
    add(uuid);
}

void CallbackTimer::clear() {
  engine::MutexLock lock(callbacks.lock);
  list.clear();
  lists.clear();
}

void CallbackTimer::pauseWorker() {
  engine::MutexLock lock(wakeMutex_);
  pause = true;
  wakeUp = false;
}

void CallbackTimer::resumeWorker() {
  engine::MutexLock lock(wakeMutex_);
  pause = false;
  wakeUp = true;
  wakeCv_.notify_all();
}

void CallbackTimer::waitTick() {
  if (ticks_) {
    ticks_->waitTick(bStop);
    return;
  }
  engine::UniqueLock lock(wakeMutex_);
  wakeCv_.wait_for(lock, std::chrono::milliseconds(TICK_MSEC), [&] { return bStop.load(); });
}

void CallbackTimer::run() {
  while (!bStop) {
    waitTick();
    if (bStop) {
      logger().info("stopped!");
      return;
    }
    std::vector<RequestTable::Delivery> failed;
    {
      engine::MutexLock lock(callbacks.lock);
      tick(failed);
    }
    // Failures and resends are handed on after the lock is let go: no callback runs under it,
    // and resends never wait for room, so a stalled connection holds up neither this thread
    // nor anyone who needs the request table.
    const auto due = std::exchange(resends_, {});
    if (!failed.empty()) {
      fail(failed);
      logger().info("stopped!");
      return;
    }
    if (bStop) return;  // stopped meanwhile
    for (const auto& message : due) mainWorker.resend(message);
    if (pause) {
      logger().info("Need pause and waiting...");
      {
        engine::UniqueLock lock(wakeMutex_);
        wakeCv_.wait(lock, [&]() ORB_REQUIRES(wakeMutex_) { return wakeUp || bStop; });
      }
      logger().info("Get lock and continue to work.");
    }
  }
}

void CallbackTimer::tick(std::vector<RequestTable::Delivery>& failed) {
  lists.push_back(std::move(list));
  list.clear();
  while (static_cast<int>(lists.size()) > MAX_WAIT_SECOND) {
    handleTimeout(&lists.front(), failed);
    lists.pop_front();
    // A failure stops the channel: no later bucket is handled.
    if (!failed.empty()) return;
    if (bStop) {
      logger().info("stopped!");
      return;
    }
  }
  if (!pendingList.empty()) processPending();
}

void CallbackTimer::handleTimeout(std::deque<std::int64_t>* bucket, std::vector<RequestTable::Delivery>& failed) {
  if (!bucket) {
    logger().info("null task list");
    return;
  }
  // Every request of the bucket that has run out fails, newest first (the bucket's order); the
  // channel is stopped after each failure's callback, once the lock is let go.
  while (!bucket->empty()) {
    const std::int64_t idx = bucket->front();
    bucket->pop_front();
    RequestTable::Timeout timeout = callbacks.timeOut(idx);
    switch (timeout.kind) {
      case RequestTable::Timeout::Kind::Resend:
        add(idx);
        resends_.push_back(std::move(timeout.message));
        break;
      case RequestTable::Timeout::Kind::Fail:
        failed.push_back(std::move(timeout.failure));
        break;
      case RequestTable::Timeout::Kind::Gone:
      case RequestTable::Timeout::Kind::Drop:
        break;
    }
  }
}

void CallbackTimer::fail(std::vector<RequestTable::Delivery>& failed) {
  for (RequestTable::Delivery& failure : failed) {
    try {
      failure(false, std::nullopt, static_cast<int>(failure.index()));
    } catch (const std::exception& e) {
      logger().error("exception {0}", engine::DescribeException(e));
    }
    failure = {};  // delivered: a cancel waiting for it may go on
    channel.stop();
    bStop = true;
  }
}

// An entry stays for leftCnt + 1 ticks: from 2 it goes to 1, then to 0, and the third tick moves
// it to the current bucket. As tick has closed the previous bucket by then, the normal wait starts
// from there.
void CallbackTimer::processPending() {
  for (auto it = pendingList.begin(); it != pendingList.end();) {
    if (it->leftCnt > 0) {
      --it->leftCnt;
      ++it;
    } else if (it->callbackID != 0) {
      list.push_back(it->callbackID);
      it = pendingList.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace NetEngine::io
