#include "apps/orbhost/commands.h"

namespace orbhost {

void AddPackCommand(CLI::App& app, const Choose& choose) {
  app.add_subcommand("pack", "Build a content folder into bundles, manifest and hash table")
      ->callback(choose([] { return NotYet("pack"); }));
}

}  // namespace orbhost
