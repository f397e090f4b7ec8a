/*
 * Exercises worker threads that can be stopped in the middle of a wait, and the two queues used to
 * pass work between threads. A Worker runs a body supplied by the test; stop raises bStop and
 * interrupts the thread. An interrupted pause logs the interruption and returns, while an
 * interrupted queue wait or jion throws out of run. Bodies capture the test's locals by reference,
 * so a started worker is joined before those locals go away. Progress is watched through atomics
 * and Eventually rather than fixed sleeps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/debug.h"
#include "engine/error.h"
#include "network/core/engine_thread.h"
#include "network/core/task_queue.h"
#include "network/core/blocking_queue.h"

namespace {

using namespace std::chrono_literals;
using NetEngine::core::EngineThread;
using NetEngine::core::TaskQueue;
using NetEngine::core::ThreadInterruptedException;
using NetEngine::core::BlockingQueue;
using Item = std::shared_ptr<std::string>;

// Waits on a real thread, bounded: true once `done()` holds, false after `limit`.
bool Eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s) {
  // The condition is tested before the deadline, so one that already holds gives true even with a
  // limit of zero. Some tests expect false, to show that a thread is still blocked; those spend
  // the whole limit.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// The body receives the worker itself, so it can poll bStop and call pause, which is made public
// here for that purpose.
class Worker : public EngineThread {
 public:
  explicit Worker(std::function<void(Worker&)> body) : body_(std::move(body)) {}
  std::atomic<int> runs{0};
  // Set only when the body returns normally. If an interruption throws through run it stays false,
  // which is how the tests tell the two endings apart.
  std::atomic<bool> finished{false};
  using EngineThread::pause;

 protected:
  void run() override {
    ++runs;
    body_(*this);
    finished = true;
  }

 private:
  std::function<void(Worker&)> body_;
};

// Runs `body` until the worker is stopped (polling bStop between short pauses).
void UntilStopped(Worker& w) {
  while (!w.bStop) w.pause(1);
}

class Threads : public ::testing::Test {
 protected:
  // Sinks are global to the process, while each test has a fixture and a capture of its own;
  // clearing first keeps another sink from staying attached.
  void SetUp() override {
    engine::Debug::ClearSinks();
    engine::Debug::AddSink(log);
  }
  void TearDown() override { engine::Debug::ClearSinks(); }
  // Counts exact matches of the whole text, not lines that contain it.
  int count(const std::string& text) {
    int n = 0;
    for (const auto& e : log->entries()) n += e.text == text;
    return n;
  }
  std::shared_ptr<engine::CaptureSink> log = std::make_shared<engine::CaptureSink>();
};

TEST_F(Threads, SecondStartWarnsOnceAndRunsOneThread) {
  auto worker = std::make_shared<Worker>(UntilStopped);
  worker->start(true);
  worker->start(true);
  ASSERT_TRUE(Eventually([&] { return worker->runs == 1; }));
  // The order matters: this body ends only once bStop is set, so a jion before the stop would wait
  // forever.
  worker->stop();
  worker->jion();
  EXPECT_EQ(worker->runs, 1);
  EXPECT_EQ(count("Thread has already been started, ignore"), 1);
  EXPECT_EQ(count("Thread has been started!"), 1);
  EXPECT_EQ(log->entries()[1].level, engine::LogLevel::Warning);
}

TEST_F(Threads, StopBeforeStartSetsTheFlagAndTheLaterThreadEndsAtItsFirstPoll) {
  auto worker = std::make_shared<Worker>(UntilStopped);
  // With no thread to interrupt, stop logs an error but still leaves the flag up, and start does
  // not lower it. The body therefore runs once, finds its loop condition false and returns without
  // pausing.
  worker->stop();
  EXPECT_TRUE(worker->bStop);
  // Compared before start, which logs a line of its own.
  EXPECT_EQ(log->entries(), (std::vector<engine::CaptureSink::Entry>{{engine::LogLevel::Error, "exception"}}));
  worker->start(true);
  worker->jion();
  EXPECT_TRUE(worker->finished);
  EXPECT_EQ(worker->runs, 1);
}

TEST_F(Threads, JionOfAWorkerNeverStartedLogsAndReturns) {
  auto worker = std::make_shared<Worker>(UntilStopped);
  worker->jion();
  // On the stack, so no shared_ptr owns it. start throws before it logs anything, which leaves the
  // jion line as the only entry.
  Worker unowned(UntilStopped);
  EXPECT_THROW(unowned.start(true), engine::HostError) << "a running thread keeps its worker alive";
  EXPECT_EQ(log->entries(), (std::vector<engine::CaptureSink::Entry>{{engine::LogLevel::Error, "thread not started!"}}));
}

TEST_F(Threads, StoppingAWorkerInALongPauseEndsItAtOnce) {
  std::atomic<bool> pausing{false};
  auto worker = std::make_shared<Worker>([&](Worker& w) {
    pausing = true;
    w.pause(3000);
  });
  worker->start(true);
  ASSERT_TRUE(Eventually([&] { return pausing.load(); }));
  worker->stop();
  // Well under the 3 s sleep: the interrupt ends it (whether it came before or during the sleep).
  ASSERT_TRUE(Eventually([&] { return worker->finished.load(); }, 2s));
  // finished is set inside run, a little before the thread ends; the join covers the rest.
  worker->jion();
  // Threads an earlier test left stopping (the shared request timer) may log meanwhile: the
  // worker's own line is looked for, not taken to be the last.
  const engine::CaptureSink::Entry interrupted{
      engine::LogLevel::Error,
      "exceptin NetEngine::core::ThreadInterruptedException: Thread was interrupted from a waiting state."};
  const auto entries = log->entries();
  EXPECT_EQ(std::count(entries.begin(), entries.end(), interrupted), 1);
}

TEST_F(Threads, AnInterruptBeforeAnyWaitEndsTheNextWaitOnly) {
  std::atomic<bool> go{false};
  std::atomic<int> secondPauseMs{-1};
  auto worker = std::make_shared<Worker>([&](Worker& w) {
    while (!go) std::this_thread::yield();  // busy, not waiting: the interrupt stays pending
    // Meets the interrupt that is already pending, so it returns long before its 3 seconds are
    // over.
    w.pause(3000);
    const auto before = std::chrono::steady_clock::now();
    w.pause(20);  // the interrupt was used up by the first pause
    secondPauseMs = int(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before).count());
  });
  worker->start(true);
  ASSERT_TRUE(Eventually([&] { return worker->runs == 1; }));
  // Has to come before go is set: the body is still spinning, so the interrupt is pending by the
  // time the first pause begins.
  worker->stop();
  go = true;
  ASSERT_TRUE(Eventually([&] { return worker->finished.load(); }, 2s));
  // A second pause cut short would measure less than 20 ms, and -1 would mean it was never
  // measured.
  EXPECT_GE(secondPauseMs, 20);
  EXPECT_EQ(count("exceptin NetEngine::core::ThreadInterruptedException: Thread was interrupted from a waiting state."), 1);
}

TEST_F(Threads, StoppingAWorkerBlockedOnAQueueOrAJoinThrowsInterruptionIntoItsRun) {
  // Each case needs a wait that cannot end by itself: this queue stays empty, the other has its
  // single place taken, and the sleeper runs until the last lines stop it.
  BlockingQueue<Item> queue(30);
  BlockingQueue<Item> full(1);
  full.Enqueue(std::make_shared<std::string>("taken"));
  auto sleeper = std::make_shared<Worker>(UntilStopped);
  sleeper->start(true);
  struct Case {
    const char* name;
    std::function<void()> wait;
  };
  const Case cases[] = {
      {"dequeue", [&] { queue.Dequeue(); }},
      {"peek", [&] { queue.Peek(); }},
      {"try-dequeue", [&] {
         Item value;
         queue.TryDequeue(value);
       }},
      {"jion", [&] { sleeper->jion(); }},
      {"enqueue on a full queue", [&] { full.Enqueue(std::make_shared<std::string>("never")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, the line logged by the previous case would satisfy the wait below at once.
    log->Clear();
    std::atomic<bool> waiting{false};
    auto worker = std::make_shared<Worker>([&](Worker&) {
      // Set just before the wait, so the stop may land before or during it; a pending interrupt
      // makes the wait throw as well.
      waiting = true;
      c.wait();
    });
    worker->start(true);
    ASSERT_TRUE(Eventually([&] { return waiting.load(); }));
    worker->stop();
    // This text, with "exception: ", is logged when the interruption leaves run; an interrupted
    // pause logs a different one, starting with "exceptin ".
    ASSERT_TRUE(Eventually([&] { return log->Contains("exception: NetEngine::core::ThreadInterruptedException"); }));
    // Joined before finished is read, since false proves something only once the thread has ended.
    // It also keeps waiting, local to this round, alive long enough.
    worker->jion();
    EXPECT_FALSE(worker->finished) << "the wait threw out of run";
  }
  EXPECT_EQ(queue.size(), 0);
  EXPECT_EQ(full.size(), 1) << "an interrupted enqueue adds nothing";
  sleeper->stop();
  sleeper->jion();
}

TEST(BlockingQueue, TheThirtyFirstEnqueueWaitsForOneDequeue) {
  BlockingQueue<Item> queue(30);
  // Items "0" to "29" fill the queue exactly, so the producer's "30" has to wait. Taking "0" frees
  // one place, the size returns to 30, and "1" to "30" come out in order.
  for (int i = 0; i < 30; ++i) queue.Enqueue(std::make_shared<std::string>(std::to_string(i)));
  std::atomic<bool> enqueued{false};
  std::thread producer([&] {
    queue.Enqueue(std::make_shared<std::string>("30"));
    enqueued = true;
  });
  EXPECT_FALSE(Eventually([&] { return enqueued.load(); }, 50ms)) << "the queue is full";
  EXPECT_EQ(*queue.Dequeue(), "0");
  EXPECT_TRUE(Eventually([&] { return enqueued.load(); }));
  producer.join();
  EXPECT_EQ(queue.size(), 30);
  for (int i = 1; i <= 30; ++i) EXPECT_EQ(*queue.Dequeue(), std::to_string(i));
}

TEST(BlockingQueue, BlockedConsumerReturnsAsSoonAsOneItemArrives) {
  BlockingQueue<Item> queue(30);
  Item got;
  std::thread consumer([&] { got = queue.Dequeue(); });
  queue.Enqueue(std::make_shared<std::string>("a"));
  // got is a plain variable; the join is what makes reading it here valid.
  consumer.join();
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, "a");
}

TEST(BlockingQueue, TryDequeueOnAClosedQueueDrainsItThenAnswersFalseAtOnce) {
  BlockingQueue<Item> queue(30);
  queue.Enqueue(std::make_shared<std::string>("a"));
  queue.Enqueue(std::make_shared<std::string>("b"));
  // Closing does not discard items: both still come out, and only then is the answer false. The
  // false call also resets value, which held "b" until then.
  queue.Close();
  Item value;
  ASSERT_TRUE(queue.TryDequeue(value));
  EXPECT_EQ(*value, "a");
  ASSERT_TRUE(queue.TryDequeue(value));
  EXPECT_EQ(*value, "b");
  EXPECT_FALSE(queue.TryDequeue(value));
  EXPECT_EQ(value, nullptr);
}

TEST(BlockingQueue, CloseReleasesAWaitingTryDequeue) {
  BlockingQueue<Item> queue(30);
  std::atomic<int> result{-1};
  std::thread consumer([&] {
    // Starts non-null so the outcomes differ: 1 is an item, 0 is false with value reset, 2 is
    // false with the stale value left, and -1 means the call never returned.
    Item value = std::make_shared<std::string>("stale");
    result = queue.TryDequeue(value) ? 1 : (value == nullptr ? 0 : 2);
  });
  // May run before the consumer starts waiting; the expected answer is the same either way.
  queue.Close();
  consumer.join();
  EXPECT_EQ(result, 0);
}

TEST(BlockingQueue, ClearReleasesProducersBlockedOnAFullQueue) {
  BlockingQueue<Item> queue(2);
  queue.Enqueue(std::make_shared<std::string>("a"));
  queue.Enqueue(std::make_shared<std::string>("b"));
  std::thread producer([&] { queue.Enqueue(std::make_shared<std::string>("c")); });
  // If the producer is already blocked, clear has to wake it; if it has not arrived yet, it finds
  // room. In both orders "c" is the one item left, and the second Remove throws instead of
  // waiting.
  queue.clear();
  producer.join();
  EXPECT_EQ(*queue.Remove(), "c");
  EXPECT_THROW(queue.Remove(), engine::HostError);
}

TEST(BlockingQueue, AShutQueueRefusesItemsReleasesWaitingProducersAndHandsBackWhatItHeld) {
  BlockingQueue<Item> queue(2);
  EXPECT_TRUE(queue.Enqueue(std::make_shared<std::string>("a")));
  // Fills the second and last place, ahead of "a". The later PushFront makes three items in a
  // queue of two, so the producer below cannot enter.
  EXPECT_TRUE(queue.PushFront(std::make_shared<std::string>("first")));
  EXPECT_FALSE(queue.TryEnqueue(std::make_shared<std::string>("no room"))) << "TryEnqueue never waits";
  EXPECT_TRUE(queue.PushFront(std::make_shared<std::string>("started"))) << "PushFront goes past the capacity";
  std::atomic<int> waiting{-1};
  std::thread producer([&] { waiting = queue.Enqueue(std::make_shared<std::string>("late")) ? 1 : 0; });
  EXPECT_FALSE(Eventually([&] { return waiting >= 0; }, 50ms)) << "the queue is full";
  // Hands the items back front to back, without the "late" of the producer it turns away. From
  // here on even PushFront is refused.
  std::deque<Item> left = queue.Shut();
  producer.join();
  EXPECT_EQ(waiting, 0) << "the waiting producer was released and refused";
  ASSERT_EQ(left.size(), 3u);
  EXPECT_EQ(*left[0], "started");
  EXPECT_EQ(*left[1], "first");
  EXPECT_EQ(*left[2], "a");
  EXPECT_FALSE(queue.Enqueue(std::make_shared<std::string>("after")));
  EXPECT_FALSE(queue.PushFront(std::make_shared<std::string>("after")));
  EXPECT_EQ(queue.size(), 0);
}

TEST(BlockingQueue, ManyProducersAndConsumersLoseNothing) {
  // Only three places for 6000 items, so both sides are likely to block again and again.
  BlockingQueue<int> queue(3);
  constexpr int kPerProducer = 2000;
  std::atomic<long> sum{0};
  std::vector<std::thread> threads;
  for (int p = 0; p < 3; ++p)
    threads.emplace_back([&] {
      for (int i = 1; i <= kPerProducer; ++i) queue.Enqueue(i);
    });
  for (int c = 0; c < 3; ++c)
    threads.emplace_back([&] {
      // Consumers take exactly as many items as producers add, so all threads end without a Close.
      // A lost item would leave a consumer waiting.
      for (int i = 0; i < kPerProducer; ++i) sum += queue.Dequeue();
    });
  for (auto& t : threads) t.join();
  // 3 * 2000 * 2001 / 2 = 6003000; an item delivered twice in place of another would change the
  // sum.
  EXPECT_EQ(sum, 3L * kPerProducer * (kPerProducer + 1) / 2);
  EXPECT_EQ(queue.size(), 0);
}

TEST(TaskQueue, GetNeverWaitsAndGetAllTakesEverythingInOrder) {
  TaskQueue<Item> tasks;
  // An empty queue gives a default value, here a null pointer, instead of blocking.
  EXPECT_EQ(tasks.get(), nullptr);
  for (const char* t : {"a", "b", "c"}) tasks.put(std::make_shared<std::string>(t));
  const auto all = tasks.getAll();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(*all[0], "a");
  EXPECT_EQ(*all[2], "c");
  EXPECT_EQ(tasks.size(), 0);
  // getAll leaves the queue usable: an item put afterwards comes out as usual.
  tasks.put(std::make_shared<std::string>("d"));
  EXPECT_EQ(*tasks.get(), "d");
}

}  // namespace
