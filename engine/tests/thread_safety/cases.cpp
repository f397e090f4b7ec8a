// Uses of engine::Mutex for cmake/tests/thread_safety_test.sh: compiled once as it stands (every use right)
// and once per WRONG_* case, each of which the clang analysis must refuse.
#include "engine/mutex.h"

namespace {

// Collects the lock patterns the analysis must accept. mutex_ guards balance_ and audits_, log_
// guards entries_ and comes second in the lock order, and nested_ guards depth_.
class Account {
 public:
  void Deposit(int n) ORB_EXCLUDES(mutex_) {
    engine::MutexLock lock(mutex_);
    AddLocked(n);
  }
  int Balance() {
    engine::UniqueLock lock(mutex_);
    // The analysis treats a lambda as a function of its own, so it must state that mutex_ is held
    // while wait calls it.
    changed_.wait(lock, [&]() ORB_REQUIRES(mutex_) { return balance_ >= 0; });
    return balance_;
  }
  bool TryAudit() {
    engine::UniqueLock lock(mutex_, std::defer_lock);
    // With defer_lock nothing is held until try_lock succeeds, so audits_ may be touched only
    // after this return.
    if (!lock.try_lock()) return false;
    ++audits_;
    return true;
  }
  void Transfer() {
    engine::MutexLock outer(mutex_);
    engine::MutexLock inner(log_);  // log_ is taken after mutex_
    ++entries_;
  }
  void Reenter() {
    engine::MutexLock a(nested_);
    Step();  // takes nested_ again, which a RecursiveMutex allows
  }
  void Step() {
    engine::UniqueLock b(nested_);
    ++depth_;
    b.unlock();
  }

#if defined(WRONG_UNGUARDED_READ)
  int Peek() { return balance_; }
#elif defined(WRONG_REQUIRES_NOT_HELD)
  void Sneak() { AddLocked(1); }
#elif defined(WRONG_ORDER)
  void Backwards() {
    engine::MutexLock inner(log_);
    engine::MutexLock outer(mutex_);
    ++entries_;
  }
#elif defined(WRONG_EXCLUDED_HELD)
  void Twice() {
    engine::MutexLock lock(mutex_);
    Deposit(1);
  }
#elif defined(WRONG_HELD_AT_RETURN)
  void Leak() { mutex_.lock(); }
#elif defined(WRONG_PREDICATE_UNMARKED)
  void Await() {
    engine::UniqueLock lock(mutex_);
    changed_.wait(lock, [&] { return balance_ > 0; });
  }
#elif defined(WRONG_WRITE_AFTER_UNLOCK)
  void Late() {
    engine::UniqueLock lock(mutex_);
    lock.unlock();
    balance_ = 0;
  }
#endif

 private:
  // The caller must already hold mutex_, as Deposit does. Notifying after the change makes a
  // waiting Balance test its predicate again.
  void AddLocked(int n) ORB_REQUIRES(mutex_) {
    balance_ += n;
    changed_.notify_all();
  }

  engine::Mutex mutex_;
  engine::Mutex log_ ORB_ACQUIRED_AFTER(mutex_);
  engine::RecursiveMutex nested_;
  engine::CondVar changed_;
  int balance_ ORB_GUARDED_BY(mutex_) = 0;
  int audits_ ORB_GUARDED_BY(mutex_) = 0;
  int entries_ ORB_GUARDED_BY(log_) = 0;
  int depth_ ORB_GUARDED_BY(nested_) = 0;
};

}  // namespace

int main() {
  Account a;
  a.Deposit(1);
  a.Transfer();
  a.Reenter();
  // TryAudit's lock ends with its call, so Balance can take mutex_ next. Deposit(1) left a balance
  // of 1, which gives exit code 0.
  return a.TryAudit() && a.Balance() == 1 ? 0 : 1;
}
