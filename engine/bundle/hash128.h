// engine::Hash128 and the two hashes of bundles. ContentHash is BLAKE2b with a 128-bit output:
// the identity of a bundle file (manifests, Build/assetsHash, hash-mode cache keys). Checksum
// is XXH3-128: the fast integrity check of a copy already in the cache. Text form: 32
// lower-case hex digits. Pure functions; any thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

struct Hash128 {
  std::array<std::uint8_t, 16> bytes{};

  bool isValid() const;  // not all zero
  std::string ToString() const;
  // 32 hex digits (either case); none for anything else.
  static std::optional<Hash128> Parse(std::string_view text);
  friend bool operator==(const Hash128&, const Hash128&) = default;
};

Hash128 ContentHash(std::span<const std::uint8_t> data);
Hash128 ContentHash(std::string_view data);
Hash128 Checksum(std::span<const std::uint8_t> data);

// Incremental forms, for data that arrives in pieces (downloads).
class ContentHasher {
 public:
  ContentHasher();
  void Update(std::span<const std::uint8_t> data);
  Hash128 Final();

 private:
  alignas(64) unsigned char state_[384];
};

class ChecksumHasher {
 public:
  ChecksumHasher();
  ~ChecksumHasher();
  ChecksumHasher(const ChecksumHasher&) = delete;
  ChecksumHasher& operator=(const ChecksumHasher&) = delete;
  void Update(std::span<const std::uint8_t> data);
  Hash128 Final() const;

 private:
  void* state_;
};

// Lower-case hex of any bytes, and its inverse (none on odd length or a non-hex digit).
std::string ToHex(std::span<const std::uint8_t> data);
std::optional<std::string> FromHex(std::string_view text);

}  // namespace engine
