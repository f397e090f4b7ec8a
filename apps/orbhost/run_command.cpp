#include "apps/orbhost/commands.h"

namespace orbhost {

void AddRunCommand(CLI::App& app, const Choose& choose) {
  app.add_subcommand("run", "Run the client against the servers named in settings")
      ->callback(choose([] { return NotYet("run"); }));
}

}  // namespace orbhost
