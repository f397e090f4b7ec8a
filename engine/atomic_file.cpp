/*
 * Writes the bytes to an exclusively created temporary file, syncs it and only then renames it
 * over the target, so a failure before the rename leaves the target as it was.
 */
#include "engine/atomic_file.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/error.h"

namespace engine {

void WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t mode) {
  if (sodium_init() < 0) throw HostError("cannot write '" + path + "': libsodium failed to initialise");
  std::string temp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(randombytes_random());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) throw HostError("cannot write '" + path + "': " + std::strerror(errno));
  const char* data = bytes.data();
  size_t left = bytes.size();
  bool ok = true;
  while (ok && left > 0) {
    // A write may take fewer bytes than asked, so data and left move on by n; one interrupted by a
    // signal is tried again.
    ssize_t n = ::write(fd, data, left);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) {
      data += n;
      left -= static_cast<size_t>(n);
    }
  }
  ok = ok && ::fsync(fd) == 0;
  // Saved before close, which may change errno, so the error thrown below gives the first cause.
  int error = errno;
  ::close(fd);
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    throw HostError("cannot write '" + path + "': " + std::strerror(error));
  }
  std::string folder = std::filesystem::path(path).parent_path().string();
  // A bare file name has an empty parent path, which means the current folder.
  int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace engine
