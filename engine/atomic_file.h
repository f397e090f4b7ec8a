// engine::WriteFileAtomically: replaces a file's contents all at once — written to a new
// temporary file beside it (created exclusively, with `mode`), flushed to disk, renamed over the
// file, and the folder flushed — so a crash leaves either the old file or the new one, never a
// torn one. Fails with a HostError naming the path and the system's reason; the old file then
// stays. Any thread may call.
#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>

namespace engine {

void WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t mode = 0644);

}  // namespace engine
