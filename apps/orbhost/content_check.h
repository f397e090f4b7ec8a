// The checks `orbhost demo --content` makes of a game's content folder before it packs it, so a
// damaged folder stops with the file and the fix instead of a boot that never finishes: the two
// group folders, every plugin's name and entry script, every Lua script compiling, and every
// sound, texture and object template reading as its type. Main thread only.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orbhost {

// Sub-folders of a content folder: the groups "Bundles" and "LuaPlugins", one folder per bundle.
inline constexpr const char* kBundlesFolder = "bundles";
inline constexpr const char* kPluginsFolder = "plugins";

// The plugins of the content folder, in name order (the order the game scene launches them).
// Fails with a HostError naming the first damaged file or folder and what to do about it.
std::vector<std::string> CheckGameContent(const std::filesystem::path& content);

}  // namespace orbhost
