// 1 000 small GETs to a loopback server through engine::WebRequest, against the same GETs made
// with libcurl directly, both measured in the same run and reported as limit time / engine time:
//   batch: all 1 000 sent at once (the way a game uses them: many in flight, polled once per
//     frame), then frames of 0.25 ms until every one is done. Limit: libcurl's multi interface
//     with the engine's parallelism, 8 transfers in flight on 8 reused handles. Goal: >= 0.8;
//   sequential: one request at a time, the main thread running frame starts back to back until
//     it is done. Limit: one reused easy handle in a plain loop. Reported (the latency bound:
//     each request pays the two thread hand-offs main -> curl thread -> main), no goal.
// The server is a minimal keep-alive responder on one thread, so that the figures measure the
// clients rather than the server.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/goal.h"
#include "bench/loopback_listener.h"
#include "engine/main_thread.h"
#include "engine/web/web_request.h"

namespace {

constexpr int kRequests = 1000;

// Answers every request head ("...\r\n\r\n") on every connection with a 2-byte body.
class SmallAnswerServer {
 public:
  SmallAnswerServer() {
    bench::LoopbackListener listening = bench::ListenOnLoopback(1024);
    listener_ = listening.fd;
    port_ = listening.port;
    wake_ = eventfd(0, 0);
    thread_ = std::thread([this] { Run(); });
  }
  ~SmallAnswerServer() {
    std::uint64_t one = 1;
    [[maybe_unused]] auto n = write(wake_, &one, sizeof one);
    thread_.join();
    close(listener_);
    close(wake_);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/small"; }

 private:
  void Run() {
    static const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Type: text/plain\r\n\r\nok";
    std::map<int, std::string> pending;  // connection -> bytes of an unfinished request head
    std::vector<pollfd> fds;
    char buffer[8192];
    for (;;) {
      fds.assign({{wake_, POLLIN, 0}, {listener_, POLLIN, 0}});
      for (auto& [fd, _] : pending) fds.push_back({fd, POLLIN, 0});
      poll(fds.data(), fds.size(), -1);
      if (fds[0].revents != 0) break;
      if (fds[1].revents & POLLIN) {
        int fd = accept(listener_, nullptr, nullptr);
        if (fd >= 0) pending[fd];
      }
      for (std::size_t i = 2; i < fds.size(); ++i) {
        if (fds[i].revents == 0) continue;
        int fd = fds[i].fd;
        auto n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
          close(fd);
          pending.erase(fd);
          continue;
        }
        auto& head = pending[fd];
        head.append(buffer, static_cast<std::size_t>(n));
        std::string out;
        for (auto end = head.find("\r\n\r\n"); end != std::string::npos; end = head.find("\r\n\r\n")) {
          head.erase(0, end + 4);
          out += answer;
        }
        if (!out.empty()) [[maybe_unused]] auto sent = send(fd, out.data(), out.size(), MSG_NOSIGNAL);
      }
    }
    for (auto& [fd, _] : pending) close(fd);
  }

  int listener_ = -1;
  int wake_ = -1;
  int port_ = 0;
  std::thread thread_;
};

size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

double EasyLoopSeconds(const std::string& url) {
  CURL* easy = curl_easy_init();
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Discard);
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRequests; ++i) {
    if (curl_easy_perform(easy) != CURLE_OK) throw std::runtime_error("limit GET failed");
  }
  auto elapsed = std::chrono::steady_clock::now() - start;
  curl_easy_cleanup(easy);
  return Seconds(elapsed);
}

double MultiLoopSeconds(const std::string& url) {
  constexpr int kInFlight = 8;
  CURLM* multi = curl_multi_init();
  std::vector<CURL*> handles;
  auto start = std::chrono::steady_clock::now();
  int started = 0, done = 0;
  for (int i = 0; i < kInFlight; ++i) {
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Discard);
    handles.push_back(easy);
    curl_multi_add_handle(multi, easy);
    ++started;
  }
  while (done < kRequests) {
    int running = 0;
    curl_multi_perform(multi, &running);
    bool readded = false;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      if (message->data.result != CURLE_OK) throw std::runtime_error("limit GET failed");
      ++done;
      CURL* easy = message->easy_handle;
      curl_multi_remove_handle(multi, easy);
      if (started < kRequests) {
        curl_multi_add_handle(multi, easy);
        ++started;
        readded = true;
      }
    }
    if (!readded && done < kRequests) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
  auto elapsed = std::chrono::steady_clock::now() - start;
  for (CURL* easy : handles) curl_easy_cleanup(easy);
  curl_multi_cleanup(multi);
  return Seconds(elapsed);
}

void Check(const engine::WebRequest& request) {
  if (!request.error().empty()) throw std::runtime_error("engine GET failed: " + request.error());
}

double EngineSequentialSeconds(const std::string& url) {
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRequests; ++i) {
    auto request = engine::WebRequest::Get(url);
    request.Send();
    while (!request.isDone()) {
      engine::MainThread::RunPosted();
      std::this_thread::yield();  // a frame loop with nothing else to do
    }
    Check(request);
  }
  return Seconds(std::chrono::steady_clock::now() - start);
}

double EngineBatchSeconds(const std::string& url) {
  auto start = std::chrono::steady_clock::now();
  std::vector<engine::WebRequest> requests;
  requests.reserve(kRequests);
  for (int i = 0; i < kRequests; ++i) {
    requests.push_back(engine::WebRequest::Get(url));
    requests.back().Send();
  }
  for (auto& request : requests) {
    while (!request.isDone()) {
      engine::MainThread::RunPosted();
      std::this_thread::sleep_for(std::chrono::microseconds(250));  // frames of 0.25 ms
    }
    Check(request);
  }
  return Seconds(std::chrono::steady_clock::now() - start);
}

// Each measurement gets a fresh server, so connections left open by one run cannot slow the
// server down for the next.
template <double (*Run)(const std::string&)>
double Measure() {
  SmallAnswerServer server;
  return Run(server.url());
}

// The two sides alternate, after one warm-up run each (the curl thread, the connections).
template <double (*Engine)(const std::string&), double (*Limit)(const std::string&)>
std::pair<double, double> Compare(int rounds) {
  Measure<Engine>();
  Measure<Limit>();
  double engineTotal = 0, limitTotal = 0;
  for (int i = 0; i < rounds; ++i) {
    engineTotal += Measure<Engine>();
    limitTotal += Measure<Limit>();
  }
  return {engineTotal, limitTotal};
}

void BM_WebBatch(benchmark::State& state) {
  for (auto _ : state) {
    auto [engine, limit] = Compare<EngineBatchSeconds, MultiLoopSeconds>(5);
    state.counters["engine_rps"] = 5 * kRequests / engine;
    state.counters["limit_rps"] = 5 * kRequests / limit;
    bench::AtLeast(state, "batch / libcurl multi", limit / engine, 0.8);
  }
}

void BM_WebSequential(benchmark::State& state) {
  for (auto _ : state) {
    auto [engine, limit] = Compare<EngineSequentialSeconds, EasyLoopSeconds>(3);
    state.counters["engine_rps"] = 3 * kRequests / engine;
    state.counters["limit_rps"] = 3 * kRequests / limit;
    bench::Scale(state, "sequential / easy loop", limit / engine);
  }
}

BENCHMARK(BM_WebBatch)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WebSequential)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
