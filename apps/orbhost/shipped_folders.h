// Where the binary finds the folders it ships with (the built-in resources, the demo's content,
// the starter): beside itself, decided at run time from its own path, never by a path fixed when
// it was built. Installed, they sit in <prefix>/share/orbhost/<name> beside <prefix>/bin/orbhost;
// in a build tree, content/<name> of the checkout the build folder is in.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/error.h"

namespace orbhost {

// A shipped folder that is not where the binary looks: a runtime failure (exit 1).
class InstallationError : public engine::HostError {
 public:
  using engine::HostError::HostError;
};

// The places looked in for the folder `name` of an executable at `executable`, in order:
// <executable's folder>/../share/orbhost/<name>, then <folder>/<checkout path> for the
// executable's folder and each of the four above it (build/<flavour>/apps/orbhost in a checkout),
// where the checkout path is content/<name>, or docs/lua for "lua" (the Lua annotation files).
std::vector<std::filesystem::path> ShippedFolderPlaces(const std::filesystem::path& executable, std::string_view name);

// The first of ShippedFolderPlaces that is a folder. Fails with an InstallationError that names
// what was looked for, every place looked, and `instead` (how to name the folder instead, e.g.
// "--resources DIR"; may be empty).
std::filesystem::path FindShippedFolder(const std::filesystem::path& executable, std::string_view name,
                                        std::string_view what, std::string_view instead);

// FindShippedFolder for this process's own executable (/proc/self/exe).
std::filesystem::path ShippedFolder(std::string_view name, std::string_view what, std::string_view instead);

}  // namespace orbhost
