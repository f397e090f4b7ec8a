// Serialising and parsing session requests, against limits measured in the same run:
//  - 64 KiB of data: throughput against memcpy of the same body bytes into a reused buffer
//    (goal: ratio_to_limit >= 0.5);
//  - 16 bytes of opcode and data (a 30-byte body): time against a hand-written encoder of the
//    same 30 bytes into a reused buffer (goal: ratio_to_limit <= 3).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

#include "network/bin_utils.h"
#include "network/session/message_factory.h"
#include "network/session/messages.h"

namespace {

using NetEngine::Bytes;
using NetEngine::session::MessageFactory;
using NetEngine::session::Request;
using Clock = std::chrono::steady_clock;

Request MakeRequest(std::size_t dataSize) {
  Request r;
  r.userId = 1001;
  r.msgIdx = 7;
  r.opCode = NetEngine::BinUtils::toBytes("move");
  r.message = Bytes(dataSize, 0x5a);
  return r;
}

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// memcpy of `body` into a reused buffer: bytes per second.
double MemcpyRate(const Bytes& body) {
  Bytes target(body.size());
  constexpr int kReps = 20'000;
  const auto a = Clock::now();
  for (int i = 0; i < kReps; ++i) {
    std::memcpy(target.data(), body.data(), body.size());
    benchmark::ClobberMemory();
  }
  return double(kReps) * body.size() / Seconds(a, Clock::now());
}

// A hand-written encoder of the 30-byte body of `r` into a reused buffer: seconds per body.
double HandEncoderTime(const Request& r) {
  std::uint8_t out[64];
  constexpr int kReps = 2'000'000;
  const auto a = Clock::now();
  for (int i = 0; i < kReps; ++i) {
    benchmark::DoNotOptimize(&r);
    std::uint8_t* p = out;
    *p++ = 16;
    for (int s = 56; s >= 0; s -= 8) *p++ = std::uint8_t(std::uint64_t(r.userId) >> s);
    for (int s = 24; s >= 0; s -= 8) *p++ = std::uint8_t(std::uint32_t(r.msgIdx) >> s);
    *p++ = std::uint8_t(r.opCode->size());
    std::memcpy(p, r.opCode->data(), r.opCode->size());
    p += r.opCode->size();
    std::memcpy(p, r.message->data(), r.message->size());
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
  }
  return Seconds(a, Clock::now()) / kReps;
}

void ReportRate(benchmark::State& state, std::size_t bodySize, Clock::time_point a, Clock::time_point b,
                double limit) {
  const double rate = double(state.iterations()) * bodySize / Seconds(a, b);
  state.counters["MB_per_s"] = rate / 1e6;
  state.counters["limit_MB_per_s"] = limit / 1e6;
  state.counters["ratio_to_limit"] = rate / limit;
  state.SetBytesProcessed(std::int64_t(state.iterations() * bodySize));
}

void ReportTime(benchmark::State& state, Clock::time_point a, Clock::time_point b, double limit) {
  const double each = Seconds(a, b) / double(state.iterations());
  state.counters["ns"] = each * 1e9;
  state.counters["limit_ns"] = limit * 1e9;
  state.counters["ratio_to_limit"] = each / limit;
}

void BM_Serialise64KiB(benchmark::State& state) {
  Request r = MakeRequest(64 * 1024 - 4);
  const Bytes body = r.toBytes();
  const double limit = MemcpyRate(body);
  const auto a = Clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(r.toBytes());
  ReportRate(state, body.size(), a, Clock::now(), limit);
}

void BM_Parse64KiB(benchmark::State& state) {
  Request r = MakeRequest(64 * 1024 - 4);
  const Bytes body = r.toBytes();
  const double limit = MemcpyRate(body);
  const auto a = Clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(MessageFactory::fromBytes(body));
  ReportRate(state, body.size(), a, Clock::now(), limit);
}

void BM_Serialise16Bytes(benchmark::State& state) {
  Request r = MakeRequest(12);
  if (r.toBytes().size() != 30) state.SkipWithError("expected a 30-byte body");
  const double limit = HandEncoderTime(r);
  const auto a = Clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(r.toBytes());
  ReportTime(state, a, Clock::now(), limit);
}

void BM_Parse16Bytes(benchmark::State& state) {
  Request r = MakeRequest(12);
  const Bytes body = r.toBytes();
  const double limit = HandEncoderTime(r);
  const auto a = Clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(MessageFactory::fromBytes(body));
  ReportTime(state, a, Clock::now(), limit);
}

BENCHMARK(BM_Serialise64KiB);
BENCHMARK(BM_Parse64KiB);
BENCHMARK(BM_Serialise16Bytes);
BENCHMARK(BM_Parse16Bytes);

}  // namespace

BENCHMARK_MAIN();
