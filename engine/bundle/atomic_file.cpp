/*
 * Replaces a file by writing a marked temporary file beside it, syncing and closing that, and
 * renaming it over the target. The temporary file shares the target's folder, so the rename stays
 * within one file system. Each failing step after its creation removes it before throwing, and the
 * mark lets IsTempFileName recognise one left by a crash.
 */
#include "engine/bundle/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "engine/error.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kTempMark = ".tmp-";

}  // namespace

std::string TempPathFor(const std::string& path) {
  std::random_device rd;
  // Two 32-bit values as 8 hex digits each, plus the terminating zero.
  char suffix[17];
  std::snprintf(suffix, sizeof suffix, "%08x%08x", rd(), rd());
  return path + std::string(kTempMark) + suffix;
}

bool IsTempFileName(std::string_view fileName) { return fileName.find(kTempMark) != std::string_view::npos; }

void WriteFileAtomically(const std::string& path, std::string_view bytes, unsigned mode) {
  std::error_code ec;
  fs::path parent = fs::path(path).parent_path();
  // Folders that already exist are no error; ec is set only on a real failure.
  if (!parent.empty()) fs::create_directories(parent, ec);
  if (ec) throw HostError("cannot create the folder of " + path + ": " + ec.message());
  std::string temp = TempPathFor(path);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
  if (fd < 0) throw HostError("cannot write " + path + ": " + std::strerror(errno));
  auto fail = [&](const char* step) {
    // Kept first, because close and unlink may overwrite errno. The lambda returns the error and
    // the caller throws it.
    int err = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    return HostError(std::string("cannot write ") + path + " (" + step + "): " + std::strerror(err));
  };
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw fail("write");
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) throw fail("sync");
  // Handled apart from fail, which would close the descriptor a second time.
  if (::close(fd) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    throw HostError("cannot write " + path + " (close): " + std::strerror(err));
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    throw HostError("cannot move " + temp + " to " + path + ": " + std::strerror(err));
  }
  // Makes the rename itself durable. SyncFolder reports no failure, as the new contents are
  // already in place.
  SyncFolder(parent.empty() ? "." : parent.string());
}

void SyncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace engine
