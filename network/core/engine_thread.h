// NetEngine::core::EngineThread: the base of the network engine's workers. It owns one
// thread (started at most once; a stopped worker is never restarted), the stop flag `bStop`
// that the worker's loops poll between blocking steps, and the thread's interrupt token:
// `stop` sets the flag and interrupts the worker's current or next blocking wait (`pause`, a
// BlockingQueue wait, `jion`), which then throws ThreadInterruptedException. Socket calls are
// not interrupted; the worker closes its socket for that.
//
// Ownership: a worker is owned by std::shared_ptr (make_shared); its running thread holds a
// reference, so the object lives until the thread has ended. Nothing escapes the thread:
// `threadMain` logs what `run` throws. `start` and `stop` serialise on the object's own lock
// (re-entrant, also used by derived workers); `jion` waits outside it. Any thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>

#include "engine/mutex.h"
#include "network/core/interrupt.h"
#include "network/logger.h"

namespace NetEngine::core {

class EngineThread : public std::enable_shared_from_this<EngineThread> {
 public:
  virtual ~EngineThread() = default;

  // Starts the thread once (`daemon`: a background thread, which does not keep the process
  // alive at exit); a second call only warns. Fails with a HostError when the worker is not
  // owned by a std::shared_ptr.
  void start(bool daemon);
  virtual void stop();
  // Waits until the thread has ended; an interrupt of the calling engine thread ends the wait
  // with ThreadInterruptedException.
  void jion();
  // Sleeps on the calling thread; an interrupt ends the sleep early (logged, not thrown).
  void pause(int delayMSec);

  // Set by `stop`, never cleared; read and written with full ordering.
  std::atomic<bool> bStop{false};

  static ILogger& logger();

 protected:
  virtual void run() = 0;
  engine::RecursiveMutex& objectLock() ORB_RETURN_CAPABILITY(lock_) { return lock_; }

 private:
  struct ThreadState {
    InterruptToken token;
    engine::Mutex mutex;
    std::condition_variable_any ended;
    bool finished ORB_GUARDED_BY(mutex) = false;
  };
  void threadMain();

  engine::RecursiveMutex lock_;
  std::shared_ptr<ThreadState> _thread;  // set on the first start, never cleared
};

}  // namespace NetEngine::core
