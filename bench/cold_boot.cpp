// A boot of the demo on loopback against the sum of its parts measured alone in the same run.
//   boot: the client's whole boot as `orbhost demo` runs it (its set-up, the scene "Boot", stored
//     consent, the channel SDK, the account check, both bundle groups, the game scene, the Lua
//     launch and the demo plugin's session) until SetFinished runs.
//   parts (the limit): the same work done alone, one piece after another with nothing between:
//     the boot request's HTTP round trip and the decoding of its answer; for each group, its
//     manifest, its downloads and its loads through AssetBundleGroup as the boot's steps call it;
//     the Lua start (the state, its bindings, the plugin bundles, the environment, the demo
//     plugin) until the plugin's session request is answered (what it waits for before it
//     finishes). The client's set-up (class registries, the phone's fakes) is outside the parts.
// What a process start does not pay for is outside both: the stored consent is written by "an
// earlier run" before the boot (the store is then closed, so the boot opens it), and each run's
// world is destroyed after it, not in the next client's set-up.
// Both sides use a fresh data folder for the cold figure and the same folder again for the cached
// one, and alternate for several rounds (medians of wall-clock time; the work is spread over the
// main thread, the HTTP and session threads and the servers'). Frames run back to back on both
// sides: waiting for a display's next frame is not boot work, so the frame rate is unbounded;
// any other pause in the boot counts. Goals: boot / parts <= 1.3, cold and cached.
// Details: each side's milliseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "apps/orbhost/client_setup.h"
#include "apps/orbhost/demo_content.h"
#include "apps/orbhost/headless_boot.h"
#include "bench/goal.h"
#include "boot/server_records.h"
#include "boot/version_updater.h"
#include "boot/web_url_util.h"
#include "bundles/asset_bundle_group.h"
#include "devserver/dev_servers.h"
#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/prefs.h"
#include "engine/web/web_request.h"
#include "engine/world.h"
#include "lua_host/lua_manager.h"
#include "luabridge/lua_api.h"
#include "platform/settings/game_settings.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 5;
constexpr int kUnboundedFrameRate = std::numeric_limits<int>::max();  // a frame's budget of 0 ns: no pacing sleep

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The CLI's terminal lines, dropped.
struct Quiet {
  std::FILE* sink = std::fopen("/dev/null", "w");
  orbhost::ProgressBar bar{sink};
  ~Quiet() { std::fclose(sink); }
};

// The demo's content packed and signed once, served for the whole run.
struct Served {
  fs::path root;
  orbhost::PackedContent packed;
  std::unique_ptr<devserver::DevServers> servers;

  Served() {
    char pattern[] = "/tmp/orbhost-bench-boot-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a temporary folder");
    root = pattern;
    Quiet quiet;
    packed = orbhost::PackGameContent(ORB_DEMO_CONTENT, root / "server", quiet.bar);
    servers = std::make_unique<devserver::DevServers>(devserver::DevServers::Options{.content = packed.served});
  }
  ~Served() {
    servers.reset();
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

// The client set up on `dataRoot`, as `orbhost demo` sets it up; shut down when it goes.
class Client {
 public:
  Client(const Served& served, const fs::path& dataRoot) {
    options_.dataRoot = dataRoot.string();
    phone_ = orbhost::SetUpClient(options_);
    AssetBundleGroup::SetManifestPublicKey(served.packed.publicKey);
    engine::Application::targetFrameRate(kUnboundedFrameRate);
  }
  ~Client() {
    while (auto* screen = engine::GameObject::Find("LoadingScreen")) engine::DestroyImmediate(screen);
    orbhost::ShutDownClient(options_);
    engine::PlayerPrefs::Close();
    // The world's objects go now, as at a process end, not in the next client's set-up.
    engine::World::Reset(std::make_unique<engine::RealClock>());
  }
  engine::android::FakePhone& phone() { return phone_; }

 private:
  orbhost::ClientOptions options_;
  engine::android::FakePhone phone_;
};

// The boot, from the client's set-up to the frame SetFinished was seen in.
double Boot(const Served& served, const fs::path& dataRoot) {
  auto start = Clock::now();
  Client client(served, dataRoot);
  double setUp = Seconds(Clock::now() - start);
  // Consent "stored": an earlier run of the app stored it, so it is not this boot's work; the
  // store is closed again, so the boot opens it as a fresh process does.
  engine::PlayerPrefs::SetInt("AgreePolicy", 1);
  engine::PlayerPrefs::Close();
  orbhost::BootChoices choices;
  choices.server = served.servers->account().url();
  choices.onDialog = "quit";
  Quiet quiet;
  orbhost::BootOutcome outcome = orbhost::RunBoot(choices, client.phone(), quiet.bar);
  if (!outcome.finished) throw std::runtime_error("the boot did not finish: " + outcome.dialog + outcome.failure);
  return setUp + outcome.finishedAfter;
}

// Runs frames back to back until `done()`; fails after 30 s.
void TickUntil(const std::function<bool()>& done, const char* what) {
  auto deadline = Clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (Clock::now() > deadline) throw std::runtime_error(std::string("parts: ") + what + " did not end");
    engine::World::Get().Tick();
  }
}

