// The request timer, stepped tick by tick: resends of an unanswered request, its failure after
// 4T+3 ticks with the channel stopped, cancelled requests, failures sharing a bucket, and an
// answer racing its timeout.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "network/tests/io_test_support.h"

namespace orbtest {
namespace {

using NetEngine::io::CallbackTimer;
using NetEngine::io::TcpChannelImpl;

class TimerTest : public TickedChannelTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    server.Ignore("never");
    openChannel(server, 3);
  }
  NetEngine::io::OnResponse record() {
    return [this](bool done, const std::optional<Bytes>& data, int idx) {
      events.add(engine::Format("response:{0}:{1}:{2}", done, data ? "data" : "none", idx));
    };
  }
  // Returns once every frame the channel sent before has reached the server (one connection
  // keeps the order): an answered echo sent after them.
  void flush() {
    std::atomic<bool> answered{false};
    channel->send(B("echo"), B("flush"), [&](bool done, const std::optional<Bytes>&, int) { answered = done; });
    ASSERT_TRUE(WaitFor([&] { return answered.load(); }));
  }
  int copiesOf(int index) {
    int n = 0;
    for (const auto& f : server.received(16)) n += f.msgIdx == index;
    return n;
  }
};

TEST_F(TimerTest, ANeverAnsweredRequestIsResentThreeTimesThenFailsOnTheSixteenthTickAndStopsTheChannel) {
  const int index = channel->send(B("never"), B("?"), record());
  ASSERT_EQ(index, 1);
  ASSERT_TRUE(WaitFor([&] { return copiesOf(index) == 1; }));
  // Sent during the first second, so the failure comes between 15 and 16 seconds later.
  const int resendTicks[] = {4, 8, 12};
  int copies = 1;
  for (int tick = 1; tick <= 15; ++tick) {
    ASSERT_TRUE(ticks->step()) << tick;
    if (std::find(std::begin(resendTicks), std::end(resendTicks), tick) != std::end(resendTicks)) ++copies;
    ASSERT_TRUE(WaitFor([&] { return copiesOf(index) == copies; })) << "tick " << tick;
    EXPECT_EQ(events.count("response:False:none:1"), 0) << "tick " << tick;
  }
  ASSERT_TRUE(ticks->step());
  ASSERT_TRUE(WaitFor([&] { return events.count("failed") == 1; }));
  EXPECT_EQ(events.events(), (std::vector<std::string>{"response:False:none:1", "closed", "failed"}));
  EXPECT_EQ(copiesOf(index), 4);
  EXPECT_TRUE(ticks->ended());
}

TEST_F(TimerTest, ACancelledRequestIsStillResentThenDroppedWithoutACallbackOrAStop) {
  const int index = channel->send(B("never"), B("?"), record());
  EXPECT_TRUE(channel->cancel(index));
  EXPECT_FALSE(channel->isPending(index));
  for (int tick = 1; tick <= 20; ++tick) ASSERT_TRUE(ticks->step());
  EXPECT_TRUE(WaitFor([&] { return copiesOf(index) == 4; }));
  EXPECT_TRUE(channel->isConnect());
  EXPECT_TRUE(events.events().empty());
  EXPECT_FALSE(channel->cancel(index));
}

TEST_F(TimerTest, TwoRequestsOfTheSameSecondBothFailAtTheSameTick) {
  const int first = channel->send(B("never"), B("a"), record());
  const int second = channel->send(B("never"), B("b"), record());
  for (int tick = 1; tick <= 15; ++tick) ASSERT_TRUE(ticks->step());
  EXPECT_TRUE(events.events().empty());
  ASSERT_TRUE(ticks->step());
  ASSERT_TRUE(WaitFor([&] { return events.count("failed") == 1; }));
  // A bucket is handled from its front, where indices enter; each resend puts the index at the
  // front of the new bucket, so three resends leave the first request in front again. (The
  // worker's onClosed runs on its own thread, so it may come between the two.)
  std::vector<std::string> responses, channelEvents;
  for (const auto& e : events.events()) (e.rfind("response:", 0) == 0 ? responses : channelEvents).push_back(e);
  EXPECT_EQ(responses, (std::vector<std::string>{engine::Format("response:False:none:{0}", first),
                                                 engine::Format("response:False:none:{0}", second)}));
  EXPECT_EQ(channelEvents, (std::vector<std::string>{"closed", "failed"}));
}

TEST_F(TimerTest, AnAnsweredRequestIsForgottenAndNeverResent) {
  const int index = channel->send(B("echo"), B("hi"), record());
  ASSERT_TRUE(WaitFor([&] { return events.count(engine::Format("response:True:data:{0}", index)) == 1; }));
  for (int tick = 1; tick <= 16; ++tick) ASSERT_TRUE(ticks->step());
  EXPECT_EQ(copiesOf(index), 1);
  EXPECT_EQ(events.events().size(), 1u);
}

// A request's callback runs outside the request table's lock, and whoever takes it out of the
// table (the answer, or the timeout) is the only one to deliver it.
class Latch {
 public:
  void enter() {
    std::unique_lock lock(mutex_);
    inside_ = true;
    cv_.notify_all();
    cv_.wait_for(lock, std::chrono::seconds(10), [&] { return released_; });
  }
  bool waitInside() {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, std::chrono::seconds(10), [&] { return inside_; });
  }
  void release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    cv_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool inside_ = false, released_ = false;
};

