#include "apps/orbhost/commands.h"

#include <cstdio>
#include <memory>
#include <string>

namespace orbhost {
namespace {

int NotYet(const char* name) {
  std::fprintf(stderr, "orbhost %s: not available in this build yet\n", name);
  return 2;
}

}  // namespace

Commands AddCommands(CLI::App& app) {
  auto commands = std::make_shared<Commands>();
  auto choose = [commands](std::function<int()> f) { return [commands, f] { commands->chosen = f; }; };

  app.add_subcommand("demo", "Start the dev servers and run the client end to end")
      ->callback(choose([] { return NotYet("demo"); }));
  app.add_subcommand("run", "Run the client against the servers named in settings")
      ->callback(choose([] { return NotYet("run"); }));
  app.add_subcommand("serve", "Run the dev servers (account, content, session) alone")
      ->callback(choose([] { return NotYet("serve"); }));
  app.add_subcommand("pack", "Build a content folder into bundles, manifest and hash table")
      ->callback(choose([] { return NotYet("pack"); }));
  app.add_subcommand("version", "Print the version")->callback(choose([] {
    std::printf("orbhost %s\n", ORBHOST_VERSION);
    return 0;
  }));

  Commands out;
  out.chosen = [commands] { return commands->Run(); };
  return out;
}

}  // namespace orbhost
