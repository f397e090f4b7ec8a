// devserver::ReadPackedGroups: what the account server announces, read from a folder of packed
// bundle groups. Each group is one sub-folder named after the group holding what
// `orbhost pack --manifest NAME -o DIR/NAME` writes: the manifest bundle DIR/NAME/NAME and the
// group's bundles at their names beside it. The groups the client boots with are "Bundles" and
// "LuaPlugins"; a folder may hold either or both.
//
// The manifest bundle is read with the engine's own container and manifest readers, so the
// bundle list (in the manifest's order) is the one the client will see. Sizes are the sizes of
// the files served. Call on the main thread (the manifest reader makes an engine object).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace devserver {

struct PackedBundle {
  std::string name;  // the full name the manifest lists
  std::string path;  // the served path, relative to the folder ("Bundles/ui/main.hd")
  std::uint64_t size = 0;
};

struct PackedGroup {
  std::string name;          // "Bundles" or "LuaPlugins"
  std::string manifestPath;  // the served path of the manifest bundle ("Bundles/Bundles")
  std::uint64_t manifestSize = 0;
  // The cache version the client keys the manifest bundle by: taken from the manifest bundle's
  // content hash, so a new pack gives a new version and the same pack the same one (>= 1).
  int version = 1;
  std::vector<PackedBundle> bundles;
};

// The boot's two groups, in boot order.
inline constexpr const char* kBootGroups[] = {"Bundles", "LuaPlugins"};

// The boot groups present under `folder`, in boot order. Fails with an engine::HostError naming
// the file and what to do: the folder holds neither group, a group folder lacks its manifest
// bundle, a manifest does not parse, or a bundle it lists is not there.
std::vector<PackedGroup> ReadPackedGroups(const std::filesystem::path& folder);

}  // namespace devserver
