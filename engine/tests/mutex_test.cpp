#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "engine/mutex.h"

namespace {

using namespace engine;

TEST(Mutex, AHeldMutexCannotBeTakenByAnotherThreadUntilItsLockEnds) {
  Mutex m;
  auto tryFromAnotherThread = [&m] {
    return std::async(std::launch::async, [&m] {
      UniqueLock lock(m, std::defer_lock);
      return lock.try_lock();
    }).get();
  };
  {
    MutexLock lock(m);
    EXPECT_FALSE(tryFromAnotherThread());
  }
  EXPECT_TRUE(tryFromAnotherThread());
}

TEST(Mutex, AUniqueLockLetGoAndRetakenEndsHeldOnlyIfItHoldsTheMutex) {
  Mutex m;
  {
    UniqueLock lock(m);
    EXPECT_TRUE(lock.owns_lock());
    lock.unlock();
    EXPECT_FALSE(lock.owns_lock());
    EXPECT_TRUE(m.try_lock());  // free while let go
    m.unlock();
    lock.lock();
  }
  ASSERT_TRUE(m.try_lock());  // the scope's end let go of the retaken lock
  m.unlock();
  {
    UniqueLock unheld(m, std::defer_lock);
    EXPECT_FALSE(unheld.owns_lock());
  }
  EXPECT_TRUE(m.try_lock());  // an unheld lock's end does not unlock
  m.unlock();
}

TEST(Mutex, ARecursiveMutexIsTakenAgainByItsHolderAndFreedByTheLastUnlock) {
  RecursiveMutex m;
  m.lock();
  {
    MutexLock again(m);
    EXPECT_TRUE(m.try_lock());
    m.unlock();
  }
  auto otherTakes = [&m] {
    return std::async(std::launch::async, [&m] {
      bool took = m.try_lock();
      if (took) m.unlock();
      return took;
    }).get();
  };
  EXPECT_FALSE(otherTakes());
  m.unlock();
  EXPECT_TRUE(otherTakes());
}

// A waiter wakes for a notify made under the lock and sees what was written under it; with a
// deadline that passes it comes back holding the lock.
TEST(CondVar, AWaiterSeesTheChangeMadeBeforeTheNotifyAndAPastDeadlineReturnsAtOnce) {
  Mutex m;
  CondVar cv;
  int value = 0;
  std::thread writer([&] {
    MutexLock lock(m);
    value = 7;
    cv.notify_all();
  });
  {
    UniqueLock lock(m);
    while (value == 0) cv.wait(lock);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(cv.wait_until(lock, std::chrono::steady_clock::time_point{}), std::cv_status::timeout);
    EXPECT_TRUE(lock.owns_lock());
  }
  writer.join();
}

}  // namespace