void Wait(const std::shared_ptr<AssetBundleGroup::Request>& request, const char* what) {
  TickUntil([&] { return !request->keepWaiting(); }, what);
  if (!request->success) throw std::runtime_error(std::string("parts: ") + what + " failed");
}

// One group as the boot's steps use it: manifest, the downloads of what is not cached, the loads.
void LoadGroup(const std::string& name, const AssetBundleData& data) {
  AssetBundleGroup* group = AssetBundleGroup::CreateManager(name, std::nullopt);
  group->manifestLoader()->UpdateVersion(data.version);
  group->manifestLoader()->UpdateUrl(data.urls);
  Wait(group->LoadManifest(std::nullopt, -1), "a manifest");
  for (const auto& entry : data.resources) {
    if (auto loader = group->GetBundleLoader(entry.name)) {
      loader->UpdateUrl(entry.urls);
      loader->UpdateSize(entry.filelength);
    }
  }
  if (!group->GetUncachedRemoteLoaders().empty()) Wait(group->UpgradeRemoteAssetBundles(), "the downloads");
  Wait(group->LoadAllAssetBundles(), "the loads");
}

bool LuaGlobalTrue(const char* name) {
  lua_State* L = LuaManager::L();
  if (!L) return false;
  lua_getglobal(L, name);
  bool yes = lua_toboolean(L, -1) != 0;
  lua_pop(L, 1);
  return yes;
}

// The parts, each alone, one after another; only their own time is summed.
double Parts(const Served& served, const fs::path& dataRoot) {
  Client client(served, dataRoot);
  orbhost::UseAccountServer(served.servers->account().url());
  double sum = 0;
  auto timed = [&sum](const std::function<void()>& part) {
    auto start = Clock::now();
    part();
    sum += Seconds(Clock::now() - start);
  };
  VersionInfoData info;
  timed([&] {
    engine::WebRequest request = engine::WebRequest::Post(WebURLUtil::serverFullInfoURL(), GameSettings::versionInfoData(), "");
    request.Send();
    TickUntil([&] { return request.isDone(); }, "the boot request");
    info = VersionInfoData::FromJson(request.downloadHandler().text());
  });
  if (!info.rstInfo || !info.rstInfo->bundleManifest || !info.rstInfo->luaManifest)
    throw std::runtime_error("parts: the boot answer names no manifests");
  timed([&] { LoadGroup("Bundles", *info.rstInfo->bundleManifest); });
  timed([&] { LoadGroup("LuaPlugins", *info.rstInfo->luaManifest); });
  VersionUpdater::versionInfo = std::make_shared<VersionInfoData>(info);  // the plugin reads the session server there
  timed([&] {
    LuaManager::Setup();
    TickUntil([] { return LuaManager::isInited(); }, "the Lua set-up");
    bool loaded = false;
    LuaManager::LoadBundles([&loaded] { loaded = true; });
    TickUntil([&] { return loaded; }, "the plugin bundles");
    LuaManager::LoadPluginEnv();
    LuaManager::LaunchPlugin("demo");
    TickUntil([] { return LuaGlobalTrue("DemoFinished"); }, "the plugin's session");
  });
  return sum;
}

void BM_ColdBoot(benchmark::State& state) {
  Served served;
  for (auto _ : state) {
    std::vector<double> bootCold, bootCached, partsCold, partsCached;
    for (int round = 0; round < kRounds; ++round) {
      fs::path bootRoot = served.root / ("boot" + std::to_string(round));
      fs::path partsRoot = served.root / ("parts" + std::to_string(round));
      // Alternate which side goes first, so neither gains from the other's warm caches.
      auto boots = [&] {
        bootCold.push_back(Boot(served, bootRoot));
        bootCached.push_back(Boot(served, bootRoot));
      };
      auto parts = [&] {
        partsCold.push_back(Parts(served, partsRoot));
        partsCached.push_back(Parts(served, partsRoot));
      };
      if (round % 2 == 0) {
        boots();
        parts();
      } else {
        parts();
        boots();
      }
    }
    state.counters["boot_cold_ms"] = 1000 * Median(bootCold);
    state.counters["parts_cold_ms"] = 1000 * Median(partsCold);
    state.counters["boot_cached_ms"] = 1000 * Median(bootCached);
    state.counters["parts_cached_ms"] = 1000 * Median(partsCached);
    bench::AtMost(state, "cold boot / parts", Median(bootCold) / Median(partsCold), 1.3);
    bench::AtMost(state, "cached boot / parts", Median(bootCached) / Median(partsCached), 1.3);
  }
}

BENCHMARK(BM_ColdBoot)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
