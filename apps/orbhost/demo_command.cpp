// orbhost demo: the main job. Packs the demo's Lua plugins (signed), serves them and a session
// server on loopback, and runs the client: it reads the "LuaPlugins" manifest (checking its
// signature), downloads and checks the plugin bundles, starts the Lua state in the game scene
// and launches the plugin "demo", which logs on to the session server and sends a request.
// The boot chain before the download (consent, channel login, account check) is not built yet;
// the demo does what it leaves behind (the group's manifest read, the bundles' URLs set).
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "apps/orbhost/client_setup.h"
#include "apps/orbhost/commands.h"
#include "apps/orbhost/demo_client.h"
#include "apps/orbhost/progress_bar.h"
#include "bundles/pack/packer.h"
#include "devserver/content_folder.h"
#include "devserver/http/http_server.h"
#include "devserver/session/session_server.h"
#include "engine/error.h"

namespace fs = std::filesystem;

namespace orbhost {
namespace {

struct DemoOptions {
  ClientOptions client;
  bool keep = false;
};

// The demo's content: the plugin bundles and their signed manifest, in `work`/server.
DemoContent PackContent(const fs::path& work, ProgressBar& bar) {
  DemoContent content;
  fs::path key = work / "keys" / "manifest.key";
  fs::create_directories(key.parent_path());
  for (const auto& written : pack::KeyGen(key.string()))
    if (!written.hash.empty()) content.publicKey = written.hash;  // the .pub entry carries the key

  pack::Options options;
  options.contentDir = ORB_DEMO_CONTENT "/plugins";
  options.outDir = (work / "server").string();
  options.manifestName = "LuaPlugins";
  options.signKeyPath = key.string();
  options.progress = [&bar](const std::string& line) { bar.Show(0.05, "pack: " + line); };
  for (const auto& w : pack::Pack(options))
    if (!w.bundleName.empty()) content.bundles.push_back(w);
  content.serverDir = options.outDir;
  return content;
}

// The built-in resources of this run: the checkout's, plus "Demo/session" naming the server.
fs::path Resources(const fs::path& work, const std::string& base, int sessionPort) {
  fs::path dir = work / "builtin";
  fs::copy(base.empty() ? ORB_BUILTIN_RESOURCES : base, dir, fs::copy_options::recursive);
  fs::create_directories(dir / "Demo");
  std::ofstream(dir / "Demo" / "session.txt") << "return { host = \"127.0.0.1\", port = " << sessionPort << " }\n";
  return dir;
}

int RunDemo(DemoOptions options) {
  std::printf(
      "orbhost demo: packs the demo's Lua plugins, serves them and a session server on loopback, and runs\n"
      "the client: signed manifest, bundle download and check, Lua state, plugin launch, session.\n"
      "(The boot before the download - consent, channel login, account check - is not built yet.)\n\n");
  char pattern[] = "/tmp/orbhost-demo-XXXXXX";
  if (!mkdtemp(pattern)) throw engine::HostError("cannot create a temporary folder for the demo");
  fs::path work = pattern;
  ProgressBar bar;
  int result = 1;
  {
    DemoContent content = PackContent(work, bar);
    for (const auto& b : content.bundles)
      std::printf("  bundle %-12s %6llu bytes  %s\n", b.bundleName.c_str(), static_cast<unsigned long long>(b.size),
                  b.hash.c_str());

    devserver::HttpServer http;
    devserver::ServeFolder(http, content.serverDir);
    devserver::SessionServer session(devserver::SessionServer::Options{"127.0.0.1", 0});
    content.contentUrl = http.url("/");
    std::printf("  content server %s\n  session server %s\n\n", content.contentUrl.c_str(), session.address().c_str());

    ClientOptions client = options.client;
    if (client.dataRoot.empty()) client.dataRoot = (work / "data").string();
    client.resources = Resources(work, client.resources, session.port()).string();
    try {
      SetUpClient(client);
    } catch (const engine::HostError& e) {
      std::fprintf(stderr, "orbhost demo: %s\n", e.what());
      fs::remove_all(work);
      return 2;
    }
    result = RunDemoClient(content, bar, !client.verbose) ? 0 : 1;
  }
  if (options.keep) std::printf("work folder kept: %s\n", work.c_str());
  else fs::remove_all(work);
  return result;
}

}  // namespace

void AddDemoCommand(CLI::App& app, const Choose& choose) {
  auto options = std::make_shared<DemoOptions>();
  CLI::App* cmd = app.add_subcommand("demo", "Start the dev servers and run the client end to end");
  AddClientOptions(*cmd, options->client, "a fresh folder under the demo's temporary folder");
  cmd->add_flag("--keep", options->keep, "Keep the demo's temporary folder (content, data, keys) afterwards");
  cmd->callback(choose([options] { return RunDemo(*options); }));
}

}  // namespace orbhost
