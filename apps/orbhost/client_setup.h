// Options every client-running command shares (demo, run) and the set-up they imply: the
// application's folders, platform, device facts, built-in resources, the world's clock, the
// log, the phone's Java side (the in-process fakes: a headless host has no phone), the renderer
// that pictures of the screen draw with, and where the client's exception reports go.
#pragma once

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

#include "engine/android/fake_phone.h"

namespace orbhost {

struct ClientOptions {
  std::string dataRoot;   // empty: the user's data folder
  std::string resources;  // empty: the built-in resources of this checkout
  std::string platform = "android";
  bool virtualTime = false;
  bool verbose = false;
  std::string logFile;
  std::vector<std::string> deviceFacts;  // "name=value"
  double luaTimeBudget = 10;     // seconds per call from the host into Lua; 0: none
  double luaMemoryLimit = 1024;  // MB the Lua state may hold; 0: none
};

// `dataRootDefault` describes where data goes when --data-root is not given.
void AddClientOptions(CLI::App& command, ClientOptions& options, const std::string& dataRootDefault);
// Fails with a HostError naming the bad option. The phone's fakes, for the headless choices.
engine::android::FakePhone SetUpClient(const ClientOptions& options);
// Stops the session engines (unless verbose, their own reports of the stop are not shown) and
// closes the Lua state.
void ShutDownClient(const ClientOptions& options);

}  // namespace orbhost
