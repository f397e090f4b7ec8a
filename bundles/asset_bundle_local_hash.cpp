/*
 * Answers lookups from a static map that the first Get fills by parsing a built-in text resource.
 */
#include "bundles/asset_bundle_local_hash.h"

#include "engine/error.h"
#include "engine/resources.h"

std::string AssetBundleLocalHash::Get(const std::string& bundleName) {
  if (!isLoaded) Load();
  auto it = dict.find(bundleName);
  return it == dict.end() ? std::string() : it->second;
}

void AssetBundleLocalHash::Load() {
  if (auto asset = engine::Resources::Load<engine::TextAsset>("Build/assetsHash")) {
    // Parsing fills a local map first, so a throw leaves dict untouched and isLoaded false.
    std::map<std::string, std::string> table;
    ParseTable(asset->text(), table);
    dict = std::move(table);
  }
  isLoaded = true;
}

void AssetBundleLocalHash::ParseTable(std::string_view text, std::map<std::string, std::string>& out) {
  std::size_t lineNo = 0;
  while (!text.empty()) {
    ++lineNo;
    auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Text without a final line feed gives npos: the remainder is the last line and the emptied
    // view ends the loop.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    auto tab = line.find('\t');
    if (tab == std::string_view::npos) continue;
    std::string_view name = line.substr(0, tab);
    std::string_view rest = line.substr(tab + 1);
    // Later columns are dropped: "a\tb\tc" maps "a" to "b".
    std::string_view hash = rest.substr(0, rest.find('\t'));
    if (!out.emplace(std::string(name), std::string(hash)).second)
      throw engine::HostError("Build/assetsHash lists bundle '" + std::string(name) + "' twice (line " +
                              std::to_string(lineNo) + "); rebuild it with orbhost pack");
  }
}
