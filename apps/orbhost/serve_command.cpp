// orbhost serve: the dev servers alone, on loopback: the session server (TCP) and an HTTP server
// that serves a content folder, until interrupted (Ctrl-C or SIGTERM).
#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "apps/orbhost/commands.h"
#include "devserver/content_folder.h"
#include "devserver/http/http_server.h"
#include "devserver/session/session_server.h"

namespace orbhost {
namespace {

struct ServeOptions {
  int sessionPort = 0;
  std::string content;
};

int RunServe(const ServeOptions& options) {
  if (!options.content.empty() && !std::filesystem::is_directory(options.content)) {
    std::fprintf(stderr, "orbhost serve: the content folder '%s' does not exist; give an existing folder with --content\n",
                 options.content.c_str());
    return 2;
  }
  // The servers' threads inherit the blocked signals, so only sigwait below sees them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  try {
    devserver::SessionServer session(devserver::SessionServer::Options{"127.0.0.1", options.sessionPort});
    devserver::HttpServer http;
    int files = options.content.empty() ? 0 : devserver::ServeFolder(http, options.content);
    std::printf("session server: %s\n", session.address().c_str());
    if (options.content.empty())
      std::printf("HTTP server:    %s\n", http.url("/").c_str());
    else
      std::printf("HTTP server:    %s (%d files from %s)\n", http.url("/").c_str(), files, options.content.c_str());
    std::printf("serving until interrupted (Ctrl-C)\n");
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stopSignals, &signal);
    std::printf("stopping\n");
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orbhost serve: %s\n", e.what());
    return 1;
  }
}

}  // namespace

void AddServeCommand(CLI::App& app, const Choose& choose) {
  auto options = std::make_shared<ServeOptions>();
  CLI::App* cmd = app.add_subcommand("serve", "Run the dev servers (session server, HTTP content server) on loopback");
  cmd->add_option("--session-port", options->sessionPort, "TCP port of the session server (0: any free port)")
      ->check(CLI::Range(0, 65535));
  cmd->add_option("--content", options->content, "Folder whose files the HTTP server serves at their relative paths");
  cmd->callback(choose([options] { return RunServe(*options); }));
}

}  // namespace orbhost
