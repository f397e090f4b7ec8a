// Ed25519 signatures of manifests (libsodium). Keys and signatures travel as lower-case hex:
// a public key is 64 hex digits, a secret key 128, a signature 128. Any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct SigningKeys {
  std::string publicKeyHex;
  std::string secretKeyHex;
};

SigningKeys GenerateSigningKeys();
// Fails with a HostError when `secretKeyHex` is not a secret key.
std::string SignDetached(std::string_view secretKeyHex, std::string_view message);
// False for a wrong signature and for malformed key or signature text.
bool VerifyDetached(std::string_view publicKeyHex, std::string_view message, std::string_view signatureHex);
// Whether `text` is a public key: 64 hex digits naming a valid point of the curve.
bool IsPublicKeyText(std::string_view text);
// The public key (hex) of a secret key, or none when `secretKeyHex` is not a whole, consistent
// secret key (its public half must be the one its seed gives).
std::optional<std::string> PublicKeyOf(std::string_view secretKeyHex);

}  // namespace engine
