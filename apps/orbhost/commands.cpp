/*
 * Registers the subcommands on one CLI app. The callback made by `choose` just records the picked
 * function; the returned `chosen` runs it later and gives its exit code, or 2 when none was
 * picked.
 */
#include "apps/orbhost/commands.h"

#include <cstdio>
#include <memory>

namespace orbhost {

Commands AddCommands(CLI::App& app) {
  auto picked = std::make_shared<std::function<int()>>();
  Choose choose = [picked](std::function<int()> run) { return [picked, run] { *picked = run; }; };

  AddDemoCommand(app, choose);
  AddRunCommand(app, choose);
  AddServeCommand(app, choose);
  AddPackCommand(app, choose);
  AddNewCommand(app, choose);
  AddTestCommand(app, choose);
  AddSwarmCommand(app, choose);
  app.add_subcommand("version", "Print the version")->callback(choose([] {
    std::printf("orbhost %s\n", ORBHOST_VERSION);
    return 0;
  }));

  Commands out;
  out.chosen = [picked] { return *picked ? (*picked)() : 2; };
  return out;
}

}  // namespace orbhost
