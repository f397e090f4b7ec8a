// Files replaced whole or not at all: written to a temp file beside the target
// ("<path>.tmp-<random>"), synced, then renamed over it, so a crash leaves the old file or the
// new one, and at worst a temp file that IsTempFileName recognises for a later sweep. Any thread.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// A fresh temp file name beside `path`.
std::string TempPathFor(const std::string& path);
// Whether a file name is one TempPathFor makes.
bool IsTempFileName(std::string_view fileName);
// Writes `bytes` to `path` (creating its folder) with permissions `mode`; fails with a
// HostError saying what could not be written, and then leaves `path` as it was.
void WriteFileAtomically(const std::string& path, std::string_view bytes, unsigned mode = 0644);
// Makes `path` and any missing folders above it, each new one owner-only (0700), so files kept
// there are not readable by other local users whatever the umask; fails with a HostError naming
// the folder. Folders that exist keep their permissions.
void MakePrivateFolders(const std::string& path);
// Makes a rename inside `folder` durable (best effort).
void SyncFolder(const std::string& folder);

}  // namespace engine
