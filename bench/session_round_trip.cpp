// Session request round trips through NetEngineWrapper against a raw blocking-socket client
// sending the same frames to the same loopback session server in the same run (the limit).
//   round_trip: one request at a time, 2 000 times (the two clients alternating): from send until the result is in the
//     wrapper's main-thread task list (polled as the pump does), median and 99th percentile;
//     also until the callback ran with the pump ticking the world as fast as it can.
//   pipelined: 20 000 requests with 30 in flight (the writer's queue), requests per second.
//   pump: the runner's own cost per delivered task, 100 000 queued tasks in one frame (single
//     threaded: CPU time, as bench/cpu_clock.h explains), against the plain way: one lock to
//     take them all and a loop calling each.
// Figures are ratios to the raw client's (ours / raw), which the goals bound: median <= 1.1,
// p99 <= 1.3, pipelined >= 0.85 (the writer and the pump cost the difference); and the pump,
// <= 2x the plain drain. The network engine logs through its default logger, the engine's log
// at the client's default level (errors only), as a client run without --verbose does.
// Scale: the pipelined ratio with 1, 30 and 300 requests in flight.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <mutex>
#include <thread>
#include <vector>

#include "bench/cpu_clock.h"
#include "bench/goal.h"
#include "bench/loopback_listener.h"
#include "engine/debug.h"
#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/world.h"
#include "network/io/net_engine_wrapper.h"
#include "network/io/unity_thread_runner.h"

namespace {

using Clock = std::chrono::steady_clock;
using NetEngine::Bytes;

constexpr int kRoundTrips = 2000;
constexpr int kPipelined = 20000;
constexpr int kInFlight = 30;
const Bytes kMessage(32, 'm');

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

double Percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

// A minimal session server on loopback, one thread per connection: the logon gets its reply, a
// request the echo of its data, a ping its pong. Both clients talk to the same instance, so the
// figures measure the clients.
class EchoSessionServer {
 public:
  EchoSessionServer() {
    bench::LoopbackListener listening = bench::ListenOnLoopback(16);
    listener_ = listening.fd;
    port_ = listening.port;
    accept_ = std::thread([this] {
      for (;;) {
        int fd = accept(listener_, nullptr, nullptr);
        if (fd < 0) return;
        int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        std::lock_guard lock(mutex_);
        fds_.push_back(fd);
        threads_.emplace_back([fd] { Serve(fd); });
      }
    });
  }
  ~EchoSessionServer() {
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    accept_.join();
    std::lock_guard lock(mutex_);
    for (int fd : fds_) shutdown(fd, SHUT_RDWR);
    for (auto& t : threads_) t.join();
    for (int fd : fds_) close(fd);
  }
  int port() const { return port_; }

 private:
  static bool ReadAll(int fd, std::uint8_t* into, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
      ssize_t n = recv(fd, into + got, size - got, 0);
      if (n <= 0) return false;
      got += static_cast<std::size_t>(n);
    }
    return true;
  }
  static void Serve(int fd) {
    Bytes frame;
    for (;;) {
      std::uint8_t length[4];
      if (!ReadAll(fd, length, 4)) return;
      const std::size_t size =
          (std::size_t{length[0]} << 24) | (std::size_t{length[1]} << 16) | (std::size_t{length[2]} << 8) | length[3];
      frame.assign(length, length + 4);
      frame.resize(4 + size);
      if (size < 13 || !ReadAll(fd, frame.data() + 4, size)) return;
      std::uint8_t& type = frame[4];
      if (type == 0) {
        type = 1;  // the logon reply: the logon data back, user id 0
      } else if (type == 16) {
        // The response: the request's data after the opcode.
        const std::size_t opLength = frame[17];
        frame.erase(frame.begin() + 17, frame.begin() + 18 + static_cast<long>(opLength));
        const std::uint32_t body = static_cast<std::uint32_t>(frame.size() - 4);
        frame[0] = static_cast<std::uint8_t>(body >> 24);
        frame[1] = static_cast<std::uint8_t>(body >> 16);
        frame[2] = static_cast<std::uint8_t>(body >> 8);
        frame[3] = static_cast<std::uint8_t>(body);
        frame[4] = 17;
      } else if (type == 64) {
        type = 65;
      } else {
        continue;
      }
      if (send(fd, frame.data(), frame.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(frame.size())) return;
    }
  }

  int listener_ = -1;
  int port_ = 0;
  std::thread accept_;
  std::mutex mutex_;
  std::vector<int> fds_;
  std::vector<std::thread> threads_;
};

// The limit: a blocking socket speaking the same frames.
class RawClient {
 public:
  explicit RawClient(int port) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int on = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
      throw std::runtime_error("raw client: cannot connect");
    Send(Frame(0, 0, {'r', 'a', 'w'}));
    Read();  // the logon reply
  }
  ~RawClient() { close(fd_); }

