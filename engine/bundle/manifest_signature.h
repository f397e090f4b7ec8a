// engine::ManifestSignature: the signature entry of a manifest bundle
// ("assetbundlemanifest.sig", a text asset):
//   {"group": "LuaPlugins", "sequence": 7, "signature": "<128 hex>"}
// The Ed25519 signature covers SignedMessage(group, sequence, manifest bytes): the group the
// manifest was packed for, a sequence number that rises with every pack of that group, and the
// manifest's exact bytes. So a manifest cannot be served for another group, and an older one can
// be told from a newer one before anything of it is parsed. Any thread; no shared state.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

struct ManifestSignature {
  static constexpr std::size_t kMaxBytes = 4096;

  std::string group;
  std::uint64_t sequence = 0;
  std::string signatureHex;

  // Signs `manifest` for `group` under `sequence`; fails with a HostError on a bad secret key.
  static ManifestSignature Sign(std::string_view secretKeyHex, std::string group, std::uint64_t sequence,
                                std::string_view manifest);
  // Reads the entry's text; fails with a HostError saying what is wrong (an entry of the older
  // form, a bare signature without group and sequence, included).
  static ManifestSignature Parse(std::string_view text);
  std::string Serialize() const;
  // Whether the signature holds for `manifest` under `publicKeyHex` with this group and sequence.
  bool Verifies(std::string_view publicKeyHex, std::string_view manifest) const;

  // What is signed: "ORBMANIFEST\x01", the group's length (u32, big-endian), the group, the
  // sequence (u64, big-endian), then the manifest bytes.
  static std::string SignedMessage(std::string_view group, std::uint64_t sequence, std::string_view manifest);
};

}  // namespace engine
