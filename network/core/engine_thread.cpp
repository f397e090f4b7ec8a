#include "network/core/engine_thread.h"

#include <cstdlib>
#include <thread>

#include "engine/error.h"
#include "engine/mutex.h"
#include "network/log_utils.h"

namespace NetEngine::core {
namespace {

// Threads started with daemon = false: the process waits for them at exit.
struct ForegroundThreads {
  engine::Mutex mutex;
  engine::CondVar allEnded;
  int running ORB_GUARDED_BY(mutex) = 0;
};

ForegroundThreads& Foreground() {
  static ForegroundThreads* threads = [] {
    auto* t = new ForegroundThreads;  // never destroyed: threads may end during exit
    std::atexit([] {
      ForegroundThreads& f = Foreground();
      engine::UniqueLock lock(f.mutex);
      f.allEnded.wait(lock, [&]() ORB_REQUIRES(f.mutex) { return f.running == 0; });
    });
    return t;
  }();
  return *threads;
}

}  // namespace

ILogger& EngineThread::logger() { return LoggerOf<EngineThread>(); }

void EngineThread::start(bool daemon) {
  engine::MutexLock lock(lock_);
  if (_thread) {
    logger().warn("Thread has already been started, ignore");
    return;
  }
  std::shared_ptr<EngineThread> self = weak_from_this().lock();
  if (!self)
    throw engine::HostError("cannot start an engine thread: the worker must be owned by a std::shared_ptr (make_shared)");
  auto state = std::make_shared<ThreadState>();
  if (!daemon) {
    ForegroundThreads& f = Foreground();
    engine::MutexLock fl(f.mutex);
    ++f.running;
  }
  std::thread([self = std::move(self), state, daemon]() mutable {
    InterruptToken::setCurrent(&state->token);
    self->threadMain();
    self.reset();  // the worker may be destroyed here, on its own thread
    InterruptToken::setCurrent(nullptr);
    {
      engine::MutexLock sl(state->mutex);
      state->finished = true;
    }
    state->ended.notify_all();
    if (!daemon) {
      ForegroundThreads& f = Foreground();
      engine::MutexLock fl(f.mutex);
      if (--f.running == 0) f.allEnded.notify_all();
    }
  }).detach();
  _thread = std::move(state);
  logger().debug("Thread has been started!");
}

void EngineThread::threadMain() {
  try {
    run();
  } catch (const std::exception& e) {
    logger().error("exception: {0}", engine::DescribeException(e));
  } catch (...) {
    logger().error("exception: {0}", "unknown exception");
  }
}

void EngineThread::stop() {
  engine::MutexLock lock(lock_);
  bStop = true;
  if (!_thread) {
    logger().error("exception");  // there is no thread to interrupt
    return;
  }
  bool alive;
  {
    engine::MutexLock sl(_thread->mutex);
    alive = !_thread->finished;
  }
  if (!alive) return;
  try {
    _thread->token.interrupt();
  } catch (const std::exception&) {
    logger().error("exception");
  }
}

void EngineThread::jion() {
  std::shared_ptr<ThreadState> state;
  {
    engine::MutexLock lock(lock_);
    state = _thread;
  }
  if (!state) {
    logger().error("thread not started!");
    return;
  }
  engine::UniqueLock sl(state->mutex);
  InterruptibleWait(state->ended, sl, [&]() ORB_REQUIRES(state->mutex) { return state->finished; });
}

void EngineThread::pause(int delayMSec) {
  try {
    if (InterruptToken* token = InterruptToken::current())
      token->sleepFor(std::chrono::milliseconds(delayMSec));
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(delayMSec));
  } catch (const std::exception& e) {
    logger().error("exceptin {0}", engine::DescribeException(e));
  }
}

}  // namespace NetEngine::core
