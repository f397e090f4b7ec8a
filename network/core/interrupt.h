// NetEngine::core::InterruptToken: the interrupt of one engine thread. C++ threads cannot be
// interrupted, so every blocking wait of the network engine (a sleep, a queue wait, a join)
// waits through the calling engine thread's token: `interrupt` ends the current such wait at
// once with ThreadInterruptedException, or the next one when none is running. Each interrupt
// ends one wait (interrupts that arrive before it is consumed count as one). Socket calls are
// not ended by it. Waits made on threads that are not engine threads are not interruptible.
#pragma once

#include <chrono>
#include <condition_variable>
#include <stdexcept>
#include <stop_token>
#include "engine/mutex.h"

namespace NetEngine::core {

class ThreadInterruptedException : public std::runtime_error {
 public:
  ThreadInterruptedException() : std::runtime_error("Thread was interrupted from a waiting state.") {}
};

class InterruptToken {
 public:
  // Any thread.
  void interrupt();

  // The token of the engine thread that calls, or null on any other thread.
  static InterruptToken* current();
  static void setCurrent(InterruptToken* token);

  // Waits on `cv` (with `lock` held) until `ready()`; throws ThreadInterruptedException when
  // interrupted first.
  template <typename Lock, typename Ready>
  void wait(std::condition_variable_any& cv, Lock& lock, Ready ready) {
    std::stop_token token = pending();
    if (!cv.wait(lock, token, ready)) consume(token);
  }

  // Sleeps `duration`; throws ThreadInterruptedException when interrupted first.
  void sleepFor(std::chrono::milliseconds duration);

 private:
  std::stop_token pending();
  [[noreturn]] void consume(const std::stop_token& token);

  engine::Mutex mutex_;
  std::stop_source source_ ORB_GUARDED_BY(mutex_);
  engine::Mutex sleepMutex_;
  std::condition_variable_any sleepCv_;
};

// Waits on `cv` until `ready()`, interruptibly when the caller is an engine thread.
template <typename Lock, typename Ready>
void InterruptibleWait(std::condition_variable_any& cv, Lock& lock, Ready ready) {
  if (InterruptToken* token = InterruptToken::current())
    token->wait(cv, lock, ready);
  else
    cv.wait(lock, ready);
}

}  // namespace NetEngine::core
