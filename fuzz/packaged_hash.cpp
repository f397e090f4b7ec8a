// Feeds arbitrary text to the reader of the packaged-hash table (Build/assetsHash).
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "bundles/asset_bundle_local_hash.h"
#include "engine/error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::map<std::string, std::string> table;
  try {
    AssetBundleLocalHash::ParseTable(std::string_view(reinterpret_cast<const char*>(data), size), table);
  } catch (const engine::HostError&) {
  }
  return 0;
}