  void SendRequest(int index) {
    Bytes payload{4, 'e', 'c', 'h', 'o'};
    payload.insert(payload.end(), kMessage.begin(), kMessage.end());
    Send(Frame(16, index, payload));
  }
  void Read() {
    std::uint8_t length[4];
    ReadAll(length, 4);
    body_.resize((std::size_t{length[0]} << 24) | (std::size_t{length[1]} << 16) | (std::size_t{length[2]} << 8) | length[3]);
    ReadAll(body_.data(), body_.size());
  }

 private:
  static Bytes Frame(std::uint8_t type, int index, const Bytes& payload) {
    const std::uint32_t size = static_cast<std::uint32_t>(13 + payload.size());
    Bytes frame{static_cast<std::uint8_t>(size >> 24), static_cast<std::uint8_t>(size >> 16),
                static_cast<std::uint8_t>(size >> 8), static_cast<std::uint8_t>(size), type};
    frame.insert(frame.end(), 8, 0);
    for (int shift = 24; shift >= 0; shift -= 8) frame.push_back(static_cast<std::uint8_t>(index >> shift));
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
  }
  void Send(const Bytes& frame) {
    if (send(fd_, frame.data(), frame.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(frame.size()))
      throw std::runtime_error("raw client: send failed");
  }
  void ReadAll(std::uint8_t* into, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
      ssize_t n = recv(fd_, into + got, size - got, 0);
      if (n <= 0) throw std::runtime_error("raw client: connection lost");
      got += static_cast<std::size_t>(n);
    }
  }
  int fd_;
  Bytes body_;
};

struct Figures {
  double median = 0, p99 = 0, pumpedMedian = 0, perSecond = 0;
};

// Both clients are connected at once and measured alternately, sample by sample and block by
// block, so that both see the same machine load.
class Comparison {
 public:
  explicit Comparison(int port) : raw_(port), wrapper_("127.0.0.1", port, 3) {
    bool loggedOn = false;
    wrapper_.registOnChannelLogon([&](std::int64_t, const Bytes&) { loggedOn = true; });
    wrapper_.start({'w'});
    auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!loggedOn && Clock::now() < deadline) engine::World::Get().Tick();
    if (!loggedOn) throw std::runtime_error("wrapper: no logon");
    // The ping's pong must not share the first round trip.
    while (wrapper_.channel->getLatency() == 0 && Clock::now() < deadline) engine::World::Get().Tick();
    onResponse_ = [this](bool done, const std::optional<Bytes>&, int) { answered_ += done; };
  }
  ~Comparison() { wrapper_.stop(); }

  void RoundTrips(Figures& raw, Figures& ours) {
    std::vector<double> rawTimes, queued, pumped;
    for (int i = 1; i <= kRoundTrips; ++i) {
      auto start = Clock::now();
      raw_.SendRequest(i);
      raw_.Read();
      rawTimes.push_back(Micros(Clock::now() - start));

      // Until the result is in the wrapper's task list, polled as the pump does.
      start = Clock::now();
      wrapper_.send("echo", kMessage, onResponse_);
      std::function<void()> task;
      while (!(task = wrapper_.getTask())) {
      }
      queued.push_back(Micros(Clock::now() - start));
      task();

      // Until the callback ran, the pump ticking as fast as it can.
      const int before = answered_;
      start = Clock::now();
      wrapper_.send("echo", kMessage, onResponse_);
      while (answered_ == before) pump_->Update();
      pumped.push_back(Micros(Clock::now() - start));
    }
    raw.median = Percentile(rawTimes, 0.5);
    raw.p99 = Percentile(rawTimes, 0.99);
    ours.median = Percentile(queued, 0.5);
    ours.p99 = Percentile(queued, 0.99);
    ours.pumpedMedian = Percentile(pumped, 0.5);
  }

  void Pipelined(Figures& raw, Figures& ours, int inFlight) {
    constexpr int kBlocks = 4;
    constexpr int kPerBlock = kPipelined / kBlocks;
    double rawSeconds = 0, ourSeconds = 0;
    for (int block = 0; block < kBlocks; ++block) {
      auto start = Clock::now();
      int sent = 0;
      for (; sent < inFlight; ++sent) raw_.SendRequest(sent + 1);
      for (int done = 0; done < kPerBlock; ++done) {
        raw_.Read();
        if (sent < kPerBlock) raw_.SendRequest(++sent);
      }
      rawSeconds += std::chrono::duration<double>(Clock::now() - start).count();

      start = Clock::now();
      const int target = answered_ + kPerBlock;
      sent = 0;
      for (; sent < inFlight; ++sent) wrapper_.send("echo", kMessage, onResponse_);
      while (answered_ < target) {
        const int before = answered_;
        pump_->Update();
        for (int k = answered_ - before; k > 0 && sent < kPerBlock; --k, ++sent)
          wrapper_.send("echo", kMessage, onResponse_);
      }
      ourSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    raw.perSecond = kPipelined / rawSeconds;
    ours.perSecond = kPipelined / ourSeconds;
  }

 private:
  RawClient raw_;
  NetEngine::io::NetEngineWrapper wrapper_;
  UnityThreadRunner* pump_ = UnityThreadRunner::Instance();
  NetEngine::io::OnResponse onResponse_;
  int answered_ = 0;
};

