// The bundle container file: one file holding a bundle's assets.
//   header  magic "ORBBNDL\0", format version (u16), reserved (u16), entry count (u32),
//           table size in bytes (u32), data size in bytes (u64)
//   table   per entry: path length (u16), path, type length (u8), type name, compression (u8:
//           0 stored, 1 zstd), offset in the data (u64), stored size (u64), raw size (u64)
//   data    the stored bytes of every entry
// Integers are big-endian. The file is exactly header + table + data long. Parsing checks
// every offset and size (a file from the network is outside input): a malformed file fails
// with a BundleFormatError saying what is wrong and never reads out of bounds. Entries may not
// overlap; each raw size is capped at kMaxAssetBytes and their sum at kMaxBundleRawBytes; a
// compressed entry must be one zstd frame whose own content size equals the declared raw size,
// a size its stored bytes could actually produce. So nothing is allocated for a size the data
// cannot back, and a small file cannot stand for many large assets. Any thread; no shared state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/error.h"

namespace engine {

class BundleFormatError : public HostError {
 public:
  using HostError::HostError;
};

enum class BundleCompression : std::uint8_t { Stored = 0, Zstd = 1 };

struct BundleEntry {
  std::string path;
  std::string type;
  BundleCompression compression = BundleCompression::Stored;
  std::uint64_t offset = 0;
  std::uint64_t storedSize = 0;
  std::uint64_t rawSize = 0;
};

class BundleContainer {
 public:
  static constexpr std::uint16_t kFormatVersion = 1;
  static constexpr std::uint64_t kMaxAssetBytes = 512ull << 20;
  static constexpr std::uint64_t kMaxBundleRawBytes = 1ull << 30;
  // The largest bundle file read from disk: the data (at most about the raw total) and a table.
  static constexpr std::uint64_t kMaxFileBytes = kMaxBundleRawBytes + (64ull << 20);
  static constexpr std::uint32_t kMaxEntries = 1u << 20;
  static constexpr std::size_t kHeaderSize = 28;

  // Reads the header and table of `file` (kept, shared); fails with a BundleFormatError.
  static BundleContainer Parse(std::shared_ptr<const std::string> file);

  const std::vector<BundleEntry>& entries() const { return entries_; }
  // The raw bytes of one entry; fails with a BundleFormatError on bad compressed data.
  std::string Read(const BundleEntry& entry) const;
  const std::string& file() const { return *file_; }
  // The file of `entries` over `data`, written as given: nothing is checked here (Parse checks).
  static std::string Serialize(const std::vector<BundleEntry>& entries, std::string_view data);

 private:
  std::shared_ptr<const std::string> file_;
  std::size_t dataStart_ = 0;
  std::vector<BundleEntry> entries_;
};

// Builds a container. Add in the order the table should list; paths must be unique.
class BundleWriter {
 public:
  // `zstdLevel` 0 stores the bytes as they are.
  explicit BundleWriter(int zstdLevel = 19) : level_(zstdLevel) {}
  void Add(std::string path, std::string type, std::string_view bytes);
  std::string Finish() const;

 private:
  int level_;
  std::vector<BundleEntry> entries_;
  std::string data_;
  std::uint64_t rawTotal_ = 0;
};

}  // namespace engine
