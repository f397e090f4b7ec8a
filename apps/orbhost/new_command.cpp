// orbhost new DIR: writes a game's content folder to start from, which `orbhost demo --content
// DIR` runs as it stands; refuses a folder that exists and is not empty.
#include <cstdio>
#include <memory>
#include <string>

#include "apps/orbhost/commands.h"
#include "apps/orbhost/new_content.h"
#include "engine/error.h"

namespace orbhost {

void AddNewCommand(CLI::App& app, const Choose& choose) {
  auto dir = std::make_shared<std::string>();
  CLI::App* cmd = app.add_subcommand("new", "Write a game's content folder to start from");
  cmd->footer(
      "Writes DIR (a new or empty folder): bundles/texts and bundles/sounds (a text and a sound\n"
      "bundle), builtin/ (the game's own scene with its plugin list, server URLs and build settings),\n"
      "plugins/game (a Lua plugin that shows a first screen, logs on to the session server the account\n"
      "server names, sends a text and, once answered, finishes the boot), tests/ (a test of the first\n"
      "screen for orbhost test), a README of the layout and\n"
      "a .luarc.json that points the Lua language server at orbhost's annotation files.\n"
      "Example:\n"
      "  orbhost new mygame && orbhost demo --content mygame");
  cmd->add_option("dir", *dir, "The folder to write (must not exist, or be empty)")->required();
  cmd->callback(choose([dir] {
    try {
      for (const auto& file : WriteNewContent(*dir)) std::printf("wrote %s\n", (std::filesystem::path(*dir) / file).c_str());
    } catch (const engine::HostError& e) {
      std::fprintf(stderr, "orbhost new: %s\n", e.what());
      return 1;
    }
    std::printf("run it with: orbhost demo --content %s\n", dir->c_str());
    return 0;
  }));
}

}  // namespace orbhost
