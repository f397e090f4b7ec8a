// LuaPluginUtil: existence tests on plugin script URLs ("plug://<plugin>/<dotted.path>").
// Main thread only.
#pragma once

#include <string>

class LuaPluginUtil {
 public:
  // Readable and writable from Lua; the host does not consult it.
  static inline bool debug = false;

  // Whether the plugin's bundle holds the script; a trailing ".lua" or ".txt" is ignored.
  static bool ExistFile(const std::string& pluginName, const std::string& fileName);
  // "plug://core/ui.hero" -> plug "core", path "ui.hero"; any other URL: plug "", path = url.
  static void ExtractUrl(const std::string& url, std::string& plug, std::string& path);
  // False for a URL that is not "plug://".
  static bool ExistFile(const std::string& url);
};
