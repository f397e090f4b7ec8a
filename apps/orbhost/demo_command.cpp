#include "apps/orbhost/commands.h"

namespace orbhost {

void AddDemoCommand(CLI::App& app, const Choose& choose) {
  app.add_subcommand("demo", "Start the dev servers and run the client end to end")
      ->callback(choose([] { return NotYet("demo"); }));
}

}  // namespace orbhost
