// Pieces of bundle containers written by hand (put together with BundleContainer::Serialize),
// for what BundleWriter never makes: overlapping or duplicate entries, and zstd frames that
// claim more than they hold.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/bundle/container.h"

namespace bundles_test {

// An entry as the table lists it; zstd-compressed unless said otherwise.
inline engine::BundleEntry Crafted(std::string path, std::uint64_t offset, std::uint64_t storedSize, std::uint64_t rawSize,
                                   engine::BundleCompression compression = engine::BundleCompression::Zstd,
                                   std::string type = "TextAsset") {
  return {std::move(path), std::move(type), compression, offset, storedSize, rawSize};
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
