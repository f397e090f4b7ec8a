#include "apps/orbhost/demo_run.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <thread>

#include "apps/orbhost/demo_content.h"
#include "apps/orbhost/shipped_folders.h"
#include "bundles/asset_bundle_group.h"
#include "devserver/dev_servers.h"
#include "engine/error.h"
#include "engine/game_object.h"
#include "lua_host/script_sources.h"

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

// Reads lines from a descriptor on its own thread while the boot runs; each releases the held
// answers of both account servers and ends a refusal.
class ReleaseOnEnter {
 public:
  ReleaseOnEnter(int input, devserver::DevServers& servers) : input_(input), servers_(servers) {
    if (input_ < 0) return;
    if (pipe(stop_) != 0) throw engine::HostError("cannot watch standard input for Enter: no pipe");
    thread_ = std::thread([this] { Watch(); });
  }
  ~ReleaseOnEnter() {
    if (!thread_.joinable()) return;
    char stop = 0;
    (void)!write(stop_[1], &stop, 1);
    thread_.join();
    close(stop_[0]);
    close(stop_[1]);
  }
  ReleaseOnEnter(const ReleaseOnEnter&) = delete;
  ReleaseOnEnter& operator=(const ReleaseOnEnter&) = delete;

 private:
  void Watch() {
    pollfd fds[2] = {{stop_[0], POLLIN, 0}, {input_, POLLIN, 0}};
    for (;;) {
      if (poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[0].revents != 0) return;
      if (fds[1].revents == 0) continue;
      char line[256];
      ssize_t got = read(input_, line, sizeof line);
      if (got <= 0) return;  // closed: nothing more to release with
      if (std::find(line, line + got, '\n') == line + got) continue;
      servers_.account().Release();
      servers_.secondAccount().Release();
      std::printf("released held answers; refusals ended\n");
      std::fflush(stdout);
    }
  }

  int input_;
  devserver::DevServers& servers_;
  int stop_[2] = {-1, -1};
  std::thread thread_;
};

}  // namespace

BootOutcome RunDemo(const DemoRun& given, ProgressBar& bar) {
  // What the binary ships is found before anything is packed or served.
  DemoRun run = given;
  if (run.content.empty()) run.content = ShippedFolder("demo", "the demo game's content", "--content DIR").string();
  if (run.client.resources.empty()) run.client.resources = ShippedResources().string();
  if (run.client.gameResources.empty()) run.client.gameResources = GameResourcesOf(run.content).string();
  CheckDataRoot(run.client.dataRoot);
  std::filesystem::path serverFolder = std::filesystem::path(run.client.dataRoot) / "demo-server";
  PackedContent packed = PackGameContent(run.content, serverFolder, bar);
  if (!packed.packed) bar.Line("content unchanged since the last pack: serving it as it is");

  devserver::DevServers::Options serve;
  serve.content = packed.served;
  serve.faults = run.faults;
  serve.onContentRequest = run.onContentRequest;
  serve.onBootRequest = run.onBootRequest;
  std::unique_ptr<devserver::DevServers> running = StartServers(serve, serverFolder / "ports");
  devserver::DevServers& servers = *running;
  bar.Line("account server " + servers.account().url() + ", content server " + servers.content().url() +
           ", session server " + servers.session().address());
  ReleaseOnEnter release(run.releaseInput, servers);
  if (run.releaseInput >= 0) bar.Line("press Enter to release held answers and end a refusal");

  PluginLines lines(bar);
  WatchLog(run.boot, run.client);
  engine::android::FakePhone phone = SetUpClient(run.client);
  // The content is on disk here: errors name its files.
  luahost::ScriptSources::MapContentFolder(run.content, packed.plugins);
  AssetBundleGroup::SetManifestPublicKey(packed.publicKey);
  BootChoices boot = run.boot;
  boot.server = servers.account().url();
  // The game's own scene lists its plugins; without one, every plugin of the folder is launched.
  if (run.client.gameResources.empty()) boot.plugins = packed.plugins;
  BootOutcome outcome = RunBoot(boot, phone, bar);
  if (outcome.finished && run.afterBoot) run.afterBoot(servers);
  if (outcome.finished && run.watch) WatchContent({run.content, serverFolder, run.onReload, run.watchStop}, servers, bar);
  // A loading screen left on a dialog goes with its routines before the servers do.
  while (auto* screen = engine::GameObject::Find("LoadingScreen")) engine::DestroyImmediate(screen);
  ShutDownClient(run.client);
  return outcome;
}

}  // namespace orbhost
