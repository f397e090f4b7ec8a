// The writer against a server that stops reading: neither the caller's thread, nor the request
// timer, nor stop waits for the stalled socket; producers on several threads all get through,
// in order, once it reads again; what a dying writer held is logged, never dropped unseen.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <map>
#include <thread>

#include "network/tests/io_test_support.h"

namespace orbtest {
namespace {

using namespace std::chrono_literals;

class StalledServerTest : public TickedChannelTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    stalled = std::make_unique<devserver::SessionServer>();
    stalled->ScriptFault(1, devserver::SessionFault::StopReading);
    // A timeout of one second: the first resend comes at the second tick.
    openChannel(*stalled, 1);
  }

  // Runs `call` on a thread of its own and tells whether it returned within `limit`. If it did
  // not, the stalled server goes away (its socket closes, which ends any wait on it) so the
  // test can fail instead of hanging.
  bool within(std::chrono::milliseconds limit, const std::function<void()>& call) {
    std::packaged_task<void()> task(call);
    std::future<void> done = task.get_future();
    std::thread runner(std::move(task));
    const bool inTime = done.wait_for(limit) == std::future_status::ready;
    if (!inTime) stalled.reset();
    runner.join();
    return inTime;
  }
  NetEngine::io::OnResponse record() {
    return [this](bool ok, const std::optional<Bytes>&, int idx) {
      events.add(engine::Format("response:{0}:{1}", ok, idx));
    };
  }

  std::unique_ptr<devserver::SessionServer> stalled;
};

TEST_F(StalledServerTest, NeitherTheCallerNorTheTimerNorStopWaitsForTheStalledSocket) {
  int big = 0;
  // Far more than the socket buffers hold while nobody reads.
  EXPECT_TRUE(within(1s, [&] { big = channel->send(B("big"), Bytes(16 << 20, 'b'), record()); }))
      << "the caller waited for the socket";
  EXPECT_EQ(big, 1);
  for (int tick = 1; tick <= 3; ++tick) ASSERT_TRUE(ticks->step()) << "the timer is stuck at tick " << tick;
  int small = 0;
  EXPECT_TRUE(within(1s, [&] { small = channel->send(B("small"), B("s"), record()); }));
  EXPECT_EQ(small, 2);
  EXPECT_TRUE(within(1s, [&] { channel->stop(); })) << "stop waited for the socket";
  ASSERT_TRUE(WaitFor([&] { return events.count("failed") == 1; }));
  EXPECT_EQ(events.events(), (std::vector<std::string>{"closed", "failed"}));
  // What the writer still held is logged as it ends; the big request was resent once.
  EXPECT_TRUE(WaitFor([&] { return logged("index:2 was not written: its connection ended first") == 1; }));
  EXPECT_GE(logged("index:1 was not written: its connection ended first"), 1);
}

TEST_F(StalledServerTest, ProducersOnSeveralThreadsAllGetThroughInOrderOnceTheServerReads) {
  constexpr int kThreads = 4;
  constexpr int kSmall = 40;
  std::atomic<int> answered{0};
  std::atomic<int> started{0};
  std::vector<std::thread> producers;
  for (int t = 0; t < kThreads; ++t) stalled->Answer("p" + std::to_string(t), B("ok"));  // not the echo of a big one
  for (int t = 0; t < kThreads; ++t)
    producers.emplace_back([&, t] {
      ++started;
      const Bytes op = B("p" + std::to_string(t));
      auto onResponse = [&](bool ok, const std::optional<Bytes>&, int) { answered += ok ? 1 : 0; };
      channel->send(op, Bytes(1 << 20, 'B'), onResponse);
      for (int i = 0; i < kSmall; ++i) channel->send(op, B(std::to_string(i)), onResponse);
    });
  ASSERT_TRUE(WaitFor([&] { return started == kThreads; }));
  stalled->ResumeReading();
  for (auto& p : producers) p.join();
  ASSERT_TRUE(WaitFor([&] { return answered == kThreads * (kSmall + 1); }, 20s));
  // Each thread's requests reached the server in the order it sent them.
  std::map<std::string, std::vector<std::string>> order;
  for (const auto& f : stalled->received(16)) {
    const std::string op(f.payload.begin() + 1, f.payload.begin() + 1 + f.payload[0]);
    if (f.payload.size() < 100) order[op].push_back(std::string(f.payload.begin() + 1 + f.payload[0], f.payload.end()));
  }
  ASSERT_EQ(order.size(), static_cast<std::size_t>(kThreads));
  for (const auto& [op, messages] : order) {
    ASSERT_EQ(messages.size(), static_cast<std::size_t>(kSmall)) << op;
    for (int i = 0; i < kSmall; ++i) EXPECT_EQ(messages[static_cast<std::size_t>(i)], std::to_string(i)) << op;
  }
}

}  // namespace
}  // namespace orbtest
