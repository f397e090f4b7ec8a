#include "engine/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include <sys/stat.h>

#include "engine/error.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kTempMark = ".tmp-";

}  // namespace

std::string TempPathFor(const std::string& path) {
  std::random_device rd;
  char suffix[17];
  std::snprintf(suffix, sizeof suffix, "%08x%08x", rd(), rd());
  return path + std::string(kTempMark) + suffix;
}

bool IsTempFileName(std::string_view fileName) { return fileName.find(kTempMark) != std::string_view::npos; }

void WriteFileAtomically(const std::string& path, std::string_view bytes, unsigned mode) {
  std::error_code ec;
  fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);
  if (ec) throw HostError("cannot create the folder of " + path + ": " + ec.message());
  std::string temp = TempPathFor(path);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
  if (fd < 0) throw HostError("cannot write " + path + ": " + std::strerror(errno));
  auto fail = [&](const char* step) {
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
  SyncFolder(parent.empty() ? "." : parent.string());
}

void MakePrivateFolders(const std::string& path) {
  std::error_code ec;
  fs::path target = fs::path(path).lexically_normal();
  std::vector<fs::path> missing;  // deepest first
  for (fs::path p = target; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
    missing.push_back(p);
    if (p == p.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (it->filename().empty()) continue;  // a trailing '/'
    if (::mkdir(it->c_str(), 0700) == 0) {
      ::chmod(it->c_str(), 0700);  // whatever the umask took off
    } else if (errno != EEXIST) {
      throw HostError("cannot create folder '" + it->string() + "': " + std::strerror(errno));
    }
  }
  if (!fs::is_directory(target, ec))
    throw HostError("cannot create folder '" + path + "': " + (ec ? ec.message() : "a file of that name is in the way"));
}

void SyncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace engine
