// The game scene a headless run loads once the boot is done: the built-in "Game" scene (the
// game's own, when its resources folder holds one), whose launcher starts the plugins it lists.
// A launcher that lists none starts every plugin of the downloaded plugin group, by name, so a
// game's packed groups run without a scene of its own. Main thread only.
#pragma once

#include <string>
#include <vector>

namespace orbhost {

// Registers the "Game" scene: its launcher starts `plugins` when that is not empty, else the
// scene's own list, else every plugin of the "LuaPlugins" group (read when the scene loads).
void RegisterGameScene(const std::vector<std::string>& plugins);

// The plugins of the downloaded "LuaPlugins" group (bundle main names, without the reference
// cache), sorted; empty before the group's manifest is read.
std::vector<std::string> DownloadedPlugins();

}  // namespace orbhost