TEST_F(TimerTest, AnAnswerBeingDeliveredIsNeitherResentNorFailedAndBlocksNoTick) {
  Latch latch;
  const int index = channel->send(B("echo"), B("hi"), [&](bool done, const std::optional<Bytes>& data, int idx) {
    events.add(engine::Format("response:{0}:{1}:{2}", done, data ? S(*data) : "none", idx));
    latch.enter();  // on the worker thread, held while the timer runs past the request's timeout
  });
  ASSERT_TRUE(latch.waitInside());
  EXPECT_FALSE(channel->isPending(index));
  // Past the timeout and all three resends: the timer takes the table's lock on every tick.
  for (int tick = 1; tick <= 16; ++tick) ASSERT_TRUE(ticks->step()) << tick;
  latch.release();
  flush();
  EXPECT_EQ(copiesOf(index), 1);
  EXPECT_EQ(events.events(), (std::vector<std::string>{engine::Format("response:True:hi:{0}", index)}));
  EXPECT_TRUE(channel->isConnect());
}

TEST_F(TimerTest, AnAnswerArrivingWhileTheTimeoutIsDeliveredIsNotDeliveredAgain) {
  Latch latch;
  const int index = channel->send(B("never"), B("?"), [&](bool done, const std::optional<Bytes>& data, int idx) {
    events.add(engine::Format("response:{0}:{1}:{2}", done, data ? "data" : "none", idx));
    if (!done) latch.enter();  // on the timer's thread, held while the answer comes in
  });
  for (int tick = 1; tick <= 15; ++tick) ASSERT_TRUE(ticks->step()) << tick;
  std::thread failing([&] { ticks->step(); });  // returns once the failure has been handled
  ASSERT_TRUE(latch.waitInside());
  // The answer the server never gave, late: type 17, user 1001, the request's index, "late".
  server.PushBody({17, 0, 0, 0, 0, 0, 0, 0x03, 0xE9, 0, 0, 0, static_cast<std::uint8_t>(index), 'l', 'a', 't', 'e'});
  EXPECT_TRUE(WaitFor([&] {
    return logged(engine::Format("callback not found for: Type:Response, userId:1001, index:{0}", index)) == 1;
  }));
  latch.release();
  failing.join();
  ASSERT_TRUE(WaitFor([&] { return events.count("failed") == 1; }));
  EXPECT_EQ(events.events(), (std::vector<std::string>{engine::Format("response:False:none:{0}", index), "closed", "failed"}));
}

TEST_F(TimerTest, ALaterChannelsTimeoutAppliesToEveryChannel) {
  auto other = std::make_shared<TcpChannelImpl>("127.0.0.1", server.port(), 10);
  EXPECT_EQ(CallbackTimer::MAX_WAIT_SECOND.load(), 10);
  const int index = channel->send(B("never"), B("?"), record());
  ASSERT_TRUE(WaitFor([&] { return copiesOf(index) == 1; }));
  for (int tick = 1; tick <= 10; ++tick) ASSERT_TRUE(ticks->step());
  EXPECT_EQ(copiesOf(index), 1);
  ASSERT_TRUE(ticks->step());
  EXPECT_TRUE(WaitFor([&] { return copiesOf(index) == 2; }));
}

TEST_F(TimerTest, ALongerTimeoutWaitsInThePendingListBeforeItsBucket) {
  const int index = channel->send(B("never"), B("?"), record());
  ASSERT_TRUE(WaitFor([&] { return copiesOf(index) == 1; }));
  // Taken out of its bucket and given a timeout of 5: two ticks pending (T = 3), into the
  // bucket of the third, handled T + 1 ticks later.
  auto& timer = channel->mainWorker->callbackTimer;
  timer.clear();
  timer.add(index, 5);
  for (int tick = 1; tick <= 6; ++tick) ASSERT_TRUE(ticks->step()) << tick;
  flush();
  EXPECT_EQ(copiesOf(index), 1);
  ASSERT_TRUE(ticks->step());
  EXPECT_TRUE(WaitFor([&] { return copiesOf(index) == 2; })) << "resent on the seventh tick";
  // A timeout of at most T goes to the current bucket at once.
  timer.clear();
  timer.add(index, 3);
  for (int tick = 1; tick <= 3; ++tick) ASSERT_TRUE(ticks->step());
  flush();
  EXPECT_EQ(copiesOf(index), 2);
  ASSERT_TRUE(ticks->step());
  EXPECT_TRUE(WaitFor([&] { return copiesOf(index) == 3; }));
}

TEST_F(TimerTest, APausedTimerClosesNoBucketUntilResumed) {
  const int index = channel->send(B("never"), B("?"), record());
  auto& timer = channel->mainWorker->callbackTimer;
  timer.pauseWorker();
  std::atomic<bool> stepped{false};
  std::thread tick([&] { stepped = ticks->step(); });  // the first tick, after which it pauses
  const bool paused = WaitFor([&] { return hasLine("Need pause and waiting..."); });
  const bool tickedWhilePaused = WaitFor([&] { return stepped.load(); }, std::chrono::milliseconds(300));
  const int ticksWhilePaused = ticks->ticks();
  timer.resumeWorker();
  tick.join();
  ASSERT_TRUE(paused);
  EXPECT_FALSE(tickedWhilePaused);
  EXPECT_EQ(ticksWhilePaused, 1);
  EXPECT_TRUE(stepped);
  EXPECT_TRUE(hasLine("Get lock and continue to work."));
  // Nothing was lost or gained: the first resend still comes on the fourth tick.
  for (int t = 2; t <= 3; ++t) ASSERT_TRUE(ticks->step());
  flush();
  EXPECT_EQ(copiesOf(index), 1);
  ASSERT_TRUE(ticks->step());
  EXPECT_TRUE(WaitFor([&] { return copiesOf(index) == 2; }));
}

}  // namespace
}  // namespace orbtest
