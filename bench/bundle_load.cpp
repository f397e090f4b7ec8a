// Loading a cached 64 MiB bundle of 1 000 assets (read the cache entry, check its checksum,
// parse, decompress and make every asset) against the limit measured in the same run: a raw
// read of the same file plus ZSTD_decompressDCtx of the same payloads. Counters:
//   ratio_to_limit   limit time / load time (goal ≥ 0.7)
//   checksum_share   checksum time / load time (goal < 0.1)
// The bundle is packed at zstd level 3 to keep set-up short; decoding speed barely depends
// on the level.
#include <benchmark/benchmark.h>
#include <zstd.h>

#include <chrono>
#include <filesystem>
#include <random>

#include "engine/application.h"
#include "engine/bundle/asset_bundle.h"
#include "engine/bundle/bundle_cache.h"
#include "engine/bundle/container.h"
#include "engine/bundle/hash128.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Fixture {
  std::string root;
  std::string url = "https://cdn.example/bundles/big";
  engine::CacheKey key;
  std::string entryPath;
  std::vector<engine::BundleEntry> entries;
  std::size_t dataStart = 0;

  Fixture() {
    char pattern[] = "/tmp/orbhost-bench-XXXXXX";
    root = mkdtemp(pattern);
    engine::Application::UseRoot(root);
    std::mt19937 rng(7);
    engine::BundleWriter writer(3);
    std::string asset(64 * 1024, '\0');
    for (int i = 0; i < 1000; ++i) {
      // Text-like content: words from a small vocabulary, so it compresses about 3:1.
      for (auto& c : asset) c = static_cast<char>('a' + rng() % 12 + (rng() % 7 == 0 ? -65 : 0));
      writer.Add("assets/item_" + std::to_string(i) + ".txt", "TextAsset", asset);
    }
    std::string bytes = writer.Finish();
    key = engine::CacheKey::Hash(engine::ContentHash(bytes));
    entryPath = engine::BundleCache::EntryPath(url, key);
    engine::BundleCache::Writer w(entryPath);
    w.Append(bytes.data(), bytes.size());
    w.Commit();
    auto parsed = engine::BundleContainer::Parse(std::make_shared<const std::string>(bytes));
    entries = parsed.entries();
    dataStart = bytes.size() - [&] {
      std::size_t data = 0;
      for (const auto& e : entries) data += e.storedSize;
      return data;
    }();
  }
  ~Fixture() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_CachedBundleLoad(benchmark::State& state) {
  static Fixture fx;
  double load = 0, limit = 0, checksum = 0;
  ZSTD_DCtx* dctx = ZSTD_createDCtx();
  std::string out;
  for (auto _ : state) {
    // The limit: raw read of the entry file, then decompress each payload.
    auto t0 = Clock::now();
    std::string raw = engine::ReadFileBytes(fx.entryPath);
    const char* data = raw.data() + 24 + fx.dataStart;  // cache entry header, then the bundle
    std::size_t total = 0;
    for (const auto& e : fx.entries) {
      out.resize(e.rawSize);
      total += ZSTD_decompressDCtx(dctx, out.data(), out.size(), data + e.offset, e.storedSize);
    }
    benchmark::DoNotOptimize(total);
    auto t1 = Clock::now();
    // The load: the cache read (checksum checked), parse, every asset made.
    auto bytes = engine::BundleCache::ReadEntry(fx.entryPath, fx.url);
    engine::AssetBundle bundle("big", engine::BundleContainer::Parse(bytes));
    auto assets = bundle.LoadAllAssets();
    benchmark::DoNotOptimize(assets.data());
    auto t2 = Clock::now();
    auto sum = engine::Checksum({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()});
    benchmark::DoNotOptimize(sum);
    auto t3 = Clock::now();
    if (assets.size() != fx.entries.size()) state.SkipWithError("not every asset loaded");
    limit += Seconds(t1 - t0);
    load += Seconds(t2 - t1);
    checksum += Seconds(t3 - t2);
  }
  ZSTD_freeDCtx(dctx);
  state.counters["load_ms"] = 1000 * load / static_cast<double>(state.iterations());
  state.counters["limit_ms"] = 1000 * limit / static_cast<double>(state.iterations());
  state.counters["ratio_to_limit"] = limit / load;
  state.counters["checksum_share"] = checksum / load;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 64 * 1024 * 1000);
}
BENCHMARK(BM_CachedBundleLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
