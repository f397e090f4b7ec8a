// engine::BundleCache: the engine's store of fetched bundles, in the persistent data folder
// under "BundleCache/". An entry is the bundle of one URL under one cache key (a version or a
// content hash): BundleCache/<hash of the URL>/<v<version> | h<hash>>. Each entry file starts
// with "ORBCACHE" and the XXH3-128 checksum of the bundle bytes that follow; every read checks
// it, so a copy corrupted on disk is dropped (and fetched again by the caller). Entries enter
// atomically (temp file, fsync, rename): a killed write never replaces a good copy, and the
// temp files such writes leave are swept when the cache folder is first used in a process
// (EntryPath, which every operation goes through). An entry not used for expirationDelay
// seconds (last use = file time) is expired and removed.
// Main thread for the queries; Read and the writer may run on a fetch's worker thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/bundle/hash128.h"

namespace engine {

struct CacheKey {
  bool isHash = false;
  Hash128 hash;
  std::int64_t version = 0;

  static CacheKey Version(std::int64_t v) { return {false, {}, v}; }
  static CacheKey Hash(const Hash128& h) { return {true, h, 0}; }
  std::string ToString() const;  // "version 3" or "hash <hex>"
};

class BundleCache {
 public:
  static constexpr int kDefaultExpirationDelay = 150 * 24 * 3600;

  static std::string folder();
  static int expirationDelay();
  static void expirationDelay(int seconds);

  // Whether an unexpired entry exists (expired ones are removed here).
  static bool IsCached(std::string_view url, const CacheKey& key);
  // The entry's bundle bytes when present, unexpired and intact; a corrupt entry is removed
  // (warning logged). Marks the entry used.
  static std::shared_ptr<const std::string> Read(std::string_view url, const CacheKey& key);
  // Removes one entry (no error when absent).
  static void Remove(std::string_view url, const CacheKey& key);
  // Removes every entry; true when the folder is gone (or never existed).
  static bool ClearCache();
  static std::string EntryPath(std::string_view url, const CacheKey& key);
  // Read for an entry path found on the main thread; safe on any thread.
  static std::shared_ptr<const std::string> ReadEntry(const std::string& entryPath, std::string_view url);
  static bool IsExpired(const std::string& entryPath);

  // Writes one entry: Begin makes a temp file beside the entry, Append adds bytes, Commit
  // syncs and renames it into place; destroying an uncommitted writer removes the temp file.
  class Writer {
   public:
    explicit Writer(std::string entryPath);
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    void Append(const void* data, std::size_t size);  // fails with a HostError on a write error
    void Commit();

   private:
    void WriteRaw(const void* data, std::size_t size);
    std::string path_;
    std::string temp_;
    int fd_ = -1;
    ChecksumHasher checksum_;
    bool committed_ = false;
  };
};

}  // namespace engine
