// What `orbhost new DIR` writes: the starter content (shipped with the binary: a text and a
// sound bundle, the game's own scene and build settings, one plugin that shows a first screen,
// logs on to the session server and finishes the boot once answered, a README of the layout),
// which `orbhost demo --content DIR` runs as it stands, and a .luarc.json that points the Lua
// language server at the host's annotation files, so scripts complete and type-check in an
// editor. Main thread only.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orbhost {

// Writes the starter into `dir`, which must not exist or be an empty folder; the files are written
// into a folder beside it first and then moved into place, so a failure leaves nothing half
// written (an existing empty folder stays the same folder). An empty `starter` (or `annotations`,
// the folder of Lua annotation files) is the one shipped with the binary (an InstallationError
// when it is not found). Returns
// the files written, relative to `dir`. Fails with a HostError saying why and what to do.
std::vector<std::filesystem::path> WriteNewContent(const std::filesystem::path& dir,
                                                   const std::filesystem::path& starter = {},
                                                   const std::filesystem::path& annotations = {});

}  // namespace orbhost
