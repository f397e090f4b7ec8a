// Bundle containers written by hand, for what BundleWriter never makes: overlapping or
// duplicate entries, and zstd frames that claim more than they hold.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/bundle/container.h"

namespace bundles_test {

struct CraftedEntry {
  std::string path;
  std::uint64_t offset = 0;
  std::uint64_t storedSize = 0;
  std::uint64_t rawSize = 0;
  engine::BundleCompression compression = engine::BundleCompression::Zstd;
  std::string type = "TextAsset";
};

inline void PutBigEndian(std::string& out, std::uint64_t v, int width) {
  for (int i = width - 1; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// A container of `entries` (as given, unchecked) over `data`.
inline std::string CraftContainer(const std::vector<CraftedEntry>& entries, const std::string& data) {
  std::string table;
  for (const auto& e : entries) {
    PutBigEndian(table, e.path.size(), 2);
    table += e.path;
    PutBigEndian(table, e.type.size(), 1);
    table += e.type;
    PutBigEndian(table, static_cast<std::uint8_t>(e.compression), 1);
    PutBigEndian(table, e.offset, 8);
    PutBigEndian(table, e.storedSize, 8);
    PutBigEndian(table, e.rawSize, 8);
  }
  std::string out("ORBBNDL\0", 8);
  PutBigEndian(out, engine::BundleContainer::kFormatVersion, 2);
  PutBigEndian(out, 0, 2);
  PutBigEndian(out, entries.size(), 4);
  PutBigEndian(out, table.size(), 4);
  PutBigEndian(out, data.size(), 8);
  return out + table + data;
}

// A zstd frame whose header declares `declared` content bytes and whose blocks (each repeating
// one byte, 128 KiB at most) produce `produced` bytes of 'x': about 4 bytes per 128 KiB.
inline std::string RleFrame(std::uint64_t declared, std::uint64_t produced) {
  std::string f("\x28\xb5\x2f\xfd", 4);  // magic, little-endian
  f.push_back(static_cast<char>(0xe0));   // 8-byte content size, single segment, no checksum
  for (int i = 0; i < 8; ++i) f.push_back(static_cast<char>((declared >> (8 * i)) & 0xff));
  const std::uint64_t maxBlock = std::min<std::uint64_t>(128 * 1024, declared);
  do {
    std::uint64_t n = std::min(maxBlock, produced);
    produced -= n;
    std::uint32_t header = static_cast<std::uint32_t>(n << 3) | (1u << 1) | (produced == 0 ? 1u : 0u);
    for (int i = 0; i < 3; ++i) f.push_back(static_cast<char>((header >> (8 * i)) & 0xff));
    f.push_back('x');
  } while (produced > 0);
  return f;
}

}  // namespace bundles_test
