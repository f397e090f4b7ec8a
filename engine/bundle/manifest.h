// engine::AssetBundleManifest: the asset of a group's manifest bundle (asset path
// "assetbundlemanifest"): the full names of the group's bundles in order, with each bundle's
// content hash and size. Stored as JSON:
//   {"bundles": [{"name": "ui/main", "hash": "<32 hex>", "size": 1234}, ...]}
// The manifest bundle may also hold "assetbundlemanifest.sig", its signature
// (manifest_signature.h). Parsing is bounded: at most kMaxBytes of text, nesting at most
// kMaxDepth deep, and every bundle name a plain relative path (IsPlainBundleName), so a name
// can never reach outside the folder it is looked up in. Main thread only once loaded.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets.h"
#include "engine/bundle/hash128.h"

namespace engine {

class AssetBundleManifest final : public Asset {
 public:
  static constexpr const char* kAssetPath = "assetbundlemanifest";
  static constexpr const char* kSignaturePath = "assetbundlemanifest.sig";
  static constexpr const char* kTypeName = "AssetBundleManifest";
  static constexpr std::size_t kMaxBytes = 4u << 20;
  static constexpr int kMaxDepth = 8;

  struct Bundle {
    std::string name;
    Hash128 hash;
    std::uint64_t size = 0;
  };

  AssetBundleManifest(std::string name, std::vector<Bundle> bundles);
  // Fails with a HostError naming `name` and what is wrong.
  static std::shared_ptr<AssetBundleManifest> Parse(std::string name, std::string text);
  // The JSON text of `bundles`.
  static std::string Serialize(const std::vector<Bundle>& bundles);

  std::string_view typeName() const override { return kTypeName; }
  std::vector<std::string> GetAllAssetBundles() const;
  // The hash of `bundleName`; all zero when the manifest does not list it.
  Hash128 GetAssetBundleHash(std::string_view bundleName) const;
  const std::vector<Bundle>& bundles() const { return bundles_; }

 private:
  std::vector<Bundle> bundles_;
};

// Whether `name` may name a bundle: a relative path of plain names separated by "/" (no empty,
// "." or ".." part, no backslash or control character, at most 1024 bytes), so that it stays
// inside whatever folder it is joined to.
bool IsPlainBundleName(std::string_view name);
// `name` in double quotes for messages, with control characters escaped ("ui\u0000x").
std::string QuotedBundleName(std::string_view name);

}  // namespace engine
