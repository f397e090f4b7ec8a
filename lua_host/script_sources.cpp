#include "lua_host/script_sources.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <system_error>

#include "luabridge/lua_error.h"

namespace fs = std::filesystem;

namespace luahost {
namespace {

constexpr std::string_view kScheme = "plug://";
// The Lua manager's search roots, in its order (LuaManager::pluginSearchPathInEditor).
const char* const kSearchRoots[] = {"Assets/LuaPlugins", "Assets/Network/LuaCode"};

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::map<std::string, fs::path>& Roots() {
  static std::map<std::string, fs::path> roots;
  return roots;
}

fs::path Absolute(const fs::path& path) {
  std::error_code error;
  fs::path absolute = fs::absolute(path, error);
  return (error ? path : absolute).lexically_normal();
}

}  // namespace

void ScriptSources::MapPlugin(const std::string& plugin, const fs::path& root) {
  // Tested before the insertion below, so the namer goes in with the first plugin only. Clear
  // empties the map as well, which makes the next mapping install it again.
  if (Roots().empty()) lua::SetSourceNamer([](std::string_view chunk) { return DiskName(chunk); });
  Roots()[Lower(plugin)] = Absolute(root);
}

void ScriptSources::MapContentFolder(const fs::path& content, const std::vector<std::string>& plugins) {
  for (const auto& plugin : plugins) {
    for (const char* searchRoot : kSearchRoots) {
      fs::path root = content / "plugins" / plugin / searchRoot / plugin;
      std::error_code error;
      // The error_code form reports a missing folder as false instead of throwing, so the next
      // search root gets its turn.
      if (fs::is_regular_file(root / "main.lua.txt", error)) {
        MapPlugin(plugin, root);
        break;
      }
    }
  }
}

void ScriptSources::Clear() {
  Roots().clear();
  lua::SetSourceNamer(nullptr);
}

std::optional<fs::path> ScriptSources::DiskPath(std::string_view name) {
  if (name.substr(0, kScheme.size()) != kScheme) return std::nullopt;
  std::string_view rest = name.substr(kScheme.size());
  std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  auto root = Roots().find(Lower(std::string(rest.substr(0, slash))));
  if (root == Roots().end()) return std::nullopt;
  // As the loader reads the name: a trailing ".lua" or ".txt" off, dots as folders.
  std::string file(rest.substr(slash + 1));
  // One suffix at most comes off, and it must go before the dots turn into folders: "ui.menu.lua"
  // becomes "ui.menu", then "ui/menu", then ui/menu.lua.txt under the root.
  if (file.size() >= 4 && (file.ends_with(".lua") || file.ends_with(".txt"))) file.resize(file.size() - 4);
  if (file.empty()) return std::nullopt;
  std::replace(file.begin(), file.end(), '.', '/');
  fs::path path = (root->second / (file + ".lua.txt")).lexically_normal();
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return std::nullopt;
  return path;
}

std::optional<std::string> ScriptSources::DiskName(std::string_view name) {
  std::optional<fs::path> path = DiskPath(name);
  if (!path) return std::nullopt;
  std::error_code error;
  fs::path here = fs::current_path(error);
  if (!error) {
    fs::path relative = path->lexically_relative(here.lexically_normal());
    // A first part of ".." means the file lies outside the current folder, and an empty result
    // means there is no relative path; both fall through to the absolute one.
    if (!relative.empty() && *relative.begin() != "..") return relative.string();
  }
  return path->string();
}

std::optional<std::string> ScriptSources::ScriptNameOf(const fs::path& file) {
  const fs::path path = fs::absolute(file).lexically_normal();
  const std::string name = path.filename().string();
  if (!name.ends_with(".lua.txt")) return std::nullopt;
  for (const auto& [plugin, root] : Roots()) {
    fs::path relative = path.lexically_relative(root);
    if (relative.empty() || *relative.begin() == "..") continue;
    std::string dotted = relative.generic_string();
    // Cuts the eight characters checked above: "ui/menu.lua.txt" becomes "ui/menu", then
    // "ui.menu". The plugin name put in front is the map's key, so it comes back in lower case.
    dotted.resize(dotted.size() - 8);  // ".lua.txt"
    std::replace(dotted.begin(), dotted.end(), '/', '.');
    return std::string(kScheme) + plugin + "/" + dotted;
  }
  return std::nullopt;
}

}  // namespace luahost
