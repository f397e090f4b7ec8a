/*
 * Words a byte count for messages: 1048576 becomes "1 MiB", while 1572864 stays "1572864 bytes"
 * because nothing is rounded.
 */
#include "engine/web/transfer_policy.h"

namespace engine::web {

std::string DescribeBytes(std::uint64_t bytes) {
  constexpr std::uint64_t kMiB = 1ull << 20;
  if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

}  // namespace engine::web
