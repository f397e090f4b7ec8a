// The subcommands of orbhost. Each Add* registers its options on the app; the chosen one runs.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>

namespace orbhost {

struct Commands {
  std::function<int()> chosen;
  int Run() const { return chosen ? chosen() : 2; }
};

Commands AddCommands(CLI::App& app);

}  // namespace orbhost
