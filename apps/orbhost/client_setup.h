// Options every client-running command shares (demo, run) and the set-up they imply: the
// application's folders, platform, device facts, built-in resources, the world's clock, the
// log, the phone's Java side (the in-process fakes: a headless host has no phone), the renderer
// that pictures of the screen draw with, and where the client's exception reports go.
#pragma once

#include <CLI/CLI.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "apps/orbhost/boot_pictures.h"
#include "apps/orbhost/debug_session.h"
#include "apps/orbhost/progress_bar.h"
#include "engine/android/fake_phone.h"
#include "engine/debug.h"
#include "engine/error.h"
#include "luabridge/lua_error.h"

namespace orbhost {

struct ClientOptions {
  std::string dataRoot;   // empty: the user's data folder
  std::string resources;  // empty: the built-in resources shipped with the binary (ShippedResources)
  // A game's own resources (its scenes, build settings), over the built-in ones by name; empty:
  // the game's shipped beside the binary, if any (ShippedGameResources).
  std::string gameResources;
  std::string platform = "android";
  bool virtualTime = false;
  bool verbose = false;
  std::string logFile;
  std::vector<std::shared_ptr<engine::LogSink>> logSinks;  // more readers of the engine log (every line)
  DebugOptions debug;  // an editor's debugger (--debug, --debug-wait)
  std::vector<std::string> deviceFacts;  // "name=value"
  double luaTimeBudget = 10;     // seconds per call from the host into Lua; 0: none
  double luaMemoryLimit = 1024;  // MB the Lua state may hold; 0: none
  std::string luaErrors = "fatal";  // fatal: the first Lua error ends the run; log: logged only
};

// A screen side larger than this is refused when the options are read (a real phone's is far
// smaller); pictures (--screenshots) are drawn for screens of at most kMaxPicturePixels.
inline constexpr int kMaxScreenSide = 8192;
inline constexpr long long kMaxPicturePixels = 4096LL * 4096;

// A data folder the client cannot use: a runtime failure (exit 1), not bad usage.
class DataRootError : public engine::HostError {
 public:
  using engine::HostError::HostError;
};

// The built-in resources shipped with this binary; fails with an InstallationError naming where
// it looked and --resources.
std::filesystem::path ShippedResources();
// The game's own resources shipped with this binary (share/orbhost/game beside bin/, as
// `scripts/package --game` installs them), or an empty path when it ships none.
std::filesystem::path ShippedGameResources();
// The resources folder of a game's content folder `content` (its builtin/), or an empty path
// when it has none.
std::filesystem::path GameResourcesOf(const std::filesystem::path& content);

// The folders the client writes under `dataRoot` (persistent/, tmp/, and packaged/ and
// persistent/BundleCache/ when they exist), made when missing and each tried with a file of its
// own; fails with a DataRootError naming the first that cannot be written or is a file.
void CheckDataRoot(const std::string& dataRoot);
// The screen's size from --device (and the default) bounded, alone and with pictures; fails
// with a HostError naming the option and the bound.
void CheckScreenOptions(const ClientOptions& options, const PictureOptions& pictures);

// `dataRootDefault` describes where data goes when --data-root is not given.
void AddClientOptions(CLI::App& command, ClientOptions& options, const std::string& dataRootDefault);
// Fails with a HostError naming the bad option (a DataRootError for an unusable data folder).
// The phone's fakes, for the headless choices.
engine::android::FakePhone SetUpClient(const ClientOptions& options);
// The first Lua error since SetUpClient when --lua-errors is fatal (the run ends on it), else null.
const lua::LuaError* FatalLuaError();
// How the run's end on that error is told on standard error: the plugin, what raised, the
// place, the message and the traceback (with the files on disk where they are known).
std::string DescribeLuaError(const lua::LuaError& error);

// The scripts' own log lines on `bar` (standard output) while it lives: "<plugin>: <text>",
// "lua: <text>" for the plugin environment's.
class PluginLines {
 public:
  explicit PluginLines(ProgressBar& bar);
  ~PluginLines();
  PluginLines(const PluginLines&) = delete;
  PluginLines& operator=(const PluginLines&) = delete;
};

// Stops the session engines (unless verbose, their own reports of the stop are not shown) and
// closes the Lua state.
void ShutDownClient(const ClientOptions& options);

}  // namespace orbhost
