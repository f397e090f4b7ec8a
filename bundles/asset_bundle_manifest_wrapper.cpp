/*
 * Reduces the manifest's bundle list to one full name per main name. The constructor builds that
 * list, with the variants deciding between several candidates, and FindBundleNameWithVariant
 * searches only it. Hash lookups go straight to the manifest and take the full name.
 */
#include "bundles/asset_bundle_group.h"

using Wrapper = AssetBundleGroup::AssetBundleManifestWrapper;

Wrapper::AssetBundleManifestWrapper(std::shared_ptr<engine::AssetBundleManifest> manifest, Variants variants)
    : _variantsFallback(std::move(variants)), _manifest(std::move(manifest)) {
  GenerateBundleNames();
}

// "ui/icons.hd" gives "icons" and "a.b.hd" gives "a.b"; dots in folder names do not count.
std::string Wrapper::MainName(std::string_view fullName) {
  auto slash = fullName.rfind('/');
  std::string_view file = slash == std::string_view::npos ? fullName : fullName.substr(slash + 1);
  auto dot = file.rfind('.');
  return std::string(dot == std::string_view::npos ? file : file.substr(0, dot));
}

void Wrapper::GenerateBundleNames() {
  std::vector<std::pair<std::string, std::vector<std::string>>> groups;  // main name → members, first-seen order
  for (const auto& name : _manifest->GetAllAssetBundles()) {
    std::string main = MainName(name);
    // Folders are ignored here: "ui/a.hd" and "fx/a" share the group "a".
    auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == main; });
    if (it == groups.end()) groups.push_back({main, {name}});
    else it->second.push_back(name);
  }
  _bundleNames.clear();
  for (const auto& [main, members] : groups) {
    // The first name in manifest order stays unless a variant matches; earlier variants win, so
    // {"hd", "sd"} picks "a.hd" over "a.sd".
    std::string chosen = members.front();
    if (_variantsFallback) {
      for (const auto& v : *_variantsFallback) {
        std::string candidate = main + "." + v;  // no directory part: only a bundle at the top matches
        if (std::find(members.begin(), members.end(), candidate) != members.end()) {
          chosen = candidate;
          break;
        }
      }
    }
    _bundleNames.push_back(chosen);
  }
}

std::optional<std::string> Wrapper::FindBundleNameWithVariant(const std::string& mainName) const {
  for (const auto& n : _bundleNames)
    if (MainName(n) == mainName) return n;
  return std::nullopt;
}

engine::Hash128 Wrapper::GetAssetBundleHash(const std::string& fullname) const { return _manifest->GetAssetBundleHash(fullname); }
