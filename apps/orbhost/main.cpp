// orbhost: one CLI, a subcommand per job. Exit codes: 0 success, 1 runtime failure, 2 bad usage.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>

#include "apps/orbhost/commands.h"
#include "engine/error.h"

int main(int argc, char** argv) {
  CLI::App app{"orbhost: the native host of Lua-scripted game clients, headless"};
  app.require_subcommand(1);
  app.set_version_flag("--version", ORBHOST_VERSION);
  orbhost::Commands commands = orbhost::AddCommands(app);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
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
