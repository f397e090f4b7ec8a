// AssetBundleLocalHash: the hashes of the bundles packaged with the app, read once from the
// built-in text resource "Build/assetsHash" (lines "<full bundle name>\t<hash text>[\t...]",
// line feeds only; lines without a tab are skipped). A missing resource leaves the table empty
// (every bundle remote). A name listed twice makes reading fail (HostError) and the table stays
// unread, so every Get fails the same way. Main thread only.
#pragma once

#include <map>
#include <string>
#include <string_view>

class AssetBundleLocalHash {
 public:
  static inline bool isLoaded = false;
  static inline std::map<std::string, std::string> dict;

  // The packaged hash text of `bundleName`, or "".
  static std::string Get(const std::string& bundleName);
  static void Load();
  // Adds the lines of `text` to `out`; fails with a HostError on a name listed twice.
  static void ParseTable(std::string_view text, std::map<std::string, std::string>& out);
};
