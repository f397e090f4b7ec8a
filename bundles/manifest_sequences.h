// ManifestSequences: the highest signed-manifest sequence number the client has accepted per
// group, kept in the persistent data folder ("ManifestSequences.json", {"<group>": <sequence>},
// owner-only) so that an older signed manifest is refused after a restart as well. The file is
// replaced atomically, and before each change the last good copy is kept beside it
// ("ManifestSequences.json.previous"). A damaged file is reported (an error naming it and why),
// kept as "ManifestSequences.json.damaged" and replaced by the previous copy; only when no good
// copy is left do the sequences start again from what is accepted next, and the error says so
// (refusing every manifest would only lock the client out). Main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class ManifestSequences {
 public:
  static constexpr std::size_t kMaxFileBytes = 1u << 20;

  static std::string path();
  // The copy kept from before the latest change.
  static std::string previousPath();
  // The highest sequence accepted for `group`, or none.
  static std::optional<std::uint64_t> Highest(const std::string& group);
  // Raises the group's sequence to `sequence` (a lower one changes nothing); fails with a
  // HostError when the file cannot be written.
  static void Record(const std::string& group, std::uint64_t sequence);
};
