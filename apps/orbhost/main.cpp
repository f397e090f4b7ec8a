// orbhost: one CLI, a subcommand per job. Exit codes: 0 success, 1 runtime failure, 2 bad usage.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <string>

#include "apps/orbhost/commands.h"
#include "engine/error.h"

int main(int argc, char** argv) {
  CLI::App app{"orbhost: the native host of Lua-scripted game clients, headless"};
  app.require_subcommand(1);
  app.set_version_flag("--version", ORBHOST_VERSION);
  orbhost::Commands commands = orbhost::AddCommands(app);
  std::string names;
  bool known = false;
  // The empty filter makes CLI11 return every registered subcommand; without an argument it would
  // list the parsed ones, and nothing is parsed yet.
  for (const CLI::App* sub : app.get_subcommands({})) {
    names += (names.empty() ? "" : ", ") + sub->get_name();
    known = known || (argc > 1 && sub->get_name() == argv[1]);
  }
  // Checked before parsing so the message can list the commands. A first argument starting with
  // '-' is left to the parser.
  if (argc > 1 && argv[1][0] != '-' && !known) {
    std::fprintf(stderr, "orbhost: unknown command '%s' (commands: %s; see orbhost --help)\n", argv[1], names.c_str());
    return 2;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help and version also arrive as ParseError, with code 0; the parser's other codes all become
    // 2.
    int code = app.exit(e);
    return code == 0 ? 0 : 2;
  }
  try {
    return commands.Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orbhost: %s\n", e.what());
    return 1;
  }
}
