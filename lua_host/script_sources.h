// luahost::ScriptSources: where a plugin's scripts lie on disk, when the host knows it (a game's
// content folder run with `demo --content`, the demo's own content). "plug://<plugin>/" is the
// plugin's root folder on disk, and a script name maps to a file as the loader maps it into
// the bundle: "plug://game/ui.menu" is <root>/ui/menu.lua.txt. The bridge's errors name those
// files (lua::SetSourceNamer), and a debugger can show the sources as the files they are. A
// plugin with no known folder keeps its "plug://" names. Main thread only; the map is the
// process's.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace luahost {

class ScriptSources {
 public:
  // "plug://<plugin>/" is the folder `root` (the plugin name in any letter case). Installs the
  // bridge's source namer on first use.
  static void MapPlugin(const std::string& plugin, const std::filesystem::path& root);
  // Each named plugin of a content folder: the bundle folder `content`/plugins/<name>/ with the
  // plugin root under it (Assets/LuaPlugins/<name>/ or Assets/Network/LuaCode/<name>/, the one
  // holding main.lua.txt). A plugin whose folder holds neither is left unmapped.
  static void MapContentFolder(const std::filesystem::path& content, const std::vector<std::string>& plugins);
  static void Clear();

  // The file of a script name ("plug://game/main.lua"), when its plugin is mapped and the file
  // exists; an absolute path.
  static std::optional<std::filesystem::path> DiskPath(std::string_view scriptName);
  // The same as a user reads it: relative to the current folder when under it, else absolute.
  static std::optional<std::string> DiskName(std::string_view scriptName);
  // The other way: the script name of a file under a mapped plugin's root
  // (<root>/ui/menu.lua.txt is "plug://game/ui.menu"), when it is one; a path relative to the
  // current folder is read from there.
  static std::optional<std::string> ScriptNameOf(const std::filesystem::path& file);
};

}  // namespace luahost
