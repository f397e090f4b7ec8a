// Frames of the world's loop against a plain loop doing the same work in the same run (the
// limit): Update called on every component, then the same number of bare coroutines resumed
// (each adding one and suspending, as the routines do). The two alternate frame by frame and
// are timed in CPU time (single-threaded). Figures: world / plain for 10 000 components with
// 1 000 routines (goal <= 2), and reported: 1 routine per component; scale: 1 000, 10 000 and
// 100 000 components with a routine on every tenth.
#include <benchmark/benchmark.h>

#include <coroutine>
#include <exception>
#include <vector>

#include "bench/cpu_clock.h"
#include "bench/goal.h"
#include "engine/game_object.h"
#include "engine/world.h"

namespace {

using Clock = bench::ThreadCpuClock;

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

// The plain loop's coroutines: suspended at creation and after each step, resumed by hand.
struct Bare {
  struct promise_type {
    Bare get_return_object() { return Bare{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  std::coroutine_handle<promise_type> handle;
};

Bare BareSpin(long* n) {
  for (;;) {
    ++*n;
    co_await std::suspend_always{};
  }
}

struct Ratio {
  double world = 0, plain = 0;  // seconds over every frame
};

// `routines` of the `components` run a routine; `frames` frames of each side, alternating.
Ratio MeasureFrames(int components, int routines, int frames) {
  auto clock = std::make_unique<engine::VirtualClock>();
  engine::VirtualClock* vclock = clock.get();
  engine::World& world = engine::World::Reset(std::move(clock));
  std::vector<engine::MonoBehaviour*> all;
  long spins = 0, bareSpins = 0;
  for (int i = 0; i < components; ++i) {
    auto* c = engine::GameObject::Create("c")->AddComponent<Counter>();
    all.push_back(c);
    if (i < routines) c->StartCoroutine(Spin(&spins));
  }
  std::vector<std::coroutine_handle<Bare::promise_type>> bare;
  for (int i = 0; i < routines; ++i) bare.push_back(BareSpin(&bareSpins).handle);
  vclock->Advance(0.016);
  world.Tick();  // runs Start

  Ratio r;
  for (int f = 0; f < frames; ++f) {
    vclock->Advance(0.016);
    const auto a = Clock::now();
    world.Tick();
    const auto b = Clock::now();
    for (auto* c : all) c->Update();
    for (auto h : bare) h.resume();
    const auto c = Clock::now();
    r.world += std::chrono::duration<double>(b - a).count();
    r.plain += std::chrono::duration<double>(c - b).count();
  }
  benchmark::DoNotOptimize(spins);
  benchmark::DoNotOptimize(bareSpins);
  for (auto h : bare) h.destroy();
  return r;
}

void BM_FrameLoop(benchmark::State& state) {
  for (auto _ : state) {
    const Ratio tenth = MeasureFrames(10'000, 1'000, 300);
    const Ratio every = MeasureFrames(10'000, 10'000, 300);
    state.counters["world_us_per_frame"] = 1e6 * tenth.world / 300;
    state.counters["plain_us_per_frame"] = 1e6 * tenth.plain / 300;
    bench::AtMost(state, "world / plain loop", tenth.world / tenth.plain, 2);
    bench::Scale(state, "1 routine per component: world / plain loop", every.world / every.plain);
  }
}

void BM_FrameLoopScale(benchmark::State& state) {
  const int components = static_cast<int>(state.range(0));
  const int frames = components >= 100'000 ? 30 : 300;
  for (auto _ : state) {
    const Ratio r = MeasureFrames(components, components / 10, frames);
    bench::Scale(state, "world / plain loop", r.world / r.plain);
    bench::Scale(state, "world ns per component", 1e9 * r.world / frames / components);
  }
}

BENCHMARK(BM_FrameLoop)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameLoopScale)
    ->Name("scale/FrameLoop")
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
