#include "apps/orbhost/demo_run.h"

#include <filesystem>

#include "apps/orbhost/demo_content.h"
#include "bundles/asset_bundle_group.h"
#include "devserver/dev_servers.h"
#include "engine/debug.h"
#include "engine/game_object.h"
#include "network/io/net_engine_wrapper.h"

namespace orbhost {

BootOutcome RunDemo(const DemoRun& run, ProgressBar& bar) {
  std::filesystem::path serverFolder = std::filesystem::path(run.client.dataRoot) / "demo-server";
  PackedContent packed = PackGameContent(run.content, serverFolder, bar);
  if (!packed.packed) bar.Line("content unchanged since the last pack: serving it as it is");

  devserver::DevServers::Options serve;
  serve.content = packed.served;
  serve.faults = run.faults;
  serve.onContentRequest = run.onContentRequest;
  devserver::DevServers servers(serve);
  bar.Line("account server " + servers.account().url() + ", content server " + servers.content().url() +
           ", session server " + servers.session().address());

  engine::android::FakePhone phone = SetUpClient(run.client);
  AssetBundleGroup::SetManifestPublicKey(packed.publicKey);
  BootChoices boot = run.boot;
  boot.server = servers.account().url();
  BootOutcome outcome = RunBoot(boot, phone, bar);
  // A loading screen left on a dialog goes with its routines before the servers do.
  while (auto* screen = engine::GameObject::Find("LoadingScreen")) engine::DestroyImmediate(screen);
  if (!run.client.verbose) {
    // The session channel's own reports of its stop are expected now.
    engine::Debug::ClearSinks();
    engine::Debug::AddSink(std::make_shared<engine::CaptureSink>());
  }
  NetEngine::io::NetEngineWrapper::shutdown();
  return outcome;
}

}  // namespace orbhost
