#include "apps/orbhost/demo_run.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "apps/orbhost/demo_content.h"
#include "bundles/asset_bundle_group.h"
#include "devserver/dev_servers.h"
#include "engine/game_object.h"

namespace orbhost {
namespace {

// The client's caches are keyed by URL: the servers take the ports of the last run of this
// data folder again (kept in "ports"), and fresh ones when those are taken.
struct Ports {
  int account = 0, session = 0, content = 0;
};

Ports ReadPorts(const std::filesystem::path& file) {
  Ports p;
  std::ifstream in(file);
  if (!(in >> p.account >> p.session >> p.content)) return {};
  for (int port : {p.account, p.session, p.content})
    if (port <= 0 || port > 65535) return {};
  return p;
}

std::unique_ptr<devserver::DevServers> StartServers(devserver::DevServers::Options serve, const std::filesystem::path& file) {
  Ports last = ReadPorts(file);
  std::unique_ptr<devserver::DevServers> servers;
  if (last.content != 0) {
    serve.accountPort = last.account;
    serve.sessionPort = last.session;
    serve.contentPort = last.content;
    try {
      servers = std::make_unique<devserver::DevServers>(serve);
    } catch (const std::runtime_error&) {
      serve.accountPort = serve.sessionPort = serve.contentPort = 0;  // taken: the cache is lost
    }
  }
  if (!servers) servers = std::make_unique<devserver::DevServers>(serve);
  std::ofstream(file, std::ios::trunc) << servers->account().port() << ' ' << servers->session().port() << ' '
                                       << servers->content().port() << '\n';
  return servers;
}

}  // namespace

BootOutcome RunDemo(const DemoRun& run, ProgressBar& bar) {
  std::filesystem::path serverFolder = std::filesystem::path(run.client.dataRoot) / "demo-server";
  PackedContent packed = PackGameContent(run.content, serverFolder, bar);
  if (!packed.packed) bar.Line("content unchanged since the last pack: serving it as it is");

  devserver::DevServers::Options serve;
  serve.content = packed.served;
  serve.faults = run.faults;
  serve.onContentRequest = run.onContentRequest;
  std::unique_ptr<devserver::DevServers> running = StartServers(serve, serverFolder / "ports");
  devserver::DevServers& servers = *running;
  bar.Line("account server " + servers.account().url() + ", content server " + servers.content().url() +
           ", session server " + servers.session().address());

  engine::android::FakePhone phone = SetUpClient(run.client);
  AssetBundleGroup::SetManifestPublicKey(packed.publicKey);
  BootChoices boot = run.boot;
  boot.server = servers.account().url();
  boot.plugins = packed.plugins;
  BootOutcome outcome = RunBoot(boot, phone, bar);
  // A loading screen left on a dialog goes with its routines before the servers do.
  while (auto* screen = engine::GameObject::Find("LoadingScreen")) engine::DestroyImmediate(screen);
  ShutDownClient(run.client);
  return outcome;
}

}  // namespace orbhost
