/*
 * Splits plugin URLs into plugin and script path, and turns dotted script names into the slash
 * form passed to LuaManager::ExistFile. The one-argument ExistFile splits with ExtractUrl and
 * hands both parts to the two-argument one.
 */
#include "lua_host/lua_plugin_util.h"

#include <algorithm>

#include "lua_host/lua_manager.h"

bool LuaPluginUtil::ExistFile(const std::string& pluginName, const std::string& fileName) {
  std::string name = fileName;
  auto endsWith = [&](std::string_view s) { return name.size() >= s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0; };
  // The suffix goes before the dots are replaced: "ui.hero.lua" becomes "ui/hero", where the
  // reverse order would give "ui/hero/lua".
  if (endsWith(".lua") || endsWith(".txt")) name.resize(name.size() - 4);
  std::replace(name.begin(), name.end(), '.', '/');
  return LuaManager::ExistFile(pluginName, name);
}

void LuaPluginUtil::ExtractUrl(const std::string& url, std::string& plug, std::string& path) {
  constexpr std::string_view scheme = "plug://";
  if (url.compare(0, scheme.size(), scheme) != 0) {
    plug.clear();
    path = url;
    return;
  }
  std::string rest = url.substr(scheme.size());
  auto slash = rest.find('/');
  if (slash == std::string::npos) {  // no path: the whole rest names the plugin
    plug = rest;
    path.clear();
    return;
  }
  plug = rest.substr(0, slash);
  path = rest.substr(slash + 1);
}

bool LuaPluginUtil::ExistFile(const std::string& url) {
  std::string plug, path;
  ExtractUrl(url, plug, path);
  if (plug.empty()) return false;
  return ExistFile(plug, path);
}
