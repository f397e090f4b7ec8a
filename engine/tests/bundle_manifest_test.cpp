// The manifest reader's bounds and name rule, the manifest signature entry, and key checks.
#include <gtest/gtest.h>

#include "engine/bundle/manifest.h"
#include "engine/bundle/manifest_signature.h"
#include "engine/bundle/signature.h"
#include "engine/error.h"
#include "engine/testing/host_error_text.h"

namespace engine {
namespace {

// A manifest with one bundle and a well-formed hash of 32 hex digits, so the name alone decides
// whether it is read. The name goes in quoted and escaped; a raw backslash or NUL would break the
// JSON before the name rule was reached.
std::string ListOf(const std::string& name) {
  return R"({"bundles": [{"name": )" + QuotedBundleName(name) + R"(, "hash": ")" + std::string(32, 'a') + R"("}]})";
}

TEST(BundleManifest, ReadsOnlyBoundedTextWithPlainNamesListedOnce) {
  struct Case {
    const char* what;
    std::string text;
    const char* reason;  // nullptr: read
  };
  // The two hashes differ, so keeping either entry would mean choosing between two contents for
  // one name.
  std::string dup = R"({"bundles": [{"name": "a", "hash": ")" + std::string(32, 'a') + R"("}, {"name": "a", "hash": ")" +
                    std::string(32, 'b') + R"("}]})";
  // The limits are tried one step beyond: nine nested arrays against eight levels, and one byte
  // more than kMaxBytes. The NUL case gives its length, as the text would otherwise end at "a" and
  // be a valid name; its message must show the byte escaped.
  std::vector<Case> cases = {
      {"plain nested name", ListOf("ui/main.hd"), nullptr},
      {"parent folder", ListOf("../../outside/evil"), "bundle name \"../../outside/evil\" is not a relative path"},
      {"absolute", ListOf("/etc/passwd"), "is not a relative path"},
      {"empty part", ListOf("a//b"), "is not a relative path"},
      {"trailing slash", ListOf("a/"), "is not a relative path"},
      {"dot part", ListOf("./a"), "is not a relative path"},
      {"backslash", ListOf("a\\b"), "is not a relative path"},
      {"NUL", ListOf(std::string("a\0b", 3)), "bundle name \"a\\u0000b\" is not"},
      {"empty", ListOf(""), "is not a relative path"},
      {"listed twice", dup, "bundle 'a' is listed twice"},
      {"too deep", std::string(9, '[') + std::string(9, ']'), "nests deeper than 8 levels"},
      {"too large", std::string(AssetBundleManifest::kMaxBytes + 1, ' '), "more than a manifest may be"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // HostErrorText turns the outcome into text, and "no failure" stands for a manifest that was
    // read. A refused name would show its reason in that comparison.
    std::string failure = engine::testing::HostErrorText([&] { AssetBundleManifest::Parse("m", c.text); });
    if (c.reason) {
      EXPECT_NE(failure.find(c.reason), std::string::npos) << failure;
    } else {
      EXPECT_EQ(failure, "no failure");
    }
  }
}

TEST(ManifestSignature, CoversGroupSequenceAndBytesAndRefusesOtherForms) {
  auto keys = GenerateSigningKeys();
  auto sig = ManifestSignature::Sign(keys.secretKeyHex, "Bundles", 7, "text");
  // Goes through the serialized text, so the checks below test what a reader gets back and not the
  // object that was signed.
  auto read = ManifestSignature::Parse(sig.Serialize());
  EXPECT_EQ(read.group, "Bundles");
  EXPECT_EQ(read.sequence, 7u);
  EXPECT_TRUE(read.Verifies(keys.publicKeyHex, "text"));
  EXPECT_FALSE(read.Verifies(keys.publicKeyHex, "text!"));
  // A newly made key pair stands for the wrong signer.
  EXPECT_FALSE(read.Verifies(GenerateSigningKeys().publicKeyHex, "text"));
  // The group's length is part of the message: "ab" + "c..." cannot pass for "a" + "bc...".
  EXPECT_NE(ManifestSignature::SignedMessage("ab", 1, "c"), ManifestSignature::SignedMessage("a", 1, "bc"));

  // A bare signature without group and sequence is the older form and gets a message of its own.
  EXPECT_NE(engine::testing::HostErrorText([&] { ManifestSignature::Parse(sig.signatureHex); }).find("signed by an older orbhost pack"), std::string::npos);
  // Sequence numbers start at 1, so 0 is refused.
  EXPECT_NE(engine::testing::HostErrorText([] { ManifestSignature::Parse(R"({"group": "B", "sequence": 0, "signature": ""})"); }).find("from 1"),
            std::string::npos);
  EXPECT_NE(engine::testing::HostErrorText([] { ManifestSignature::Parse(std::string(5000, ' ')); }).find("longer than"), std::string::npos);
}

TEST(BundleSignature, KeysAreCheckedForFormAndConsistency) {
  auto keys = GenerateSigningKeys();
  EXPECT_TRUE(IsPublicKeyText(keys.publicKeyHex));
  // Two hex digits short of the 64 a public key has; the next line has the right length but no hex
  // digits.
  EXPECT_FALSE(IsPublicKeyText(keys.publicKeyHex.substr(2)));
  EXPECT_FALSE(IsPublicKeyText(std::string(64, 'g')));
  EXPECT_FALSE(IsPublicKeyText(std::string(64, '0')));  // not a usable point
  EXPECT_EQ(PublicKeyOf(keys.secretKeyHex), keys.publicKeyHex);
  // A secret key text is 64 hex digits of seed followed by 64 of public key. Each half here is
  // well formed, so only deriving the public key from the seed and comparing it shows that they do
  // not belong together. The answer is then no key at all, not one of the two.
  std::string mixed = keys.secretKeyHex.substr(0, 64) + GenerateSigningKeys().publicKeyHex;  // seed of one, half of another
  EXPECT_EQ(PublicKeyOf(mixed), std::nullopt);
  // Unlike SignDetached, which throws on this same text, PublicKeyOf reports a malformed key by an
  // empty result.
  EXPECT_EQ(PublicKeyOf("abcd"), std::nullopt);
}

}  // namespace
}  // namespace engine
