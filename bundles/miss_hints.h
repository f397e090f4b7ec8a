// Warnings for lookups from scripts that find nothing: an asset a bundle does not hold, a bundle
// a group has no loader for. Each names what was asked and the nearest names that exist, and is
// written once per process for the same question, so a lookup repeated every frame warns once.
// The lookups' own results do not change (none stays none). Main thread only.
#pragma once

#include <string_view>

#include "engine/bundle/asset_bundle.h"

class AssetBundleGroup;

// `call` names the operation in the text ("LoadAsset"); `type` "" or "Object" means any type.
void WarnAssetMiss(std::string_view call, const engine::AssetBundle& bundle, std::string_view path,
                   std::string_view type);
void WarnBundleMiss(std::string_view call, const AssetBundleGroup& group, std::string_view bundleName);
