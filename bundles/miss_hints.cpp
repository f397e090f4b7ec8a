/*
 * Builds one warning per distinct failed lookup and logs it. Both functions ask FirstMiss before
 * doing any other work on the text, so a repeated miss costs little more than building its key.
 * They then describe what was asked and let NearestNames and DidYouMean supply the hint that
 * Joined appends.
 */
#include "bundles/miss_hints.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "bundles/asset_bundle_group.h"
#include "engine/debug.h"
#include "engine/format.h"
#include "engine/nearest_names.h"

namespace {

bool AnyType(std::string_view type) { return type.empty() || type == "Object"; }

// Cuts only the last extension of the file name: "ui/main.prefab.json" gives "ui/main.prefab". A
// dot in a folder name does not count, so "ui.hd/main" stays whole, and so does a name that starts
// with its only dot, such as "ui/.cfg". Without a slash, slash + 1 wraps round to 0, which keeps
// ".cfg" whole too.
std::string WithoutExtension(const std::string& path) {
  auto slash = path.rfind('/');
  auto dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1) return path;
  return path.substr(0, dot);
}

std::string Joined(std::string text, const std::string& hint) { return hint.empty() ? text : text + "; " + hint; }

}  // namespace

void WarnAssetMiss(std::string_view call, const engine::AssetBundle& bundle, std::string_view path,
                   std::string_view type) {
  // Left empty for both spellings of any type, so that "" and "Object" share one key and warn once
  // between them.
  std::string typeText = AnyType(type) ? std::string() : std::string(type);
  if (!engine::FirstMiss("asset", bundle.name() + '\n' + std::string(path) + '\n' + typeText)) return;
  const auto& entries = bundle.container().entries();
  std::string asked = engine::Format("{0}: bundle '{1}' has no asset '{2}'", call, bundle.name(), path);
  if (!typeText.empty()) asked += " of type '" + typeText + "'";
  // The path is there, under another type: say which.
  for (const auto& e : entries)
    if (engine::AssetBundle::Matches(e.path, path)) {
      engine::Debug::LogWarning(engine::Format("{0}; it holds '{1}' as '{2}'", asked, e.path, e.type));
      return;
    }
  // Near paths, with or without their extension; assets of the wrong type are not offered.
  std::vector<std::string> forms;
  // Leads from each form back to the full path to suggest. The first entry keeps a shared form:
  // "a.png" and "a.txt" both shorten to "a", which then stands for whichever is listed first.
  std::map<std::string, std::string> pathOf;
  for (const auto& e : entries) {
    if (!AnyType(type) && e.type != type) continue;
    for (std::string form : {e.path, WithoutExtension(e.path)})
      if (pathOf.emplace(form, e.path).second) forms.push_back(form);
  }
  // Two forms can lead to one path, so duplicates are dropped and the limit of three is counted on
  // full paths, not on forms.
  std::vector<std::string> near;
  for (const auto& form : engine::NearestNames(path, forms, forms.size()))
    if (near.size() < 3 && std::find(near.begin(), near.end(), pathOf[form]) == near.end()) near.push_back(pathOf[form]);
  engine::Debug::LogWarning(Joined(asked, engine::DidYouMean(near)));
}

void WarnBundleMiss(std::string_view call, const AssetBundleGroup& group, std::string_view bundleName) {
  if (!engine::FirstMiss("bundle", group.manifestName() + '\n' + std::string(bundleName))) return;
  std::string asked = engine::Format("{0}: group '{1}' has no bundle '{2}'", call, group.manifestName(), bundleName);
  if (!group.manifest()) {
    engine::Debug::LogWarning(asked + "; its manifest has not been loaded yet (LoadManifest first)");
    return;
  }
  std::vector<std::string> names;
  for (const auto& loader : group.GetAllBundleLoaders()) names.push_back(loader->name());
  engine::Debug::LogWarning(Joined(asked, engine::DidYouMean(engine::NearestNames(bundleName, names))));
}
