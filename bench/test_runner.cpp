// orbhost test against the boot it stands on: the limit is `orbhost demo --content` of the same
// game on the virtual clock (the boot alone, a process of its own as each test file has); the
// measured run is `orbhost test` of one file that boots, taps through the screen and compares
// one golden picture (goal <= 1.5x). Then 100 such files at once on the machine's cores against
// 100 demo boots run the same way, side by side (files per second, and the ratio). Whole
// processes, timed on the wall clock.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "goal.h"

namespace fs = std::filesystem;

namespace {

const char* kTest = R"(
describe("the first screen", function()
  it("is tapped and pictured", function()
    tap("Screen/PlayButton")
    expect(find("Screen/Title"):GetComponent("ui.Label").text).to_be("Pressed 1 time")
    expect_screenshot("pressed", { threshold = 16, max_ratio = 0.01 })
  end)
end)
)";

int Run(const std::string& command) {
  int status = std::system((command + " >/dev/null 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double Seconds(const std::string& command) {
  auto start = std::chrono::steady_clock::now();
  if (Run(command) != 0) throw std::runtime_error("failed: " + command);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// `count` commands at most `jobs` at once; the wall time of them all.
double SecondsOfMany(const std::vector<std::string>& commands, int jobs) {
  auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> pool;
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  for (int j = 0; j < jobs; ++j)
    pool.emplace_back([&] {
      for (std::size_t i; (i = next++) < commands.size();)
        if (Run(commands[i]) != 0) failed = true;
    });
  for (auto& t : pool) t.join();
  if (failed) throw std::runtime_error("a command failed");
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_TestRunner(benchmark::State& state) {
  const std::string orbhost = ORBHOST_BINARY;
  char pattern[] = "/tmp/orbhost-bench-test-XXXXXX";
  fs::path root = mkdtemp(pattern);
  fs::path game = root / "game";
  Run(orbhost + " new " + game.string());
  fs::remove_all(game / "tests");
  fs::create_directories(game / "tests");
  std::ofstream(game / "tests" / "tap_test.lua") << kTest;
  Run(orbhost + " test " + game.string() + " --update-screenshots");
  const std::string boot = orbhost + " demo --virtual-time --content " + game.string() + " --data-root ";
  const std::string test = orbhost + " test " + game.string() + " -j 1 --results " + (root / "results").string();
  for (auto _ : state) {
    double boots = 0, tests = 0;
    const int rounds = 5;
    for (int i = 0; i < rounds; ++i) {  // alternating, so both meet the same machine
      fs::remove_all(root / "data");
      boots += Seconds(boot + (root / "data").string());
      tests += Seconds(test);
    }
    bench::AtMost(state, "one test file / its boot alone", tests / boots, 1.5);

    // 100 files in one run against 100 boots, each side on every core.
    const int files = 100;
    int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (int i = 1; i < files; ++i) fs::copy_file(game / "tests" / "tap_test.lua", game / "tests" / ("tap" + std::to_string(i) + "_test.lua"));
    double many = Seconds(orbhost + " test " + game.string() + " -j " + std::to_string(jobs) + " --results " +
                          (root / "results").string());
    std::vector<std::string> demos;
    for (int i = 0; i < files; ++i) demos.push_back(boot + (root / ("data" + std::to_string(i))).string());
    double manyBoots = SecondsOfMany(demos, jobs);
    for (int i = 1; i < files; ++i) fs::remove(game / "tests" / ("tap" + std::to_string(i) + "_test.lua"));
    state.counters["files per second"] = files / many;
    bench::Scale(state, "100 files / 100 boots alone", many / manyBoots);
  }
  fs::remove_all(root);
}

BENCHMARK(BM_TestRunner)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
