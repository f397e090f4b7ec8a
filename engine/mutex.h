// Mutexes whose use the compiler checks: `Mutex` and `RecursiveMutex` are annotated capabilities
// over the standard ones, `MutexLock` holds one for a scope, `UniqueLock` is the lock a
// `CondVar` waits with (or a `std::condition_variable_any`). With clang and -Wthread-safety
// (the fuzz flavour) a member marked ORB_GUARDED_BY(m) read or written without m held, a
// function marked ORB_REQUIRES(m) called without it, or (with -Wthread-safety-beta) a lock
// taken against an ORB_ACQUIRED_BEFORE/AFTER order is a compile error. Elsewhere the macros
// are empty and the types cost what the standard ones cost.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#if defined(__clang__)
#define ORB_TSA(x) __attribute__((x))
#else
#define ORB_TSA(x)
#endif

#define ORB_CAPABILITY(name) ORB_TSA(capability(name))
#define ORB_SCOPED_CAPABILITY ORB_TSA(scoped_lockable)
#define ORB_GUARDED_BY(m) ORB_TSA(guarded_by(m))
#define ORB_PT_GUARDED_BY(m) ORB_TSA(pt_guarded_by(m))
#define ORB_REQUIRES(...) ORB_TSA(requires_capability(__VA_ARGS__))
#define ORB_EXCLUDES(...) ORB_TSA(locks_excluded(__VA_ARGS__))
#define ORB_ACQUIRE(...) ORB_TSA(acquire_capability(__VA_ARGS__))
#define ORB_RELEASE(...) ORB_TSA(release_capability(__VA_ARGS__))
#define ORB_TRY_ACQUIRE(...) ORB_TSA(try_acquire_capability(__VA_ARGS__))
#define ORB_ACQUIRED_BEFORE(...) ORB_TSA(acquired_before(__VA_ARGS__))
#define ORB_ACQUIRED_AFTER(...) ORB_TSA(acquired_after(__VA_ARGS__))
#define ORB_ASSERT_CAPABILITY(m) ORB_TSA(assert_capability(m))
#define ORB_RETURN_CAPABILITY(m) ORB_TSA(lock_returned(m))
#define ORB_NO_THREAD_SAFETY_ANALYSIS ORB_TSA(no_thread_safety_analysis)

namespace engine {

class ORB_CAPABILITY("mutex") Mutex {
 public:
  Mutex() = default;
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void lock() ORB_ACQUIRE() { m_.lock(); }
  void unlock() ORB_RELEASE() { m_.unlock(); }
  bool try_lock() ORB_TRY_ACQUIRE(true) { return m_.try_lock(); }
  // Tells the analysis the caller holds this lock where it cannot see it (a callback run
  // under it); checks nothing at run time.
  void AssertHeld() const ORB_ASSERT_CAPABILITY(this) {}

 private:
  template <typename>
  friend class UniqueLock;
  std::mutex m_;
};

// May be taken again by the thread that holds it; each lock needs its unlock. The analysis
// knows no re-entry: a function taking it twice itself is refused, a function it calls that
// takes it again is not (give such a function no ORB_EXCLUDES).
class ORB_CAPABILITY("mutex") RecursiveMutex {
 public:
  RecursiveMutex() = default;
  RecursiveMutex(const RecursiveMutex&) = delete;
  RecursiveMutex& operator=(const RecursiveMutex&) = delete;

  void lock() ORB_ACQUIRE() { m_.lock(); }
  void unlock() ORB_RELEASE() { m_.unlock(); }
  bool try_lock() ORB_TRY_ACQUIRE(true) { return m_.try_lock(); }
  void AssertHeld() const ORB_ASSERT_CAPABILITY(this) {}

 private:
  template <typename>
  friend class UniqueLock;
  std::recursive_mutex m_;
};

// Holds `m` from construction to the end of the scope.
template <typename M>
class ORB_SCOPED_CAPABILITY MutexLock {
 public:
  explicit MutexLock(M& m) ORB_ACQUIRE(m) : m_(m) { m_.lock(); }
  ~MutexLock() ORB_RELEASE() { m_.unlock(); }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

 private:
  M& m_;
};
MutexLock(Mutex&) -> MutexLock<Mutex>;
MutexLock(RecursiveMutex&) -> MutexLock<RecursiveMutex>;

// A lock that may be let go and taken again inside its scope (and by a CondVar, or a
// std::condition_variable_any, while it waits); made with std::defer_lock it starts unheld
// (then lock() or try_lock()).
template <typename M>
class ORB_SCOPED_CAPABILITY UniqueLock {
 public:
  explicit UniqueLock(M& m) ORB_ACQUIRE(m) : l_(m.m_) {}
  UniqueLock(M& m, std::defer_lock_t) ORB_EXCLUDES(m) : l_(m.m_, std::defer_lock) {}
  ~UniqueLock() ORB_RELEASE() {}
  UniqueLock(const UniqueLock&) = delete;
  UniqueLock& operator=(const UniqueLock&) = delete;

  void lock() ORB_ACQUIRE() { l_.lock(); }
  void unlock() ORB_RELEASE() { l_.unlock(); }
  bool try_lock() ORB_TRY_ACQUIRE(true) { return l_.try_lock(); }
  bool owns_lock() const { return l_.owns_lock(); }
  explicit operator bool() const { return l_.owns_lock(); }

 private:
  friend class CondVar;
  std::unique_lock<decltype(M::m_)> l_;
};
UniqueLock(Mutex&) -> UniqueLock<Mutex>;
UniqueLock(Mutex&, std::defer_lock_t) -> UniqueLock<Mutex>;
UniqueLock(RecursiveMutex&) -> UniqueLock<RecursiveMutex>;
UniqueLock(RecursiveMutex&, std::defer_lock_t) -> UniqueLock<RecursiveMutex>;

// std::condition_variable for a UniqueLock on a Mutex: the lock is held again when a wait
// returns, so to the analysis it is held throughout. A predicate that reads guarded members is
// a lambda marked ORB_REQUIRES(m): [&]() ORB_REQUIRES(m) { return ready_; }.
class CondVar {
 public:
  void notify_one() noexcept { cv_.notify_one(); }
  void notify_all() noexcept { cv_.notify_all(); }

  void wait(UniqueLock<Mutex>& lock) { cv_.wait(lock.l_); }
  template <typename Pred>
  void wait(UniqueLock<Mutex>& lock, Pred ready) {
    cv_.wait(lock.l_, ready);
  }
  template <typename Clock, typename Duration>
  std::cv_status wait_until(UniqueLock<Mutex>& lock, const std::chrono::time_point<Clock, Duration>& until) {
    return cv_.wait_until(lock.l_, until);
  }
  template <typename Clock, typename Duration, typename Pred>
  bool wait_until(UniqueLock<Mutex>& lock, const std::chrono::time_point<Clock, Duration>& until, Pred ready) {
    return cv_.wait_until(lock.l_, until, ready);
  }
  template <typename Rep, typename Period>
  std::cv_status wait_for(UniqueLock<Mutex>& lock, const std::chrono::duration<Rep, Period>& d) {
    return cv_.wait_for(lock.l_, d);
  }
  template <typename Rep, typename Period, typename Pred>
  bool wait_for(UniqueLock<Mutex>& lock, const std::chrono::duration<Rep, Period>& d, Pred ready) {
    return cv_.wait_for(lock.l_, d, ready);
  }

 private:
  std::condition_variable cv_;
};

}  // namespace engine
