// orbhost demo: the main job. Packs and signs a game's content (the demo game's unless --content
// names another), starts the dev servers for it on loopback (account, content, session, with
// any --fault) and runs the client's whole boot against them, as `orbhost run` does: consent,
// channel login, the account check, both bundle groups, the game scene and the Lua plugins.
// With --data-root the key, the packed groups and the client's caches stay there, so a second
// run downloads nothing.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "apps/orbhost/client_setup.h"
#include "apps/orbhost/commands.h"
#include "apps/orbhost/demo_content.h"
#include "apps/orbhost/demo_run.h"
#include "apps/orbhost/headless_boot.h"
#include "apps/orbhost/shipped_folders.h"
#include "devserver/fault.h"
#include "engine/error.h"

namespace fs = std::filesystem;

namespace orbhost {
namespace {

struct DemoOptions {
  DemoRun run;
  std::vector<std::string> faults;
};

bool Has(const std::vector<devserver::Fault>& faults, devserver::FaultKind kind) {
  return std::any_of(faults.begin(), faults.end(), [kind](const auto& f) { return f.kind == kind; });
}

int RunDemoCommand(DemoOptions options) {
  try {
    for (const auto& faultText : options.faults) options.run.faults.push_back(devserver::ParseFault(faultText));
    CheckScreenOptions(options.run.client, options.run.boot.pictures);
  } catch (const engine::HostError& e) {
    std::fprintf(stderr, "orbhost demo: %s\n", e.what());
    return 2;
  }
  // As in `orbhost serve`, Enter releases held answers and ends a refusal.
  if (Has(options.run.faults, devserver::FaultKind::Hold) || Has(options.run.faults, devserver::FaultKind::Refused)) {
    if (options.run.boot.onDialog == "ask") {
      std::fprintf(stderr,
                   "orbhost demo: --on-dialog ask and a hold or refused fault both wait for Enter on standard input: "
                   "use one of them (a retry:N choice presses the dialog's button by itself)\n");
      return 2;
    }
    options.run.releaseInput = STDIN_FILENO;
  }
  std::string temporary;
  if (options.run.client.dataRoot.empty()) {
    char pattern[] = "/tmp/orbhost-demo-XXXXXX";
    if (!mkdtemp(pattern)) throw engine::HostError("cannot create a temporary folder for the demo");
    temporary = pattern;
    options.run.client.dataRoot = temporary;
  }
  ProgressBar bar;
  int code = 0;
  try {
    code = ReportOutcome("demo", RunDemo(options.run, bar));
  } catch (const DataRootError& e) {
    std::fprintf(stderr, "orbhost demo: %s\n", e.what());
    code = 1;
  } catch (const InstallationError& e) {
    std::fprintf(stderr, "orbhost demo: %s\n", e.what());
    code = 1;
  } catch (const engine::HostError& e) {
    std::fprintf(stderr, "orbhost demo: %s\n", e.what());
    code = 2;
  }
  if (!temporary.empty()) fs::remove_all(temporary);
  return code;
}

}  // namespace

void AddDemoCommand(CLI::App& app, const Choose& choose) {
  auto options = std::make_shared<DemoOptions>();
  CLI::App* cmd = app.add_subcommand("demo", "Serve a game's content on loopback and run the client's whole boot against it");
  cmd->footer(
      "Exit 0 once the game has called SetFinished and the loading screen is gone; 1 when the run\n"
      "ends on a dialog (its text is printed) or a Lua error (with --lua-errors fatal, the default:\n"
      "the plugin, the file on disk and line and the traceback are printed). The plugins' own log\n"
      "lines are on standard output (\"game: ...\"), the engine's log with -v.\n"
      "Faults are orbhost serve's (see orbhost serve --help); with hold or refused, Enter on standard\n"
      "input releases held answers and ends a refusal.\n"
      "Examples:\n"
      "  orbhost demo --data-root /tmp/demo      (run it twice: the second finds everything cached)\n"
      "  orbhost demo --fault maintenance --on-dialog quit\n"
      "  orbhost demo --content mygame --watch   (edit mygame/plugins/... and see it in the running client)");
  AddClientOptions(*cmd, options->run.client, "a temporary folder, removed afterwards");
  AddBootChoices(*cmd, options->run.boot);
  cmd->add_option("--content", options->run.content,
                  "Content folder: bundles/ and plugins/, one sub-folder per bundle (default: the demo game's, "
                  "share/orbhost/demo beside the binary's bin/ folder)")
      ->check(CLI::ExistingDirectory);
  cmd->add_flag("--watch", options->run.watch,
               "After the boot, keep the client running and reload what changes in the content folder: a "
               "plugin's scripts are checked, packed and the plugin relaunched; a bundle's files packed and "
               "its group loaded again; a change that does not compile is printed and the old code kept. "
               "Ctrl-C ends the run");
  cmd->add_option("--fault", options->faults, "A fault of the servers (repeatable; see orbhost serve --help)");
  cmd->callback(choose([options] { return RunDemoCommand(*options); }));
}

}  // namespace orbhost
