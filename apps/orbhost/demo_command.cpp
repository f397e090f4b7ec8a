// orbhost demo: the main job. The boot chain is not built yet, so the demo runs the most
// complete end-to-end path the project has and says so on its first line.
#include <cstdio>

#include "apps/orbhost/client_setup.h"
#include "apps/orbhost/commands.h"
#include "apps/orbhost/progress_bar.h"
#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/world.h"

namespace orbhost {
namespace {

// Stands where the boot's loading screen will: steps through the stages with progress.
class DemoLoader : public engine::MonoBehaviour {
 public:
  ProgressBar* bar = nullptr;
  bool finished = false;

  void Start() override { StartCoroutine(Run()); }

 private:
  engine::Routine Run() {
    const char* stages[] = {"engine: scene \"Boot\" loaded", "engine: frame routines on game time",
                            "engine: scene \"Game\" requested"};
    for (int i = 0; i < 3; ++i) {
      bar->Show(i / 3.0, stages[i]);
      co_await engine::WaitForSeconds{0.5};
    }
    auto load = engine::SceneManager::LoadSceneAsync("Game");
    co_await load;
    bar->Finish("engine: scene \"Game\" running");
    finished = true;
  }
};

int RunDemo(const ClientOptions& options) {
  std::printf(
      "orbhost demo: the boot chain is not built yet; this runs the most complete end-to-end path the\n"
      "project has so far: the engine's scenes, frame loop and routines.\n");
  SetUpClient(options);
  ProgressBar bar;
  engine::Ref<DemoLoader> loader;
  engine::SceneManager::Register("Boot", [&] {
    auto* go = engine::GameObject::Create("VersionUpdater");
    engine::DontDestroyOnLoad(go);
    loader = go->AddComponent<DemoLoader>();
    loader->bar = &bar;
  });
  engine::SceneManager::Register("Game", [] { engine::GameObject::Create("Game"); });
  engine::SceneManager::LoadSceneNow("Boot");
  engine::World::Get().Run([&] { return !loader || loader->finished; });
  bool ok = loader && loader->finished && engine::GameObject::Find("Game");
  std::printf(ok ? "demo finished: the client reached the game scene\n" : "demo failed\n");
  return ok ? 0 : 1;
}

}  // namespace

void AddDemoCommand(CLI::App& app, const Choose& choose) {
  auto options = std::make_shared<ClientOptions>();
  CLI::App* cmd = app.add_subcommand("demo", "Start the dev servers and run the client end to end");
  AddClientOptions(*cmd, *options);
  cmd->callback(choose([options] { return RunDemo(*options); }));
}

}  // namespace orbhost
