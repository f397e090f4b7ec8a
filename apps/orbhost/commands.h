// The subcommands of orbhost, one file each (<name>_command.cpp). Each Add*Command registers
// its options on the app and hands `choose` the function to run when it is picked.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>

namespace orbhost {

using Choose = std::function<std::function<void()>(std::function<int()>)>;

struct Commands {
  std::function<int()> chosen;
  int Run() const { return chosen ? chosen() : 2; }
};

Commands AddCommands(CLI::App& app);

void AddDemoCommand(CLI::App& app, const Choose& choose);
void AddRunCommand(CLI::App& app, const Choose& choose);
void AddServeCommand(CLI::App& app, const Choose& choose);
void AddPackCommand(CLI::App& app, const Choose& choose);
void AddNewCommand(CLI::App& app, const Choose& choose);
void AddTestCommand(CLI::App& app, const Choose& choose);
void AddSwarmCommand(CLI::App& app, const Choose& choose);

}  // namespace orbhost
