#include "engine/bundle/bundle_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/application.h"
#include "engine/atomic_file.h"
#include "engine/debug.h"
#include "engine/error.h"
#include "engine/mutex.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

constexpr char kEntryMagic[8] = {'O', 'R', 'B', 'C', 'A', 'C', 'H', 'E'};
// The magic takes bytes 0 to 7, the checksum 8 to 23, and the bundle starts at 24. ReadEntry and
// Commit use these offsets as literals, so they must change together with this.
constexpr std::size_t kEntryHeader = 8 + 16;
std::atomic<int> gExpirationDelay{BundleCache::kDefaultExpirationDelay};

// Removes the temp files of writes that were killed or interrupted, once per cache folder and
// process, before that folder's first use: no write of this process can be under way there yet.
void SweepOnOpen(const std::string& root) {
  static engine::Mutex mutex;
  static std::set<std::string> swept ORB_GUARDED_BY(mutex);
  engine::MutexLock lock(mutex);
  if (!swept.insert(root).second) return;
  std::error_code ec;
  int removed = 0;
  for (fs::directory_iterator urls(root, ec), end; !ec && urls != end; urls.increment(ec)) {
    if (!urls->is_directory(ec)) continue;
    std::error_code inner;
    for (fs::directory_iterator files(urls->path(), inner); !inner && files != end; files.increment(inner))
      if (IsTempFileName(files->path().filename().string()) && fs::remove(files->path(), inner)) ++removed;
  }
  if (removed > 0) Debug::Log(Format("bundle cache: removed {0} unfinished download(s) left by an earlier run", removed));
}

}  // namespace

std::string CacheKey::ToString() const { return isHash ? "hash " + hash.ToString() : "version " + std::to_string(version); }

std::string BundleCache::folder() { return Application::persistentDataPath() + "/BundleCache"; }
int BundleCache::expirationDelay() { return gExpirationDelay.load(); }
void BundleCache::expirationDelay(int seconds) { gExpirationDelay.store(seconds); }

std::string BundleCache::EntryPath(std::string_view url, const CacheKey& key) {
  SweepOnOpen(folder());
  // The prefix keeps the two kinds of key apart: version 12 is stored as "v12", a hash as "h" and
  // its digits. Hashing the URL keeps its slashes from turning into folders.
  std::string name = key.isHash ? "h" + key.hash.ToString() : "v" + std::to_string(key.version);
  return folder() + "/" + ContentHash(url).ToString() + "/" + name;
}

// With a delay of 100, a file last used at second 1000 is still good at 1100 and expired at 1101.
// A file that cannot be examined counts as expired.
bool BundleCache::IsExpired(const std::string& entryPath) {
  struct stat st{};
  if (::stat(entryPath.c_str(), &st) != 0) return true;
  return st.st_mtime + static_cast<time_t>(expirationDelay()) < ::time(nullptr);
}

// Looks only at presence and age. The checksum is not verified and the file time is not renewed,
// so true does not promise that Read succeeds, and asking does not extend the entry's life.
bool BundleCache::IsCached(std::string_view url, const CacheKey& key) {
  std::string path = EntryPath(url, key);
  std::error_code ec;
  if (!fs::exists(path, ec)) return false;
  if (IsExpired(path)) {
    fs::remove(path, ec);
    return false;
  }
  return true;
}

std::shared_ptr<const std::string> BundleCache::Read(std::string_view url, const CacheKey& key) {
  return ReadEntry(EntryPath(url, key), url);
}

