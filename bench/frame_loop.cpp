// One frame of the loop with 10 000 updating components and 1 000 running routines, against a
// plain loop calling Update on the same objects (the limit). Reports ns per component update and
// the ratio to the limit (goal: <= 2).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "engine/game_object.h"
#include "engine/world.h"

namespace {

struct Counter : engine::MonoBehaviour {
  long ticks = 0;
  void Update() override { ++ticks; }
};

engine::Routine Spin(long* n) {
  for (;;) {
    ++*n;
    co_await engine::NextFrame{};
  }
}

double NsPer(const std::chrono::steady_clock::time_point& a, const std::chrono::steady_clock::time_point& b,
             double count) {
  return std::chrono::duration<double, std::nano>(b - a).count() / count;
}

void BM_FrameLoop(benchmark::State& state) {
  constexpr int kComponents = 10'000;
  constexpr int kRoutines = 1'000;
  auto clock = std::make_unique<engine::VirtualClock>();
  engine::VirtualClock* vclock = clock.get();
  engine::World& world = engine::World::Reset(std::move(clock));
  std::vector<engine::MonoBehaviour*> all;
  long spins = 0;
  for (int i = 0; i < kComponents; ++i) {
    auto* c = engine::GameObject::Create("c")->AddComponent<Counter>();
    all.push_back(c);
    if (i < kRoutines) c->StartCoroutine(Spin(&spins));
  }
  vclock->Advance(0.016);
  world.Tick();  // runs Start

  // The limit: a plain loop over the same objects.
  constexpr int kReps = 200;
  auto a = std::chrono::steady_clock::now();
  for (int r = 0; r < kReps; ++r)
    for (auto* c : all) c->Update();
  auto b = std::chrono::steady_clock::now();
  double limit = NsPer(a, b, double(kReps) * kComponents);

  long frames = 0;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    vclock->Advance(0.016);
    world.Tick();
    ++frames;
  }
  auto end = std::chrono::steady_clock::now();
  double perComponent = NsPer(start, end, double(frames) * kComponents);
  state.counters["ns_per_component"] = perComponent;
  state.counters["limit_ns_per_component"] = limit;
  state.counters["ratio_to_limit"] = perComponent / limit;
  benchmark::DoNotOptimize(spins);
}

BENCHMARK(BM_FrameLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
