#include <cstdio>

#include "apps/orbhost/commands.h"

namespace orbhost {

void AddRunCommand(CLI::App& app, const Choose& choose) {
  app.add_subcommand("run", "Run the client against the servers named in settings")
      ->callback(choose([] {
        std::fprintf(stderr,
                     "orbhost run: running the boot chain headless is not built yet;\n"
                     "`orbhost demo` runs the client from the plugin download on.\n");
        return 2;
      }));
}

}  // namespace orbhost
