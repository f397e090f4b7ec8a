/*
 * Turns the options of a client-running command into a set-up client, and takes it down again.
 * AddClientOptions declares the options, SetUpClient applies them to the engine, the Lua runtime
 * and the log, and ShutDownClient ends the session. A record of the first Lua error, guarded by a
 * mutex, ties the parts together: the observer set in SetUpClient fills it, the standard error
 * sink leaves that error's line out, and FatalLuaError hands it to the caller. SetUpClient clears
 * the record, so an earlier client's error does not end a later run.
 */
#include "apps/orbhost/client_setup.h"
#include "apps/orbhost/shipped_folders.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "boot/game_build_settings.h"
#include "bundles/asset_bundle_group.h"
#include "bundles/asset_bundle_loader.h"
#include "engine/android/fake_phone.h"
#include "engine/application.h"
#include "engine/device.h"
#include "engine/debug.h"
#include "engine/mutex.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "lua_host/lua_manager.h"
#include "lua_host/plugin_log.h"
#include "lua_host/scene_classes.h"
#include "lua_host/script_sources.h"
#include "luabridge/runtime.h"
#include "render/screen_renderer.h"
#include "network/io/exception_report.h"
#include "network/io/net_engine_wrapper.h"

namespace orbhost {
namespace {

namespace fs = std::filesystem;

// `folder` must be a folder this process can write in: made when `make` and missing, then a
// file made and removed in it.
void CheckWritableFolder(const fs::path& folder, const char* holds, bool make) {
  std::error_code error;
  // symlink_status does not follow a link, so a dangling one counts as existing; the status call
  // below does follow it, finds no folder and leads to the error. A link to a real folder passes.
  fs::file_status status = fs::symlink_status(folder, error);
  if (fs::exists(status) && !fs::is_directory(fs::status(folder, error)))
    throw DataRootError("'" + folder.string() + "' is a file, where the client keeps its folder of " + holds +
                        ": move the file away or remove it, or choose another --data-root");
  if (!fs::exists(status)) {
    // A missing folder that is not to be made is fine: there is nothing yet that could be
    // unwritable.
    if (!make) return;
    fs::create_directories(folder, error);
    if (error)
      throw DataRootError("cannot make the data folder '" + folder.string() + "' (" + error.message() +
                          "): choose a writable --data-root");
  }
  // Making a real file also finds what permission bits do not show, such as a read-only mount.
  // mkstemp writes the final name over the X's in this string, and unlink then needs that name.
  std::string probe = (folder / ".orbhost-write-XXXXXX").string();
  int fd = mkstemp(probe.data());
  if (fd < 0)
    throw DataRootError("the data folder '" + folder.string() + "' cannot be written (" + std::strerror(errno) +
                        "): make it writable, or choose another --data-root");
  close(fd);
  unlink(probe.c_str());
}

// The run's first Lua error in fatal mode. Written on the main thread; read by the log's sink on
// any thread.
struct FatalError {
  engine::Mutex mutex;
  // When false, the observer records nothing, so FatalLuaError stays null and ErrorsToStderr
  // passes every error line on.
  bool fatal ORB_GUARDED_BY(mutex) = true;
  std::optional<lua::LuaError> first ORB_GUARDED_BY(mutex);
};

// A function's static is built on first use, and safely so when several threads arrive together.
FatalError& Fatal() {
  static FatalError state;
  return state;
}

// Standard error as the engine's log with no sink has it, without the line of the fatal error
// (the run's end tells it, whole, once).
class ErrorsToStderr : public engine::LogSink {
 public:
  void Write(engine::LogLevel level, std::string_view text) override {
    if (level != engine::LogLevel::Error) return;  // the log is kept at every line for a reader of it
    {
      // The lock covers only the comparison and is released before the write, so slow output does
      // not hold up the observer. The line is known by its text alone, so the same text logged
      // again is left out as well.
      engine::MutexLock lock(Fatal().mutex);
      if (Fatal().first && Fatal().first->logged == text) return;
    }
    sink_.Write(level, text);
  }

