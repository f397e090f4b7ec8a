/*
 * Turns a folder of packed groups into the list of files, sizes and versions to announce.
 * ReadPackedGroups goes through the boot groups and hands each one present to ReadGroup, which
 * reads the manifest bundle, derives a version from its bytes, parses it and looks up the size of
 * each bundle it lists. The first problem throws, so a caller gets a complete list or none.
 */
#include "devserver/packed_groups.h"

#include <algorithm>

#include "engine/bundle/asset_bundle.h"
#include "engine/bundle/container.h"
#include "engine/bundle/hash128.h"
#include "engine/bundle/manifest.h"
#include "engine/error.h"

namespace devserver {
namespace fs = std::filesystem;
using engine::HostError;
namespace {

// Reads the first four hash bytes as a big-endian number and clears the top bit so that the int
// cannot be negative. Bytes 92 34 56 78 give 0x12345678; bytes 80 00 00 00 give 0 after the mask,
// which becomes 1.
int VersionOf(const std::string& manifestBytes) {
  auto hash = engine::ContentHash(manifestBytes);
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | hash.bytes[static_cast<std::size_t>(i)];
  v &= 0x7fffffffu;
  return v == 0 ? 1 : static_cast<int>(v);
}

std::string PackHint(const fs::path& folder, const std::string& group) {
  return "pack it with: orbhost pack SOURCE --manifest " + group + " -o " + (folder / group).string();
}

PackedGroup ReadGroup(const fs::path& folder, const std::string& name) {
  PackedGroup group;
  group.name = name;
  group.manifestPath = name + "/" + name;
  fs::path manifestFile = folder / name / name;
  if (!fs::is_regular_file(manifestFile))
    throw HostError("group folder " + (folder / name).string() + " has no manifest bundle '" + name + "'; " +
                    PackHint(folder, name));
  auto bytes = engine::ReadWholeFile(manifestFile.string());
  group.manifestSize = bytes->size();
  group.version = VersionOf(*bytes);

  std::shared_ptr<engine::AssetBundleManifest> manifest;
  // Parse errors and the missing asset below are both caught as HostError and thrown again with
  // the file name and the packing hint.
  try {
    auto container = engine::BundleContainer::Parse(bytes);
    const auto& entries = container.entries();
    auto entry = std::find_if(entries.begin(), entries.end(),
                              [](const auto& e) { return e.path == engine::AssetBundleManifest::kAssetPath; });
    if (entry == entries.end()) throw HostError("it holds no asset \"" + std::string(engine::AssetBundleManifest::kAssetPath) + "\"");
    manifest = engine::AssetBundleManifest::Parse(name, container.Read(*entry));
  } catch (const HostError& e) {
    throw HostError("manifest bundle " + manifestFile.string() + " cannot be read: " + e.what() + "; " + PackHint(folder, name));
  }

  for (const auto& listed : manifest->bundles()) {
    fs::path relative(listed.name);
    // A listed name must be a non-empty relative path without "." or ".." parts: "ui/main.hd"
    // passes, "../main.hd" and "/main.hd" do not.
    bool inside = !listed.name.empty() && relative.is_relative();
    for (const auto& part : relative) inside = inside && part != ".." && part != ".";
    if (!inside)
      throw HostError("manifest bundle " + manifestFile.string() + " lists '" + listed.name +
                      "', which is not a path inside its group folder; " + PackHint(folder, name));
    fs::path file = folder / name / relative;
    // With an error_code, file_size reports a missing file here instead of throwing, so the
    // message can name the bundle and the manifest.
    std::error_code ec;
    auto size = fs::file_size(file, ec);
    if (ec)
      throw HostError("bundle '" + listed.name + "' of the manifest " + manifestFile.string() + " is missing (" +
                      file.string() + "); " + PackHint(folder, name));
    group.bundles.push_back({listed.name, name + "/" + listed.name, size});
  }
  return group;
}

}  // namespace

std::vector<PackedGroup> ReadPackedGroups(const fs::path& folder) {
  if (!fs::is_directory(folder))
    throw HostError("content folder " + folder.string() +
                    " does not exist; give the folder that holds the groups orbhost pack wrote (Bundles/, LuaPlugins/)");
  std::vector<PackedGroup> groups;
  // An absent group is skipped, but one whose folder exists must be complete, or ReadGroup throws.
  for (const char* name : kBootGroups)
    if (fs::exists(folder / name)) groups.push_back(ReadGroup(folder, name));
  if (groups.empty())
    throw HostError("content folder " + folder.string() +
                    " holds no packed group: expected a folder Bundles/ or LuaPlugins/ from orbhost pack; " +
                    PackHint(folder, "Bundles"));
  return groups;
}

}  // namespace devserver
