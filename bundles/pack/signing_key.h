// The signing side of `orbhost pack`: key pairs made by --keygen, the secret key read for --sign,
// and the manifest sequence numbers kept beside the key ("<key>.sequences",
// {"<group>": <last sequence packed>}), so that each pack of a group signs a higher one.
// Any thread (no engine state).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bundles/pack/written.h"

namespace pack {

// Writes a new key pair: `secretPath` (created owner-only, 0600, in one exclusive open that
// never follows a link) and `secretPath` + ".pub". Never overwrites anything.
std::vector<Written> KeyGen(const std::string& secretPath);

// The secret key (hex) in `path`; fails with a HostError unless it holds a whole Ed25519 secret key.
std::string ReadSecretKey(const std::string& path);

// The sequences beside a key.
class Sequences {
 public:
  explicit Sequences(const std::string& keyPath);
  const std::string& path() const { return path_; }
  // The last sequence packed for `group` (0: none yet).
  std::uint64_t Last(const std::string& group) const;
  // The sequence the next pack of `group` signs: `requested` when given (it must be above the
  // last one), else one above the last. Fails with a HostError saying which to give.
  std::uint64_t Next(const std::string& group, std::optional<std::uint64_t> requested) const;
  // Records `sequence` as the last of `group` (atomically); fails with a HostError.
  void Store(const std::string& group, std::uint64_t sequence);

 private:
  std::string path_;
  std::map<std::string, std::uint64_t> last_;
};

}  // namespace pack
