// The request timer, stepped tick by tick: resends of an unanswered request, its failure after
// 4T+3 ticks with the channel stopped, cancelled requests, and failures sharing a bucket.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace orbtest