double MeasurePumpNanosPerTask() {
  constexpr int kTasks = 100000;
  NetEngine::io::NetEngineWrapper wrapper("127.0.0.1", 1, 3);
  long delivered = 0;
  for (int i = 0; i < kTasks; ++i) wrapper.addTask(0, [&delivered] { ++delivered; });
  auto start = bench::ThreadCpuClock::now();
  UnityThreadRunner::Instance()->Update();
  auto elapsed = bench::ThreadCpuClock::now() - start;
  if (delivered != kTasks) throw std::runtime_error("pump: tasks lost");
  return std::chrono::duration<double, std::nano>(elapsed).count() / kTasks;
}

// The pump's limit: the plain way to run tasks other threads queued, one lock to take them all
// and a loop calling each.
double MeasurePlainDrainNanosPerTask() {
  constexpr int kTasks = 100000;
  std::mutex lock;
  std::vector<std::function<void()>> queued;
  long delivered = 0;
  for (int i = 0; i < kTasks; ++i) queued.push_back([&delivered] { ++delivered; });
  auto start = bench::ThreadCpuClock::now();
  std::vector<std::function<void()>> taken;
  {
    std::lock_guard guard(lock);
    taken.swap(queued);
  }
  for (auto& task : taken) task();
  auto elapsed = bench::ThreadCpuClock::now() - start;
  if (delivered != kTasks) throw std::runtime_error("plain drain: tasks lost");
  return std::chrono::duration<double, std::nano>(elapsed).count() / kTasks;
}

// Runs `measure` against a fresh echo server, with a fresh real-time world and pump.
void Compare(const std::function<void(Comparison&)>& measure) {
  EchoSessionServer server;
  engine::World::Reset(std::make_unique<engine::RealClock>());
  UnityThreadRunner::InitilizeInstance();
  Comparison comparison(server.port());
  measure(comparison);
}

void BM_SessionRoundTrip(benchmark::State& state) {
  for (auto _ : state) {
    Figures raw, ours;
    Compare([&](Comparison& comparison) {
      comparison.RoundTrips(raw, ours);
      comparison.Pipelined(raw, ours, kInFlight);
    });
    const double pump = MeasurePumpNanosPerTask();
    const double plainDrain = MeasurePlainDrainNanosPerTask();
    state.counters["raw_median_us"] = raw.median;
    state.counters["raw_p99_us"] = raw.p99;
    state.counters["median_us"] = ours.median;
    state.counters["p99_us"] = ours.p99;
    state.counters["pumped_median_ratio"] = ours.pumpedMedian / raw.median;
    state.counters["raw_pipelined_per_s"] = raw.perSecond;
    state.counters["pipelined_per_s"] = ours.perSecond;
    bench::AtMost(state, "median / raw", ours.median / raw.median, 1.1);
    bench::AtMost(state, "p99 / raw", ours.p99 / raw.p99, 1.3);
    bench::AtLeast(state, "pipelined / raw", ours.perSecond / raw.perSecond, 0.85);
    state.counters["pump_ns_per_task"] = pump;
    bench::AtMost(state, "pump / plain one-lock drain", pump / plainDrain, 2);
  }
}
BENCHMARK(BM_SessionRoundTrip)->Iterations(1)->Unit(benchmark::kMillisecond);

// How the pipelined ratio grows with the requests in flight (beyond 30 the writer's queue makes
// callers wait).
void BM_SessionInFlightScale(benchmark::State& state) {
  const int inFlight = static_cast<int>(state.range(0));
  for (auto _ : state) {
    Figures raw, ours;
    Compare([&](Comparison& comparison) { comparison.Pipelined(raw, ours, inFlight); });
    bench::Scale(state, "pipelined / raw", ours.perSecond / raw.perSecond);
    bench::Scale(state, "pipelined per s", ours.perSecond);
  }
}
BENCHMARK(BM_SessionInFlightScale)->Name("scale/SessionInFlight")->Arg(1)->Arg(30)->Arg(300)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  engine::Debug::SetMinimumLevel(engine::LogLevel::Error);  // the client's default
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
