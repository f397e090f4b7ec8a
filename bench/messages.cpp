// Serialising and parsing session requests (the send path's frame, the reader's parse), against
// limits measured in the same run:
//  - 64 KiB of data: throughput against memcpy of the same body bytes into a reused buffer
//    (goal: ratio >= 0.85 both ways);
//  - 16 bytes of opcode and data (a 30-byte body): the frame encoded into a reused buffer (the
//    writer's) against a hand encoder of the same 34 bytes into a reused buffer, and the parse
//    against a hand decoder giving the same message (a new Request holding a copy of the
//    payload, its opcode and data as views into it); goal: ratio <= 3;
//  - 256 KiB: page faults per parse, which count reallocation churn (goal: at most 1);
//  - scale: both ratios and times from 16 B of opcode and data to 256 KiB.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>

#include "bench/cpu_clock.h"
#include "bench/goal.h"
#include "network/bin_utils.h"
#include "network/session/message_factory.h"
#include "network/session/messages.h"

namespace {

using NetEngine::Bytes;
using NetEngine::session::MessageFactory;
using NetEngine::session::Request;
using Clock = bench::ThreadCpuClock;  // single-threaded: CPU time

constexpr std::size_t kOpCodeSize = 4;
constexpr std::size_t kHeaderAndOpCode = 13 + 1 + kOpCodeSize;

// A request whose body is `bodySize` bytes (at least 18).
Request MakeRequest(std::size_t bodySize) {
  Request r;
  r.userId = 1001;
  r.msgIdx = 7;
  r.opCode = NetEngine::BinUtils::toBytes("move");
  r.message = Bytes(bodySize - kHeaderAndOpCode, 0x5a);
  return r;
}

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Seconds per call of `work`, over enough calls to take about 0.1 s.
template <typename Work>
double TimePerCall(Work&& work) {
  for (std::int64_t n = 64;; n *= 4) {
    const auto a = Clock::now();
    for (std::int64_t i = 0; i < n; ++i) work();
    const double s = Seconds(a, Clock::now());
    if (s > 0.1) return s / double(n);
  }
}

// The limit for big bodies: memcpy of the body into a reused buffer, placed half a page from the
// source modulo 4 KiB (some processors' `rep movsb` crawls when the target sits a few bytes past
// the source, where a buffer allocated next would be).
double MemcpyTime(const Bytes& body) {
  Bytes buffer(body.size() + 4096);
  const auto gap = reinterpret_cast<std::uintptr_t>(buffer.data()) - reinterpret_cast<std::uintptr_t>(body.data());
  std::uint8_t* target = buffer.data() + (2048 - gap % 4096 + 4096) % 4096;
  return TimePerCall([&] {
    benchmark::DoNotOptimize(body.data());
    std::memcpy(target, body.data(), body.size());
    benchmark::ClobberMemory();
  });
}

// The frame into the writer's reused buffer.
double FrameTime(Request& r) {
  Bytes frame;
  return TimePerCall([&] {
    frame.clear();
    r.appendFrame(frame);
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  });
}

double ParseTime(const Bytes& body) {
  return TimePerCall([&] { benchmark::DoNotOptimize(MessageFactory::fromBytes(body)); });
}

// A hand encoder of the frame of `r` (length, header, opcode length, opcode, data) into a
// reused buffer.
double HandEncoderTime(const Request& r) {
  std::uint8_t out[64];
  return TimePerCall([&] {
    benchmark::DoNotOptimize(&r);
    const std::size_t size = 13 + 1 + r.opCode->size() + r.message->size();
    std::uint8_t* p = out;
    for (int s = 24; s >= 0; s -= 8) *p++ = std::uint8_t(size >> s);
    *p++ = 16;
    for (int s = 56; s >= 0; s -= 8) *p++ = std::uint8_t(std::uint64_t(r.userId) >> s);
    for (int s = 24; s >= 0; s -= 8) *p++ = std::uint8_t(std::uint32_t(r.msgIdx) >> s);
    *p++ = std::uint8_t(r.opCode->size());
    std::memcpy(p, r.opCode->data(), r.opCode->size());
    p += r.opCode->size();
    std::memcpy(p, r.message->data(), r.message->size());
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
  });
}

// A hand decoder of a request body giving what the factory gives: a new Request holding the
// header, a copy of the payload, and the opcode and the data as views into it (the body is
// known to be well formed).
double HandDecoderTime(const Bytes& body) {
  return TimePerCall([&] {
    benchmark::DoNotOptimize(body.data());
    auto r = std::make_shared<Request>();
    std::uint64_t id = 0;
    for (int i = 1; i < 9; ++i) id = (id << 8) | body[i];
    std::uint32_t idx = 0;
    for (int i = 9; i < 13; ++i) idx = (idx << 8) | body[i];
    r->userId = std::int64_t(id);
    r->msgIdx = std::int32_t(idx);
    r->payload = Bytes(body.begin() + 13, body.end());
    r->opCodeLength = body[13];
    r->opCode = r->payload.slice(1, std::size_t(r->opCodeLength));
    r->message = r->payload.slice(1 + std::size_t(r->opCodeLength), body.size() - 14 - std::size_t(r->opCodeLength));
    benchmark::DoNotOptimize(r.get());
  });
}

// Page faults per parse: a parse that makes the allocator give memory back and take it again
// (shrinking and regrowing the heap, or mapping and unmapping blocks) faults on every new page.
double PageFaultsPerParse(const Bytes& body) {
  constexpr int kParses = 1000;
  benchmark::DoNotOptimize(MessageFactory::fromBytes(body));
  rusage before{}, after{};
  getrusage(RUSAGE_SELF, &before);
  for (int i = 0; i < kParses; ++i) benchmark::DoNotOptimize(MessageFactory::fromBytes(body));
  getrusage(RUSAGE_SELF, &after);
  return double(after.ru_minflt - before.ru_minflt) / kParses;
}

// Each side timed by TimePerCall, the two sides alternating; the best of three rounds is kept
// for each.
template <typename Measured, typename Limit>
std::pair<double, double> Compare(Measured&& measured, Limit&& limit) {
  double m = 1e9, l = 1e9;
  for (int round = 0; round < 3; ++round) {
    m = std::min(m, measured());
    l = std::min(l, limit());
  }
  return {m, l};
}

void BM_Codec64KiB(benchmark::State& state) {
  Request r = MakeRequest(64 * 1024);
  const Bytes body = r.toBytes();
  for (auto _ : state) {
    auto [frame, copy] = Compare([&] { return FrameTime(r); }, [&] { return MemcpyTime(body); });
    auto [parse, copy2] = Compare([&] { return ParseTime(body); }, [&] { return MemcpyTime(body); });
    bench::AtLeast(state, "serialise / memcpy", copy / frame, 0.85);
    bench::AtLeast(state, "parse / memcpy", copy2 / parse, 0.85);
  }
}

void BM_Codec16Bytes(benchmark::State& state) {
  Request r = MakeRequest(30);
  const Bytes body = r.toBytes();
  if (body.size() != 30) state.SkipWithError("expected a 30-byte body");
  for (auto _ : state) {
    auto [frame, encoder] = Compare([&] { return FrameTime(r); }, [&] { return HandEncoderTime(r); });
    auto [parse, decoder] = Compare([&] { return ParseTime(body); }, [&] { return HandDecoderTime(body); });
    state.counters["serialise_ns"] = frame * 1e9;
    state.counters["parse_ns"] = parse * 1e9;
    bench::AtMost(state, "serialise / hand encoder", frame / encoder, 3);
    bench::AtMost(state, "parse / hand decoder", parse / decoder, 3);
  }
}

void BM_Codec256KiBChurn(benchmark::State& state) {
  const Bytes body = MakeRequest(256 * 1024).toBytes();
  for (auto _ : state) bench::AtMost(state, "page faults per parse", PageFaultsPerParse(body), 1);
}

void BM_CodecScale(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  Request r = MakeRequest(size);
  const Bytes body = r.toBytes();
  for (auto _ : state) {
    auto [frame, copy] = Compare([&] { return FrameTime(r); }, [&] { return MemcpyTime(body); });
    auto [parse, copy2] = Compare([&] { return ParseTime(body); }, [&] { return MemcpyTime(body); });
    bench::Scale(state, "serialise ns", frame * 1e9);
    bench::Scale(state, "serialise / memcpy", copy / frame);
    bench::Scale(state, "parse ns", parse * 1e9);
    bench::Scale(state, "parse / memcpy", copy2 / parse);
  }
}

BENCHMARK(BM_Codec64KiB)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Codec16Bytes)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Codec256KiBChurn)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CodecScale)
    ->Name("scale/Codec")
    ->Arg(30)
    ->Arg(1024)
    ->Arg(16 * 1024)
    ->Arg(64 * 1024)
    ->Arg(256 * 1024)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
