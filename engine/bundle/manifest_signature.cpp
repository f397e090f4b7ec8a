/*
 * Signs and checks a manifest together with its group and sequence number, and reads and writes
 * the small JSON entry that carries them. Sign and Verifies both build their input with
 * SignedMessage, so the two sides agree byte for byte. Parse checks only the entry's form, so its
 * group and sequence prove nothing until Verifies returns true.
 */
#include "engine/bundle/manifest_signature.h"

#include <nlohmann/json.hpp>

#include "engine/bundle/signature.h"
#include "engine/error.h"

namespace engine {
namespace {

void PutUint(std::string& out, std::uint64_t v, int width) {
  // Highest byte first: 258 with width 4 becomes 00 00 01 02.
  for (int i = width - 1; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

}  // namespace

std::string ManifestSignature::SignedMessage(std::string_view group, std::uint64_t sequence, std::string_view manifest) {
  // The fixed prefix keeps a signature over other data from passing as a manifest's. Changing any
  // byte of this layout invalidates existing signatures.
  std::string message = "ORBMANIFEST\x01";
  message.reserve(message.size() + 4 + group.size() + 8 + manifest.size());
  // The length marks where the group ends; without it, bytes could shift between the fields and
  // still give the same message. The manifest needs no length because it runs to the end.
  PutUint(message, group.size(), 4);
  message += group;
  PutUint(message, sequence, 8);
  message += manifest;
  return message;
}

ManifestSignature ManifestSignature::Sign(std::string_view secretKeyHex, std::string group, std::uint64_t sequence,
                                          std::string_view manifest) {
  // Signing comes first because the return moves `group` away.
  std::string signature = SignDetached(secretKeyHex, SignedMessage(group, sequence, manifest));
  return {std::move(group), sequence, std::move(signature)};
}

ManifestSignature ManifestSignature::Parse(std::string_view text) {
  auto fail = [](const std::string& why) { return HostError("bad manifest signature: " + why); };
  if (text.size() > kMaxBytes) throw fail("longer than " + std::to_string(kMaxBytes) + " bytes");
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object())
    throw fail("not of the form {\"group\", \"sequence\", \"signature\"} (a manifest signed by an older orbhost pack "
               "has no group and sequence: pack it again)");
  auto group = doc.find("group");
  auto sequence = doc.find("sequence");
  auto signature = doc.find("signature");
  if (group == doc.end() || !group->is_string()) throw fail("\"group\" must be a string");
  // The type test precedes the conversion, so -1 or 1.5 is refused. Zero, the field's default, is
  // refused too.
  if (sequence == doc.end() || !sequence->is_number_unsigned() || sequence->get<std::uint64_t>() == 0)
    throw fail("\"sequence\" must be a whole number from 1");
  if (signature == doc.end() || !signature->is_string()) throw fail("\"signature\" must be a string");
  return {group->get<std::string>(), sequence->get<std::uint64_t>(), signature->get<std::string>()};
}

std::string ManifestSignature::Serialize() const {
  return nlohmann::json{{"group", group}, {"sequence", sequence}, {"signature", signatureHex}}.dump();
}

bool ManifestSignature::Verifies(std::string_view publicKeyHex, std::string_view manifest) const {
  // Pass the manifest text exactly as stored: the same JSON with other spacing fails. Malformed
  // signature hex gives false here, not an error.
  return VerifyDetached(publicKeyHex, SignedMessage(group, sequence, manifest), signatureHex);
}

}  // namespace engine
