// ManifestSequences: the highest signed-manifest sequence number the client has accepted per
// group, kept in the persistent data folder ("ManifestSequences.json", {"<group>": <sequence>})
// so that an older signed manifest is refused after a restart as well. The file is replaced
// atomically. A damaged or unreadable file counts as empty (error logged): deleting it would
// have the same effect, so refusing every manifest would only lock the client out. Main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class ManifestSequences {
 public:
  static constexpr std::size_t kMaxFileBytes = 1u << 20;

  static std::string path();
  // The highest sequence accepted for `group`, or none.
  static std::optional<std::uint64_t> Highest(const std::string& group);
  // Raises the group's sequence to `sequence` (a lower one changes nothing); fails with a
  // HostError when the file cannot be written.
  static void Record(const std::string& group, std::uint64_t sequence);
};
