/*
 * Runs a small client against a content server until its Lua plugin reports a result.
 * RunDemoClient registers two scenes, loads "Boot" and steps the world until the DemoDriver
 * created there sets its outcome. The driver's coroutine loads the manifest, redirects the bundle
 * addresses, enters "Game", where a LuaLauncher starts the plugin, and then polls two Lua globals
 * once a frame. The outcome is the only signal back to the loop, so each way out of the coroutine
 * has to set it.
 */
#include "apps/orbhost/demo_client.h"

#include <chrono>
#include <cstdio>
#include <optional>

#include "bundles/asset_bundle_group.h"
#include "engine/debug.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "lua_host/lua_launcher.h"
#include "lua_host/lua_manager.h"
#include "luabridge/lua_api.h"
#include "network/io/net_engine_wrapper.h"
#include "network/io/unity_thread_runner.h"

namespace orbhost {
namespace {

// One limit for the whole run: both waiting loops measure from the driver's creation, so time
// spent downloading is no longer there for the plugin.
constexpr double kTimeLimitSeconds = 30;

// The plugin's reports: the global DemoSteps (an array of texts) and DemoFinished (a boolean).
struct PluginReport {
  std::vector<std::string> steps;
  std::optional<bool> finished;
};

PluginReport ReadPluginReport() {
  PluginReport report;
  // Before the Lua state exists the report is empty, which the driver takes as still running.
  if (!LuaManager::isInited()) return report;
  lua_State* L = LuaManager::L();
  lua_getglobal(L, "DemoSteps");
  if (lua_istable(L, -1)) {
    int n = static_cast<int>(lua_objlen(L, -1));
    // Lua arrays start at 1. Each pass pushes one element and pops it again, so the table is back
    // at index -1 for the next read.
    for (int i = 1; i <= n; ++i) {
      lua_rawgeti(L, -1, i);
      // lua_tostring gives null for anything but a string or number; such entries are left out.
      if (const char* s = lua_tostring(L, -1)) report.steps.emplace_back(s);
      lua_pop(L, 1);
    }
  }
  lua_pop(L, 1);
  lua_getglobal(L, "DemoFinished");
  // An unset global is nil, not a boolean, so finished stays empty until the plugin sets true or
  // false.
  if (lua_isboolean(L, -1)) report.finished = lua_toboolean(L, -1) != 0;
  lua_pop(L, 1);
  return report;
}

// Stands where the boot's loading screen will: reads the plugin group's manifest, points its
// bundles at the content server, enters the game scene and follows the plugin to its end.
class DemoDriver : public engine::MonoBehaviour {
 public:
  const DemoContent* content = nullptr;
  ProgressBar* bar = nullptr;
  // Empty while the run goes on; any value ends the loop in RunDemoClient.
  std::optional<bool> outcome;

  void Start() override { StartCoroutine(Run()); }

 private:
  void Fail(const std::string& why) {
    bar->Finish("failed: " + why);
    outcome = false;
  }

  engine::Routine Run() {
    bar->Show(0.1, "reading the signed manifest of \"LuaPlugins\"");
    AssetBundleGroup::SetManifestPublicKey(content->publicKey);
    AssetBundleGroup* group = AssetBundleGroup::CreateManager(
        LuaManager::kPluginGroup, std::vector<std::string>{content->contentUrl + LuaManager::kPluginGroup});
    auto manifest = group->LoadManifest(std::nullopt, -1);
    co_await manifest;
    if (!manifest->success) co_return Fail("the manifest of \"LuaPlugins\" did not load (see the log, -v)");
    // The addresses must change before the game scene is entered, because the plugin download
    // starts there. Each bundle's address is the content address followed directly by its name, so
    // contentUrl has to end with its separator.
    for (const auto& loader : group->GetAllBundleLoaders())
      loader->UpdateUrl(std::vector<std::string>{content->contentUrl + loader->name()});

    bar->Show(0.25, "entering the game scene: Lua state, plugin download");
    co_await engine::SceneManager::LoadSceneAsync("Game");
    while (!LuaLauncher::isLaunched) {
      double loaded = 0, count = 0;
      for (const auto& loader : group->GetAllBundleLoaders()) {
        loaded += loader->isLoaded() ? 1 : 0;
        count += 1;
      }
      // Downloads take the bar from 0.25 to 0.6: with 2 of 4 bundles loaded it shows 0.25 + 0.35 ×
      // 0.5 = 0.425. The test on count avoids dividing by zero when there are no bundles.
      bar->Show(0.25 + 0.35 * (count > 0 ? loaded / count : 0), "downloading and checking plugin bundles");
      if (Timeout()) co_return Fail("the plugins did not launch in time");
      co_await engine::NextFrame{};
    }

    // The whole step list is read again each frame; this count, kept across frames, lets each step
    // be shown once. The first is shown at 0.7, the second at 0.8.
    std::size_t shown = 0;
    for (;;) {
      PluginReport report = ReadPluginReport();
      for (; shown < report.steps.size(); ++shown)
        bar->Show(0.6 + 0.1 * static_cast<double>(shown + 1), "plugin: " + report.steps[shown]);
      // This is tested after the steps are shown, so steps reported together with the result still
      // appear before the closing line.
      if (report.finished) {
        bar->Finish(*report.finished ? "the demo plugin got its answer" : "the demo plugin failed");
        outcome = *report.finished;
        co_return;
      }
      if (Timeout()) co_return Fail("the plugin did not finish in time");
      co_await engine::NextFrame{};
    }
  }

  // Real seconds: the downloads and the session run on real threads, even on a virtual clock.
  bool Timeout() const { return std::chrono::steady_clock::now() - started_ > std::chrono::duration<double>(kTimeLimitSeconds); }
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

}  // namespace

bool RunDemoClient(const DemoContent& content, ProgressBar& bar, bool quietShutdown) {
  UnityThreadRunner::InitilizeInstance();
  engine::Ref<DemoDriver> driver;
  // The lambda holds references to this function's locals and arguments; that works because the
  // scene is loaded below, while they are alive.
  engine::SceneManager::Register("Boot", [&] {
    auto* go = engine::GameObject::Create("VersionUpdater");
    // The driver's coroutine itself loads the next scene, and its object has to survive that
    // change to go on.
    engine::DontDestroyOnLoad(go);
    // The object stays inactive until content and bar are set, so Start cannot run with null
    // pointers. The launcher below gets its plugin names in the same way.
    go->SetActive(false);
    driver = go->AddComponent<DemoDriver>();
    driver->content = &content;
    driver->bar = &bar;
    go->SetActive(true);
  });
  engine::SceneManager::Register("Game", [] {
    auto* go = engine::GameObject::Create("LuaLauncher");
    go->SetActive(false);
    go->AddComponent<LuaLauncher>()->pluginNames = {"demo"};
    go->SetActive(true);
  });
  engine::SceneManager::LoadSceneNow("Boot");
  // The loop also stops if there is no driver, which would otherwise leave nothing to set an
  // outcome; the result is then false.
  engine::World::Get().Run([&] { return !driver || driver->outcome.has_value(); });
  bool ok = driver && driver->outcome.value_or(false);
  if (quietShutdown) {
    // The channel's own reports of its stop ("failed to read package length:0") are expected now.
    engine::Debug::ClearSinks();
    engine::Debug::AddSink(std::make_shared<engine::CaptureSink>());
  }
  // The network is stopped on success and failure alike, after the world's last frame and after
  // any swap of the log sinks.
  NetEngine::io::NetEngineWrapper::shutdown();
  return ok;
}

}  // namespace orbhost
