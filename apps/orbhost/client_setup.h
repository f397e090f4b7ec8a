// Options every client-running command shares (demo, run) and the set-up they imply: the
// application's folders, platform, built-in resources, the world's clock and the log.
#pragma once

#include <CLI/CLI.hpp>

#include <string>

namespace orbhost {

struct ClientOptions {
  std::string dataRoot;   // empty: the user's data folder
  std::string resources;  // empty: the built-in resources of this checkout
  std::string platform = "android";
  bool virtualTime = false;
  bool verbose = false;
  std::string logFile;
};

void AddClientOptions(CLI::App& command, ClientOptions& options);
// Fails with a HostError naming the bad option.
void SetUpClient(const ClientOptions& options);

}  // namespace orbhost
