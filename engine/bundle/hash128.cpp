/*
 * Computes 128-bit digests with two libraries, BLAKE2b from libsodium and XXH3 from xxHash, and
 * returns both as Hash128. The one-shot content hash runs through the incremental hasher, so a
 * buffer hashed whole and the same bytes fed in pieces give equal digests. Both hashers keep the
 * library's state behind types that hide it from the header, so each method casts it back. The hex
 * helpers carry the raw bytes as text.
 */
#include "engine/bundle/hash128.h"

#include <sodium.h>
#include <xxhash.h>

#include <cstring>
#include <stdexcept>

namespace engine {
namespace {

// The static runs sodium_init once even when threads race, and it remembers a failure, so later
// calls throw as well.
void InitSodium() {
  static const bool ok = sodium_init() >= 0;
  if (!ok) throw std::runtime_error("libsodium failed to initialise");
}

// The canonical form is big-endian, so a digest has the same bytes and hex text on every machine.
// Copying the two native 64-bit halves would tie it to the byte order.
Hash128 FromXxh(XXH128_hash_t h) {
  XXH128_canonical_t canonical;
  XXH128_canonicalFromHash(&canonical, h);
  Hash128 out;
  std::memcpy(out.bytes.data(), canonical.digest, 16);
  return out;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// The header reserves plain bytes for libsodium's state. If that state outgrew them, init would
// write past the array, so the build stops here instead.
static_assert(sizeof(crypto_generichash_state) <= 384, "ContentHasher state too small");

bool Hash128::isValid() const {
  for (auto b : bytes)
    if (b != 0) return true;
  return false;
}

std::string Hash128::ToString() const { return ToHex(bytes); }

std::optional<Hash128> Hash128::Parse(std::string_view text) {
  // FromHex takes any even length, so this test is what guarantees the 16 bytes copied below.
  if (text.size() != 32) return std::nullopt;
  auto raw = FromHex(text);
  if (!raw) return std::nullopt;
  Hash128 out;
  std::memcpy(out.bytes.data(), raw->data(), 16);
  return out;
}

Hash128 ContentHash(std::span<const std::uint8_t> data) {
  ContentHasher h;
  h.Update(data);
  return h.Final();
}

Hash128 ContentHash(std::string_view data) {
  return ContentHash(std::span(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()));
}

Hash128 Checksum(std::span<const std::uint8_t> data) { return FromXxh(XXH3_128bits(data.data(), data.size())); }

ContentHasher::ContentHasher() {
  InitSodium();
  // No key, 16 bytes of output. BLAKE2b mixes the output length into its state, so this length
  // must match the one in Final, and the digest is not a prefix of a longer one.
  crypto_generichash_init(reinterpret_cast<crypto_generichash_state*>(state_), nullptr, 0, 16);
}

void ContentHasher::Update(std::span<const std::uint8_t> data) {
  crypto_generichash_update(reinterpret_cast<crypto_generichash_state*>(state_), data.data(), data.size());
}

Hash128 ContentHasher::Final() {
  Hash128 out;
  // Finalising uses up the state: call it once, after the last Update.
  crypto_generichash_final(reinterpret_cast<crypto_generichash_state*>(state_), out.bytes.data(), 16);
  return out;
}

ChecksumHasher::ChecksumHasher() : state_(XXH3_createState()) {
  // Throwing here means the other methods can rely on a non-null state.
  if (!state_) throw std::bad_alloc();
  XXH3_128bits_reset(static_cast<XXH3_state_t*>(state_));
}

ChecksumHasher::~ChecksumHasher() { XXH3_freeState(static_cast<XXH3_state_t*>(state_)); }

void ChecksumHasher::Update(std::span<const std::uint8_t> data) {
  XXH3_128bits_update(static_cast<XXH3_state_t*>(state_), data.data(), data.size());
}

// Taking the digest leaves the state unchanged, so more data may follow and Final may be called
// again.
Hash128 ChecksumHasher::Final() const { return FromXxh(XXH3_128bits_digest(static_cast<XXH3_state_t*>(state_))); }

std::string ToHex(std::span<const std::uint8_t> data) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(data.size() * 2, '0');
  for (std::size_t i = 0; i < data.size(); ++i) {
    // The high four bits come first: byte 0xa7 gives 'a' (10), then '7'.
    out[2 * i] = kDigits[data[i] >> 4];
    out[2 * i + 1] = kDigits[data[i] & 15];
  }
  return out;
}

std::optional<std::string> FromHex(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  std::string out(text.size() / 2, '\0');
  for (std::size_t i = 0; i < out.size(); ++i) {
    int hi = HexValue(text[2 * i]), lo = HexValue(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out[i] = static_cast<char>(hi * 16 + lo);
  }
  return out;
}

}  // namespace engine
