// What `orbhost new DIR` writes: the starter content (shipped with the binary: one text
// bundle, one plugin that logs on to the session server and finishes the boot once answered, a
// README of the layout), which `orbhost demo --content DIR` runs as it stands. Main thread only.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orbhost {

// Writes the starter into `dir`, which must not exist or be an empty folder; the files are written
// into a folder beside it first and then moved into place, so a failure leaves nothing half
// written (an existing empty folder stays the same folder). An empty `starter` is the one shipped
// with the binary (an InstallationError when it is not found). Returns
// the files written, relative to `dir`. Fails with a HostError saying why and what to do.
std::vector<std::filesystem::path> WriteNewContent(const std::filesystem::path& dir,
                                                   const std::filesystem::path& starter = {});

}  // namespace orbhost
