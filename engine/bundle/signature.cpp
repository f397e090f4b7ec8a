/*
 * Makes, uses and checks Ed25519 keys and signatures through libsodium, with hex text at the
 * boundary. The public functions initialise the library first. Those taking hex then decode it and
 * check the byte count, because libsodium receives bare pointers and reads fixed sizes from them.
 * Malformed text makes signing throw, while the checking functions answer false or none.
 */
#include "engine/bundle/signature.h"

#include <sodium.h>

#include <span>

#include "engine/bundle/hash128.h"
#include "engine/error.h"

namespace engine {
namespace {

void InitSodium() {
  // sodium_init returns 1 when it has already run, so only a negative result is a failure and
  // repeated calls are fine.
  if (sodium_init() < 0) throw HostError("libsodium failed to initialise");
}

// The span borrows the string's memory, so the string must outlive it.
std::span<const std::uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

}  // namespace

SigningKeys GenerateSigningKeys() {
  InitSodium();
  unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
  crypto_sign_keypair(pk, sk);
  SigningKeys keys{ToHex({pk, sizeof pk}), ToHex({sk, sizeof sk})};
  // A plain memset on an array about to go out of scope may be optimised away; sodium_memzero is
  // not. The hex copy in `keys` remains, for the caller.
  sodium_memzero(sk, sizeof sk);
  return keys;
}

std::string SignDetached(std::string_view secretKeyHex, std::string_view message) {
  InitSodium();
  auto sk = FromHex(secretKeyHex);
  if (!sk || sk->size() != crypto_sign_SECRETKEYBYTES)
    throw HostError("not an Ed25519 secret key (expected " + std::to_string(2 * crypto_sign_SECRETKEYBYTES) + " hex digits)");
  unsigned char sig[crypto_sign_BYTES];
  crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                       reinterpret_cast<const unsigned char*>(sk->data()));
  sodium_memzero(sk->data(), sk->size());
  return ToHex({sig, sizeof sig});
}

bool VerifyDetached(std::string_view publicKeyHex, std::string_view message, std::string_view signatureHex) {
  InitSodium();
  auto pk = FromHex(publicKeyHex);
  auto sig = FromHex(signatureHex);
  if (!pk || pk->size() != crypto_sign_PUBLICKEYBYTES || !sig || sig->size() != crypto_sign_BYTES) return false;
  return crypto_sign_verify_detached(Bytes(*sig).data(), reinterpret_cast<const unsigned char*>(message.data()),
                                     message.size(), Bytes(*pk).data()) == 0;
}

bool IsPublicKeyText(std::string_view text) {
  InitSodium();
  auto pk = FromHex(text);
  // Length alone is not enough: 32 bytes may encode no point of the curve, or one of small order,
  // and both are refused.
  return pk && pk->size() == crypto_sign_PUBLICKEYBYTES && crypto_core_ed25519_is_valid_point(Bytes(*pk).data()) == 1;
}

std::optional<std::string> PublicKeyOf(std::string_view secretKeyHex) {
  InitSodium();
  auto sk = FromHex(secretKeyHex);
  if (!sk || sk->size() != crypto_sign_SECRETKEYBYTES) return std::nullopt;
  unsigned char pk[crypto_sign_PUBLICKEYBYTES], derived[crypto_sign_SECRETKEYBYTES];
  // The 64-byte secret key is a 32-byte seed followed by the public key, so deriving again from
  // the seed must reproduce all 64 bytes.
  crypto_sign_seed_keypair(pk, derived, Bytes(*sk).data());  // the seed is the first half
  // Compares in constant time. The result is kept in a variable because both buffers are wiped
  // before it is used.
  bool consistent = sodium_memcmp(derived, sk->data(), sizeof derived) == 0;
  sodium_memzero(derived, sizeof derived);
  sodium_memzero(sk->data(), sk->size());
  if (!consistent) return std::nullopt;
  return ToHex({pk, sizeof pk});
}

}  // namespace engine
