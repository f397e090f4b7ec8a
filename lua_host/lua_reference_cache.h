// LuaReferenceCache: the map from script identifiers to script asset paths that the
// Lua-driven components bind through. Read on first use from "Assets/refCache.json" in the
// bundle "refcache" of the plugin group, then kept for the process (bundle reloads do not
// change it). A read that fails is not kept, so a later use tries again. Main thread only.
#pragma once

#include <map>
#include <string>

class LuaReferenceCache {
 public:
  static constexpr const char* kBundle = "refcache";
  static constexpr const char* kAsset = "Assets/refCache.json";

  // Fails with a HostError when the map cannot be read (no such bundle or asset, bad JSON).
  static const std::map<std::string, std::string>& dict();
  // Fails with a HostError naming the identifier when the map lacks it.
  static std::string GUIDToPath(const std::string& guid);

 private:
  static inline std::map<std::string, std::string> _dict;
  static inline bool _loaded = false;
};