// Missing, expired and damaged entries all give null, so the caller has one case to handle: fetch
// again.
std::shared_ptr<const std::string> BundleCache::ReadEntry(const std::string& entryPath, std::string_view url) {
  std::error_code ec;
  if (!fs::exists(entryPath, ec)) return nullptr;
  if (IsExpired(entryPath)) {
    fs::remove(entryPath, ec);
    return nullptr;
  }
  // Header and body are read separately so the bundle bytes land in place, without a copy.
  char header[kEntryHeader];
  std::string body;
  bool readable = false;
  {
    std::ifstream in(entryPath, std::ios::binary);
    std::error_code sizeError;
    auto size = fs::file_size(entryPath, sizeError);
    // The size test must come before the subtraction below: for a 10-byte file, size - 24 would
    // wrap to a huge number.
    if (in && !sizeError && size >= kEntryHeader && in.read(header, kEntryHeader)) {
      body.resize(size - kEntryHeader);
      readable = static_cast<bool>(in.read(body.data(), static_cast<std::streamsize>(body.size())));
    }
  }
  bool intact = readable && std::memcmp(header, kEntryMagic, 8) == 0;
  if (intact) {
    Hash128 want;
    std::memcpy(want.bytes.data(), header + 8, 16);
    intact = Checksum({reinterpret_cast<const std::uint8_t*>(body.data()), body.size()}) == want;
  }
  if (!intact) {
    Debug::LogWarning(Format("cached copy of '{0}' is corrupt (checksum mismatch); dropped, fetching it again", url));
    fs::remove(entryPath, ec);
    return nullptr;
  }
  ::utimensat(AT_FDCWD, entryPath.c_str(), nullptr, 0);  // last use, for expiry
  return std::make_shared<const std::string>(std::move(body));
}

void BundleCache::Remove(std::string_view url, const CacheKey& key) {
  std::error_code ec;
  fs::remove(EntryPath(url, key), ec);
}

bool BundleCache::ClearCache() {
  std::error_code ec;
  fs::remove_all(folder(), ec);
  return !ec && !fs::exists(folder(), ec);
}

BundleCache::Writer::Writer(std::string entryPath) : path_(std::move(entryPath)) {
  std::error_code ec;
  fs::create_directories(fs::path(path_).parent_path(), ec);
  if (ec) throw HostError("cannot create cache folder for " + path_ + ": " + ec.message());
  temp_ = TempPathFor(path_);
  fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd_ < 0) throw HostError("cannot write the bundle cache (" + temp_ + "): " + std::strerror(errno));
  // The 16 bytes after the magic stay zero for now, since the checksum is known only after the
  // last Append; Commit fills them in.
  char header[kEntryHeader] = {};
  std::memcpy(header, kEntryMagic, 8);
  WriteRaw(header, sizeof header);  // the checksum covers the bundle bytes, not the header
}

BundleCache::Writer::~Writer() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_) ::unlink(temp_.c_str());
}

void BundleCache::Writer::Append(const void* data, std::size_t size) {
  checksum_.Update(std::span(static_cast<const std::uint8_t*>(data), size));
  WriteRaw(data, size);
}

void BundleCache::Writer::WriteRaw(const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  // A write may take fewer bytes than asked: if 60 of 100 go out, the next round writes the other
  // 40. A call interrupted by a signal is simply repeated.
  while (size > 0) {
    ssize_t n = ::write(fd_, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw HostError("cannot write the bundle cache (" + temp_ + "): " + std::strerror(errno));
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
}

// The order matters: the checksum is put in place, the file synced, and only then renamed.
// Renaming first could leave the final name on incomplete contents after a power loss.
void BundleCache::Writer::Commit() {
  Hash128 sum = checksum_.Final();
  if (::pwrite(fd_, sum.bytes.data(), 16, 8) != 16 || ::fsync(fd_) != 0)
    throw HostError("cannot write the bundle cache (" + temp_ + "): " + std::strerror(errno));
  ::close(fd_);
  // Cleared before the rename, so that if the rename throws, the destructor does not close a
  // descriptor number that may already belong to another file.
  fd_ = -1;
  if (::rename(temp_.c_str(), path_.c_str()) != 0)
    throw HostError("cannot move " + temp_ + " into the bundle cache: " + std::strerror(errno));
  committed_ = true;
  SyncFolder(fs::path(path_).parent_path().string());
}

}  // namespace engine
