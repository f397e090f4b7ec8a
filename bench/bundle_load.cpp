// Loading a cached bundle (read the cache entry, check its checksum, parse, decompress and make
// every asset) against the limit measured in the same run: a raw read of the same file, then
// ZSTD_decompressDCtx of every payload into a buffer of its own, kept like the assets are (the
// same outputs, without the checks). The two sides alternate for several rounds, each side's
// buffers freed before the other runs; both are timed in CPU time (single-threaded, the file
// in the page cache). Figures: limit / load (goal >= 0.7) and checksum time / load time (goal
// < 0.1) for 64 MiB of 1 000 assets; scale: limit / load and load time for 1 MiB and 64 MiB of
// 10 and 1 000 assets. The bundles are packed at zstd level 3 to keep set-up short; decoding
// speed barely depends on the level.
#include <benchmark/benchmark.h>
#include <zstd.h>

#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>

#include "bench/cpu_clock.h"
#include "bench/goal.h"
#include "engine/application.h"
#include "engine/bundle/asset_bundle.h"
#include "engine/bundle/bundle_cache.h"
#include "engine/bundle/container.h"
#include "engine/bundle/hash128.h"

namespace {

using Clock = bench::ThreadCpuClock;

struct Fixture {
  std::string root;
  std::string url = "https://cdn.example/bundles/big";
  std::string entryPath;
  std::vector<engine::BundleEntry> entries;
  std::size_t dataStart = 0;

  Fixture(std::size_t totalBytes, int assets) {
    char pattern[] = "/tmp/orbhost-bench-XXXXXX";
    root = mkdtemp(pattern);
    engine::Application::UseRoot(root);
    std::mt19937 rng(7);
    engine::BundleWriter writer(3);
    std::string asset(totalBytes / static_cast<std::size_t>(assets), '\0');
    for (int i = 0; i < assets; ++i) {
      // Text-like content: words from a small vocabulary, so it compresses about 3:1.
      for (auto& c : asset) c = static_cast<char>('a' + rng() % 12 + (rng() % 7 == 0 ? -65 : 0));
      writer.Add("assets/item_" + std::to_string(i) + ".txt", "TextAsset", asset);
    }
    std::string bytes = writer.Finish();
    const auto key = engine::CacheKey::Hash(engine::ContentHash(bytes));
    entryPath = engine::BundleCache::EntryPath(url, key);
    engine::BundleCache::Writer w(entryPath);
    w.Append(bytes.data(), bytes.size());
    w.Commit();
    entries = engine::BundleContainer::Parse(std::make_shared<const std::string>(bytes)).entries();
    std::size_t data = 0;
    for (const auto& e : entries) data += e.storedSize;
    dataStart = bytes.size() - data;
  }
  ~Fixture() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The limit: raw read of the entry file, then every payload decompressed into its own buffer.
double LimitSeconds(const Fixture& fx, ZSTD_DCtx* dctx) {
  const auto a = Clock::now();
  std::string raw = engine::ReadFileBytes(fx.entryPath);
  const char* data = raw.data() + 24 + fx.dataStart;  // cache entry header, then the bundle
  std::vector<std::unique_ptr<char[]>> outputs;
  outputs.reserve(fx.entries.size());
  for (const auto& e : fx.entries) {
    outputs.emplace_back(new char[e.rawSize]);  // not zero-filled
    const std::size_t n = ZSTD_decompressDCtx(dctx, outputs.back().get(), e.rawSize, data + e.offset, e.storedSize);
    if (n != e.rawSize) throw std::runtime_error("limit: a payload did not decompress");
  }
  benchmark::DoNotOptimize(outputs.data());
  const auto b = Clock::now();
  return Seconds(b - a);
}

// The load, as a cached bundle is loaded; also times a checksum of the same bytes.
double LoadSeconds(const Fixture& fx, double& checksum) {
  const auto a = Clock::now();
  auto bytes = engine::BundleCache::ReadEntry(fx.entryPath, fx.url);
  engine::AssetBundle bundle("big", engine::BundleContainer::Parse(bytes));
  auto assets = bundle.LoadAllAssets();
  benchmark::DoNotOptimize(assets.data());
  const auto b = Clock::now();
  if (assets.size() != fx.entries.size()) throw std::runtime_error("not every asset loaded");
  const auto sum = engine::Checksum({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()});
  benchmark::DoNotOptimize(sum);
  checksum += Seconds(Clock::now() - b);
  return Seconds(b - a);
}

struct Totals {
  double load = 0, limit = 0, checksum = 0;
};

Totals Alternate(const Fixture& fx, int rounds) {
  ZSTD_DCtx* dctx = ZSTD_createDCtx();
  Totals t;
  double unused = 0;
  LoadSeconds(fx, unused);  // warm-up: the page cache, the allocator
  LimitSeconds(fx, dctx);
  for (int i = 0; i < rounds; ++i) {
    t.load += LoadSeconds(fx, t.checksum);
    t.limit += LimitSeconds(fx, dctx);
  }
  ZSTD_freeDCtx(dctx);
  return t;
}

void BM_CachedBundleLoad(benchmark::State& state) {
  Fixture fx(64 << 20, 1000);
  for (auto _ : state) {
    const Totals t = Alternate(fx, 8);
    state.counters["load_ms"] = 1000 * t.load / 8;
    state.counters["limit_ms"] = 1000 * t.limit / 8;
    bench::AtLeast(state, "limit / load", t.limit / t.load, 0.7);
    bench::AtMost(state, "checksum / load", t.checksum / t.load, 0.1);
  }
}

void BM_BundleLoadScale(benchmark::State& state) {
  Fixture fx(static_cast<std::size_t>(state.range(0)) << 20, static_cast<int>(state.range(1)));
  const int rounds = state.range(0) > 8 ? 4 : 40;
  for (auto _ : state) {
    const Totals t = Alternate(fx, rounds);
    bench::Scale(state, "load ms", 1000 * t.load / rounds);
    bench::Scale(state, "limit / load", t.limit / t.load);
  }
}

BENCHMARK(BM_CachedBundleLoad)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BundleLoadScale)
    ->Name("scale/BundleLoad")
    ->ArgNames({"MiB", "assets"})
    ->Args({1, 10})
    ->Args({1, 1000})
    ->Args({64, 10})
    ->Args({64, 1000})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