 private:
  engine::StderrSink sink_;
};

}  // namespace

// The pointer is used after the lock is released. It stays valid because the observer fills the
// record only while it is empty, but the next SetUpClient clears it, so do not keep the pointer
// beyond that.
const lua::LuaError* FatalLuaError() {
  engine::MutexLock lock(Fatal().mutex);
  return Fatal().first ? &*Fatal().first : nullptr;
}

// The place and the traceback are left out when empty; an empty plugin name is put into words
// instead.
std::string DescribeLuaError(const lua::LuaError& e) {
  std::string text = "a Lua error in ";
  text += e.plugin.empty() ? std::string("a script of no plugin") : "the plugin '" + e.plugin + "'";
  text += " ends the run (--lua-errors log lets it go on)\n  what: " + e.what + "\n";
  if (!e.location.empty()) text += "  at: " + e.location + "\n";
  text += e.message;
  if (!e.traceback.empty()) text += "\n" + e.traceback;
  return text;
}

PluginLines::PluginLines(ProgressBar& bar) {
  // The sink holds a reference to bar, so bar must outlive this object.
  luahost::SetPluginLineSink([&bar](engine::LogLevel level, const std::string& owner, std::string_view text) {
    std::string line = luahost::PluginLine(level, owner, text);
    bar.Line(line);
    DebugOutput(line);
  });
}

// Removing the sink here stops later lines from reaching a bar that may be gone.
PluginLines::~PluginLines() { luahost::SetPluginLineSink(nullptr); }

std::filesystem::path ShippedResources() {
  return ShippedFolder("builtin", "the built-in resources", "--resources DIR");
}

std::filesystem::path ShippedGameResources() {
  std::error_code error;
  // The link gives the running binary's real path: for /opt/orb/bin/orbhost the folder looked for
  // is /opt/orb/share/orbhost/game. If the link cannot be read, the result is an empty path, not
  // an error.
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  fs::path game = self.parent_path().parent_path() / "share" / "orbhost" / "game";
  return !error && fs::is_directory(game, error) ? game : fs::path();
}

std::filesystem::path GameResourcesOf(const std::filesystem::path& content) {
  std::error_code error;
  return fs::is_directory(content / "builtin", error) ? content / "builtin" : fs::path();
}

// The root is tried first, so a bad root is reported as such and not as a fault of a folder inside
// it. The last two folders are only tried when they exist, and are not made here.
void CheckDataRoot(const std::string& dataRoot) {
  fs::path root = dataRoot;
  CheckWritableFolder(root, "data", true);
  CheckWritableFolder(root / "persistent", "persistent data", true);
  CheckWritableFolder(root / "tmp", "temporary files", true);
  CheckWritableFolder(root / "packaged", "packaged copies", false);
  CheckWritableFolder(root / "persistent" / "BundleCache", "downloaded bundles (BundleCache)", false);
}

void CheckScreenOptions(const ClientOptions& o, const PictureOptions& pictures) {
  // Starts from the engine's current size, so a side not given still counts towards the picture
  // limit. A side given twice takes the later value.
  long long side[2] = {engine::Screen::width(), engine::Screen::height()};
  for (const auto& fact : o.deviceFacts) {
    for (int i = 0; i < 2; ++i) {
      std::string_view name = i == 0 ? "width=" : "height=";
      if (fact.rfind(name, 0) != 0) continue;
      std::string_view value = std::string_view(fact).substr(name.size());
      long long number = 0;
      // Text that is not wholly a number, such as "12px", is neither refused nor used here;
      // SetUpClient hands the fact to SetDeviceFact as it stands. A number too big for long long
      // is refused by its own test, since from_chars then leaves number unchanged.
      auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
      if (error == std::errc::result_out_of_range || (error == std::errc() && end == value.data() + value.size() &&
                                                      (number < 1 || number > kMaxScreenSide)))
        throw engine::HostError("--device " + fact + ": a screen side is a whole number of pixels from 1 to " +
                                std::to_string(kMaxScreenSide));
      if (error == std::errc() && end == value.data() + value.size()) side[i] = number;
    }
  }
  // The bound is on the area, not the sides: 8192 × 2048 is exactly 16,777,216 pixels and passes,
  // while 8192 × 2049 does not.
  if (!pictures.folder.empty() && side[0] * side[1] > kMaxPicturePixels)
    throw engine::HostError("--screenshots: pictures are drawn for screens of at most " +
                            std::to_string(kMaxPicturePixels) + " pixels (4096x4096); this one is " +
                            std::to_string(side[0]) + "x" + std::to_string(side[1]) +
                            ": give a smaller --device width=/height= for pictures");
}

// The options are bound to the fields of o, which must therefore live until parsing is done. The
// defaults shown in the help are the values the fields hold at this moment.
void AddClientOptions(CLI::App& command, ClientOptions& o, const std::string& dataRootDefault) {
  command.add_option("--data-root", o.dataRoot,
                     "Folder for persistent data, packaged copies and temp files (default: " + dataRootDefault + ")");
  command.add_option("--resources", o.resources, "Built-in resources folder")
      ->default_str("share/orbhost/builtin beside the binary's bin/ folder");
  command.add_option("--platform", o.platform, "Platform the client behaves as: android, ios or linux")
      ->capture_default_str();
  command.add_flag("--virtual-time", o.virtualTime,
                   "Skip the time the client waits for itself (frames, delays, tweens); outside answers take real time");
  command.add_flag("-v,--verbose", o.verbose, "Show the engine's log on standard error");
  command.add_option("--log-file", o.logFile, "Also append the engine's log to this file");
  std::string facts;
  // The list comes from the engine, so the help text follows whatever facts it knows.
  for (const auto& name : engine::DeviceFactNames()) facts += (facts.empty() ? "" : ", ") + name;
  command.add_option("--lua-time-budget", o.luaTimeBudget,
                     "Seconds one call from the host into Lua may run before it is stopped with an error and "
                     "the run ends (0: no budget)")
      ->check(CLI::Range(0.0, 86400.0))
      ->capture_default_str();
  // The upper bound is 2^20 MB, so the conversion to bytes in SetUpClient gives at most 2^40, well
  // within a 64-bit size_t.
  command.add_option("--lua-memory-limit", o.luaMemoryLimit,
                     "Megabytes the Lua state may hold; an allocation past it fails with a Lua error (0: no limit)")
      ->check(CLI::Range(0.0, 1048576.0))
      ->capture_default_str();
  command.add_option("--lua-errors", o.luaErrors,
                     "fatal: the first Lua error (entry script, main, any callback, also after SetFinished) ends "
                     "the run with exit 1, naming the plugin and the file and line; log: Lua errors are logged "
                     "and the run goes on")
      ->check(CLI::IsMember({"fatal", "log"}))
      ->capture_default_str();
  command.add_option("--device", o.deviceFacts, "A device fact as name=value (repeatable): " + facts);
  command.add_option("--debug", o.debug.address,
                     "[HOST:]PORT: a debug adapter (the Debug Adapter Protocol) an editor attaches to, on loopback "
                     "unless HOST is given");
  command.add_flag("--debug-wait", o.debug.wait,
                   "With --debug: hold the boot before the first line of a plugin runs until the editor has attached "
                   "and sent its breakpoints");
}

engine::android::FakePhone SetUpClient(const ClientOptions& o) {
  {
    // Done before the observer is installed, so no new error meets the old state. Any value but
    // "log" counts as fatal, also when the options were filled in without the command line's
    // check.
    engine::MutexLock lock(Fatal().mutex);
    Fatal().fatal = o.luaErrors != "log";
    Fatal().first.reset();
  }
  luahost::ScriptSources::Clear();
  // Only the first error is kept; later ones may be mere consequences of it.
  lua::SetErrorObserver([](const lua::LuaError& error) {
    engine::MutexLock lock(Fatal().mutex);
    if (Fatal().fatal && !Fatal().first) Fatal().first = error;
  });
  engine::Debug::ClearSinks();
  if (o.verbose) engine::Debug::AddSink(std::make_shared<engine::StderrSink>());
  if (!o.logFile.empty()) engine::Debug::AddSink(std::make_shared<engine::FileSink>(o.logFile));
  for (const auto& sink : o.logSinks) engine::Debug::AddSink(sink);
  // Extra sinks do not count here: a client with only logSinks still shows its errors on standard
  // error. The minimum level below then lets every line through, which is why ErrorsToStderr
  // filters by level itself.
  if (!o.verbose && o.logFile.empty()) engine::Debug::AddSink(std::make_shared<ErrorsToStderr>());
  // Set for every client, so a quiet one earlier in the process does not silence a logged one.
  bool everyLine = o.verbose || !o.logFile.empty() || !o.logSinks.empty();
  engine::Debug::SetMinimumLevel(everyLine ? engine::LogLevel::Log : engine::LogLevel::Error);
  if (o.virtualTime)
    engine::World::Reset(std::make_unique<engine::SkippingClock>(std::make_unique<engine::RealClock>()));
  else engine::World::Reset(std::make_unique<engine::RealClock>());
  std::string root = o.dataRoot.empty() ? engine::Application::DefaultRoot() : o.dataRoot;
  // Checked before the root is put to use, so an unusable folder stops the set-up here with its
  // own message.
  CheckDataRoot(root);
  engine::Application::UseRoot(root);
  engine::Application::platform(engine::Application::ParsePlatform(o.platform));
  // The shipped folder is looked up only when none is given, so --resources works even where the
  // shipped one is absent.
  engine::Resources::SetRoot(o.resources.empty() ? ShippedResources().string() : o.resources,
                             o.gameResources.empty() ? ShippedGameResources().string() : o.gameResources);
  for (const auto& fact : o.deviceFacts) engine::SetDeviceFact(fact);
  // Fractions of a megabyte are kept: 0.5 becomes 524,288 bytes.
  lua::Runtime::SetLimits({.timeBudgetSeconds = o.luaTimeBudget,
                           .memoryLimitBytes = static_cast<std::size_t>(o.luaMemoryLimit * 1024 * 1024),
                           .timeBudgetSetting = "--lua-time-budget",
                           .memoryLimitSetting = "--lua-memory-limit"});
  // A headless run cannot go on past a stopped call: it ends with the error.
  lua::Runtime::SetOnTimeBudgetPassed([](const std::string& failure) {
    std::fprintf(stderr, "orbhost: %s\norbhost: the run ends: a Lua call passed its time budget\n", failure.c_str());
    // _Exit skips destructors, exit handlers and the flushing of streams, so all open output is
    // flushed by hand first.
    std::fflush(nullptr);
    std::_Exit(1);
  });

  engine::android::FakePhone phone = engine::android::FakePhone::Install();
  render::ScreenRenderer::Install();  // draws only when a picture is taken (the capture, --screenshots)
  StartDebugSession(o.debug);

  AssetBundleLoader::errorReport = &NetEngine::io::PostExceptionReport;
  // The error is thrown again with the resource's name in front, so the message says where the bad
  // key was read from.
  try {
    AssetBundleGroup::SetManifestPublicKey(GameBuildSettings::manifestPublicKey());
  } catch (const engine::HostError& e) {
    throw engine::HostError(std::string("built-in resource '") + GameBuildSettings::kResource + "': " + e.what());
  }
  luahost::RegisterSceneClasses();
  return phone;
}


void ShutDownClient(const ClientOptions& options) {
  if (!options.verbose) {
    // This drops every sink, the log file's included. The CaptureSink takes their place because a
    // log with no sink at all writes to standard error.
    engine::Debug::ClearSinks();
    engine::Debug::AddSink(std::make_shared<engine::CaptureSink>());
  }
  NetEngine::io::NetEngineWrapper::shutdown();
  // The debug session is told the exit code, 1 after a fatal Lua error, before the Lua state is
  // closed on the next line.
  EndDebugSession(FatalLuaError() ? 1 : 0);
  LuaManager::EndOfProcess();  // the scripts' objects go with the state, as at a process end
}

}  // namespace orbhost
