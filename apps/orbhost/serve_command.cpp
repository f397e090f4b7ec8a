#include "apps/orbhost/commands.h"

namespace orbhost {

void AddServeCommand(CLI::App& app, const Choose& choose) {
  app.add_subcommand("serve", "Run the dev servers (account, content, session) alone")
      ->callback(choose([] { return NotYet("serve"); }));
}

}  // namespace orbhost
