// Shared pieces of the channel tests: an event recorder, a request timer stepped by hand, and
// a fixture with a session server on loopback, quick connect retries and recorded reports.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "devserver/session/session_server.h"
#include "engine/testing/world_test.h"
#include "network/bin_utils.h"
#include "network/io/callback_timer.h"
#include "network/io/channel_main_worker.h"
#include "network/io/exception_report.h"
#include "network/io/tcp_channel_impl.h"
#include "network/io/unity_thread_runner.h"

namespace orbtest {

using NetEngine::Bytes;

inline Bytes B(const std::string& text) { return Bytes(text.begin(), text.end()); }
inline std::string S(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Events in the order they happened, from any thread.
class Recorder {
 public:
  void add(std::string event) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
  }
  std::vector<std::string> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  int count(const std::string& event) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count(events_.begin(), events_.end(), event));
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> events_;
};

// Bounded wait on a real thread (never a bare sleep).
inline bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  return devserver::SessionServer::WaitFor(done, limit);
}

// The request timer's ticks, stepped by the test: step() lets one tick happen and returns once
// the timer has handled it (or has ended).
class ManualTicks : public NetEngine::io::CallbackTimer::TickSource {
 public:
  void waitTick(const std::atomic<bool>& stop) override {
    std::unique_lock lock(mutex_);
    if (ticking_) {
      ticking_ = false;
      ++done_;
      cv_.notify_all();
    }
    while (!stop && permits_ == 0) cv_.wait_for(lock, std::chrono::milliseconds(5));
    if (permits_ > 0) {
      --permits_;
      ticking_ = true;
      ++ticks_;
    }
  }
  void timerEnded() override {
    std::lock_guard lock(mutex_);
    ended_ = true;
    cv_.notify_all();
  }
  bool step() {
    std::unique_lock lock(mutex_);
    if (ended_) return false;
    const int before = done_;
    ++permits_;
    cv_.notify_all();
    return cv_.wait_for(lock, std::chrono::seconds(10), [&] { return done_ > before || ended_; });
  }
  int ticks() {
    std::lock_guard lock(mutex_);
    return ticks_;
  }
  bool ended() {
    std::lock_guard lock(mutex_);
    return ended_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  int permits_ = 0;
  int done_ = 0;
  int ticks_ = 0;
  bool ticking_ = false;
  bool ended_ = false;
};

// A world on a virtual clock with the pump, a session server, connect retries of 10 ms and the
// exception reports recorded (they reach the poster through the pump).
class SessionTest : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    NetEngine::io::ChannelMainWorker::delayPeriod = 10;
    UnityThreadRunner::InitilizeInstance();
    NetEngine::io::SetExceptionReportPoster([this](const std::string& text) { reports.add(text); });
  }
  void TearDown() override {
    NetEngine::io::SetExceptionReportPoster({});
    WorldTest::TearDown();
  }

  // Runs frames until `done` (real-time bound: the network threads run in real time).
  bool frameUntil(const std::function<bool()>& done, double realSeconds = 10) {
    return runUntil(done, 1e9, 1.0 / 30, realSeconds);
  }
  // Log lines containing `needle`.
  int logged(const std::string& needle) {
    int n = 0;
    for (const auto& t : log().texts())
      if (t.find(needle) != std::string::npos) ++n;
    return n;
  }
  bool hasLine(const std::string& text) {
    for (const auto& t : log().texts())
      if (t == text) return true;
    return false;
  }

  devserver::SessionServer server;
  Recorder reports;
};

// A channel whose request timer the test steps by hand (ticks), with its onClosed and onFailed
// recorded in `events`; stopped at the end of the test.
class TickedChannelTest : public SessionTest {
 protected:
  void TearDown() override {
    if (channel) {
      channel->stop();
      WaitFor([&] { return events.count("failed") == 1; });
    }
    NetEngine::io::CallbackTimer::setTickSourceForTests(nullptr);
    SessionTest::TearDown();
  }
  // Starts the channel on `at` with the request timeout `timeout` and waits for its ping.
  void openChannel(devserver::SessionServer& at, int timeout) {
    NetEngine::io::CallbackTimer::setTickSourceForTests(ticks);
    channel = std::make_shared<NetEngine::io::TcpChannelImpl>("127.0.0.1", at.port(), timeout);
    channel->regist(NetEngine::io::OnClosed([this] { events.add("closed"); }));
    channel->regist(NetEngine::io::OnFailed([this] { events.add("failed"); }));
    channel->start(B("x"));
    ASSERT_TRUE(WaitFor([&] { return at.received(64).size() == 1; }));
  }

  std::shared_ptr<ManualTicks> ticks = std::make_shared<ManualTicks>();
  std::shared_ptr<NetEngine::io::TcpChannelImpl> channel;
  Recorder events;
};

}  // namespace orbtest
