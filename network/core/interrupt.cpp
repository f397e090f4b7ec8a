#include "engine/mutex.h"
#include "network/core/interrupt.h"

namespace NetEngine::core {
namespace {
thread_local InterruptToken* currentToken = nullptr;
}

InterruptToken* InterruptToken::current() { return currentToken; }
void InterruptToken::setCurrent(InterruptToken* token) { currentToken = token; }

void InterruptToken::interrupt() {
  std::stop_source source;
  {
    engine::MutexLock lock(mutex_);
    source = source_;
  }
  source.request_stop();  // wakes a wait in progress; outside mutex_ so no lock nests in it
}

std::stop_token InterruptToken::pending() {
  engine::MutexLock lock(mutex_);
  return source_.get_token();
}

void InterruptToken::consume(const std::stop_token& token) {
  {
    engine::MutexLock lock(mutex_);
    // A fresh source re-arms the token; interrupts before this point were all for this wait.
    if (source_.get_token() == token) source_ = std::stop_source();
  }
  throw ThreadInterruptedException();
}

void InterruptToken::sleepFor(std::chrono::milliseconds duration) {
  std::stop_token token = pending();
  engine::UniqueLock lock(sleepMutex_);
  sleepCv_.wait_for(lock, token, duration, [] { return false; });
  if (token.stop_requested()) {
    lock.unlock();
    consume(token);
  }
}

}  // namespace NetEngine::core
