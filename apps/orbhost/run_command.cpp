// orbhost run: the client's whole boot headless, against the account server of the build
// settings (Build/serverURLs) or --server: consent, channel login, the account check, both
// bundle groups, the game scene and the Lua plugins, until the game calls SetFinished.
#include <memory>

#include "apps/orbhost/client_setup.h"
#include "apps/orbhost/commands.h"
#include "apps/orbhost/headless_boot.h"
#include "apps/orbhost/shipped_folders.h"
#include "engine/error.h"

namespace orbhost {
namespace {

// Filled by the parser and then copied into RunClient, which changes its own copy when --game adds
// a resources folder.
struct RunOptions {
  ClientOptions client;
  BootChoices boot;
  std::string game;  // a game's content folder, for its own resources
};

// Set-up runs inside the try block and maps its failures to exit codes: 1 for a data folder or
// installation problem, 2 for other host errors, which include unusable options. The boot itself
// runs outside it, and its exit code comes from ReportOutcome.
int RunClient(RunOptions options) {
  engine::android::FakePhone phone;
  try {
    if (!options.game.empty()) {
      // An empty path means the folder has no builtin/ folder; going on with it would run the
      // built-in scene instead of the game the user named.
      options.client.gameResources = GameResourcesOf(options.game).string();
      if (options.client.gameResources.empty())
        throw engine::HostError("--game " + options.game + ": that folder has no builtin/ folder (the game's own scenes "
                                "and build settings, as `orbhost new` writes them)");
    }
    CheckScreenOptions(options.client, options.boot.pictures);
    WatchLog(options.boot, options.client);
    phone = SetUpClient(options.client);
  } catch (const DataRootError& e) {
    std::fprintf(stderr, "orbhost run: %s\n", e.what());
    return 1;
  } catch (const InstallationError& e) {
    // InstallationError derives from HostError, so its handler has to stand before the general
    // one, or a missing shipped folder would exit with 2.
    std::fprintf(stderr, "orbhost run: %s\n", e.what());
    return 1;
  } catch (const engine::HostError& e) {
    std::fprintf(stderr, "orbhost run: %s\n", e.what());
    return 2;
  }
  ProgressBar bar;
  // Declared after the bar it is given, so it is destroyed before the bar.
  PluginLines lines(bar);
  BootOutcome outcome = RunBoot(options.boot, phone, bar);
  // The outcome is held by value, so it can still be reported once the client has been shut down.
  ShutDownClient(options.client);
  return ReportOutcome("run", outcome);
}

}  // namespace

void AddRunCommand(CLI::App& app, const Choose& choose) {
  auto options = std::make_shared<RunOptions>();
  CLI::App* cmd = app.add_subcommand("run", "Run the client's whole boot against the servers named in the build settings");
  cmd->footer(
      "Exit 0 once the game has called SetFinished and the loading screen is gone; 1 when the run\n"
      "ends on a dialog (its text is printed), a Lua error (with --lua-errors fatal, the default: the\n"
      "plugin, the file and line and the traceback are printed) or the player quits. The plugins'\n"
      "own log lines are on standard output (\"game: ...\"), the engine's log with -v.\n"
      "The game scene launches the plugins it lists; one that lists none (the built-in scene's)\n"
      "launches every plugin of the downloaded plugin group.\n"
      "Example:\n"
      "  orbhost run --server http://127.0.0.1:9375/ --on-dialog ask\n"
      "  orbhost run --game mygame --server http://127.0.0.1:9375/");
  AddClientOptions(*cmd, options->client, "the user's data folder");
  AddBootChoices(*cmd, options->boot);
  // Parsing checks only that the folder exists; RunClient checks for builtin/ inside it.
  cmd->add_option("--game", options->game,
                  "A game's content folder (as orbhost new writes it): its builtin/ folder, the game's own scenes and "
                  "build settings, is used over the built-in resources")
      ->check(CLI::ExistingDirectory);
  cmd->callback(choose([options] { return RunClient(*options); }));
}

}  // namespace orbhost
