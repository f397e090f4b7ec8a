// The bundle container, its hashes and signatures: round trips, and malformed files that must
// fail cleanly with a reason.
#include <gtest/gtest.h>

#include <functional>

#include "engine/bundle/asset_bundle.h"
#include "engine/bundle/container.h"
#include "engine/bundle/hash128.h"
#include "engine/bundle/signature.h"

namespace engine {
namespace {

// The first asset is 4000 equal letters, which compress well. The second holds a NUL byte and
// needs its length given, or the string would end before its first byte. The malformed cases count
// offsets from these names, so changing a name moves them.
std::string TwoAssets(int level = 19) {
  BundleWriter w(level);
  w.Add("ui/Main.txt", "TextAsset", std::string(4000, 'a'));
  w.Add("x.bytes", "TextAsset", std::string("\x00\x01\x02", 3));
  return w.Finish();
}

std::shared_ptr<const std::string> Shared(std::string s) { return std::make_shared<const std::string>(std::move(s)); }

// Writes v with its highest byte first, the order used in the entry table: 10 becomes seven zero
// bytes and then 0A. The eight bytes must already exist.
void PutU64(std::string& s, std::size_t at, std::uint64_t v) {
  for (int i = 7; i >= 0; --i) s[at + 7 - i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

TEST(BundleContainer, RoundTripsAssetsCompressedOrStored) {
  // Level 0 means stored and 19 means Zstd; the contents read back must be the same either way.
  for (int level : {19, 0}) {
    auto c = BundleContainer::Parse(Shared(TwoAssets(level)));
    ASSERT_EQ(c.entries().size(), 2u);
    EXPECT_EQ(c.entries()[0].compression, level ? BundleCompression::Zstd : BundleCompression::Stored);
    EXPECT_EQ(c.Read(c.entries()[0]), std::string(4000, 'a'));
    EXPECT_EQ(c.Read(c.entries()[1]), std::string("\x00\x01\x02", 3));
  }
}

TEST(BundleContainer, MalformedFilesFailWithAReason) {
  const std::string good = TwoAssets();
  // Entry 0's table record starts after the header: path length (2) + "ui/Main.txt" (11) +
  // type length (1) + "TextAsset" (9) + compression (1), then offset, stored size, raw size.
  const std::size_t e0 = BundleContainer::kHeaderSize + 2 + 11 + 1 + 9 + 1;
  // Skips entry 0's three 8-byte numbers (24), then entry 1's record: path length 2, "x.bytes" 7,
  // type length 1, "TextAsset" 9, compression 1 and its own 24. That puts the frame 68 bytes after
  // e0.
  const std::size_t frame0 = e0 + 24 + 2 + 7 + 1 + 9 + 1 + 24;  // entry 0's zstd frame, after entry 1's record
  struct Case {
    const char* what;
    // Takes the file by value, so each case spoils its own copy of the good one.
    std::function<std::string(std::string)> spoil;
    const char* reason;
  };
  // The numbers sit at e0 (offset), e0 + 8 (stored size) and e0 + 16 (raw size). A stored size of
  // ~0 is the largest 64-bit value: added to an offset of 1 it would wrap round to 0 and seem to
  // fit. The raw size of 10 is harmless as a number and is caught only by comparing it with the
  // 4000 the frame holds.
  std::vector<Case> cases = {
      {"empty", [](std::string) { return std::string(); }, "not a bundle file"},
      {"wrong magic", [](std::string s) { s[0] = 'X'; return s; }, "not a bundle file"},
      {"newer version", [](std::string s) { s[9] = 2; return s; }, "unsupported bundle format version 2"},
      {"truncated", [](std::string s) { s.pop_back(); return s; }, "does not match its header"},
      {"padded", [](std::string s) { return s + "x"; }, "does not match its header"},
      {"offset past the end", [&](std::string s) { PutU64(s, e0, 1ull << 40); return s; }, "lies outside the data"},
      {"size overflowing", [&](std::string s) { PutU64(s, e0 + 8, ~0ull); return s; }, "lies outside the data"},
      {"bomb (raw size too big)", [&](std::string s) { PutU64(s, e0 + 16, 1ull << 40); return s; }, "too large"},
      {"huge entry count", [](std::string s) { s[12] = 0x00; s[13] = 0x0f; return s; }, "entry table is too small"},
      {"raw size other than the frame's", [&](std::string s) { PutU64(s, e0 + 16, 10); return s; },
       "declares 10 bytes but its frame holds 4000"},
      {"frame magic flipped", [&](std::string s) { return s.replace(frame0, 1, 1, static_cast<char>(s.at(frame0) ^ 0x40)); },
       "is not one complete compressed frame"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      // Parse alone has to throw. No entry is read here, so even the mismatches inside a
      // compressed frame must be found at this point.
      BundleContainer::Parse(Shared(c.spoil(good)));
      ADD_FAILURE() << "parsed";
    } catch (const BundleFormatError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

TEST(BundleHash, TextFormIs32LowerCaseHexAndParsesBack) {
  auto h = ContentHash(std::string_view("abc"));
  std::string text = h.ToString();
  EXPECT_EQ(text.size(), 32u);
  EXPECT_EQ(text.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(Hash128::Parse(text), h);
  std::string upper = text;
  // Parsing accepts upper case as well, though ToString writes lower case.
  for (auto& ch : upper) ch = static_cast<char>(std::toupper(ch));
  EXPECT_EQ(Hash128::Parse(upper), h);
  // One digit short here; the next line has the right length but a letter outside hex. Both give
  // an empty result, not an exception.
  EXPECT_FALSE(Hash128::Parse(text.substr(1)));
  EXPECT_FALSE(Hash128::Parse(std::string(31, '0') + "g"));
  // The two functions must not agree on the same bytes, so a checksum cannot pass for a content
  // hash.
  EXPECT_NE(Checksum({reinterpret_cast<const std::uint8_t*>("abc"), 3}), h);
}

TEST(BundleSignature, VerifiesOnlyTheSignedBytesUnderTheRightKey) {
  auto keys = GenerateSigningKeys();
  auto other = GenerateSigningKeys();
  std::string sig = SignDetached(keys.secretKeyHex, "manifest");
  EXPECT_TRUE(VerifyDetached(keys.publicKeyHex, "manifest", sig));
  // One changed letter in the message is enough to fail.
  EXPECT_FALSE(VerifyDetached(keys.publicKeyHex, "manifesT", sig));
  EXPECT_FALSE(VerifyDetached(other.publicKeyHex, "manifest", sig));
  // A signature that is not even well formed is simply not valid and gives false, whereas the
  // malformed secret key on the next line throws.
  EXPECT_FALSE(VerifyDetached(keys.publicKeyHex, "manifest", "zz"));
  EXPECT_THROW(SignDetached("abcd", "x"), HostError);
}

TEST(AssetBundle, FindsAssetsByPathOrNameAndFiltersByType) {
  BundleWriter w;
  w.Add("ui/Main.txt", "TextAsset", "hello");
  w.Add("ui/hero.prefab.json", "GameObject", R"({"name":"hero"})");
  AssetBundle bundle("ui", BundleContainer::Parse(Shared(w.Finish())));
  // The same asset answers to its full path, its file name with extension, and its bare name,
  // whatever the case of the letters.
  for (const char* path : {"ui/main.txt", "UI/MAIN.TXT", "Main.txt", "main"}) {
    auto a = std::dynamic_pointer_cast<TextAsset>(bundle.LoadAsset(path));
    ASSERT_TRUE(a) << path;
    EXPECT_EQ(a->text(), "hello");
  }
  // The name matches but the type does not, so nothing is returned.
  EXPECT_FALSE(bundle.LoadAsset("main", "GameObject"));
  // Only the last extension may be left off: "hero.prefab" finds "hero.prefab.json".
  EXPECT_TRUE(bundle.LoadAsset<ObjectTemplate>("hero.prefab"));
  EXPECT_EQ(bundle.LoadAllAssets("GameObject").size(), 1u);
  EXPECT_EQ(bundle.LoadAllAssets().size(), 2u);
  EXPECT_EQ(bundle.GetAllAssetNames(), (std::vector<std::string>{"ui/Main.txt", "ui/hero.prefab.json"}));
  EXPECT_TRUE(bundle.Contains("hero.prefab.json"));
  EXPECT_FALSE(bundle.Contains("nothing"));
}

TEST(AssetBundle, UnloadWithObjectsDestroysHandedOutAssetsAndWithoutKeepsThem) {
  BundleWriter w;
  w.Add("a.txt", "TextAsset", "a");
  for (bool all : {true, false}) {
    // Finish is called once per round on the same writer, so it must give a complete bundle each
    // time.
    AssetBundle bundle("b", BundleContainer::Parse(Shared(w.Finish())));
    auto held = bundle.LoadAsset("a");  // a caller still holding the asset
    // A Ref does not keep its asset alive in the engine's sense: it turns false once the asset is
    // destroyed, even while held still owns the memory.
    Ref<Asset> handle(held.get());
    ASSERT_TRUE(handle);
    bundle.Unload(all);
    // Unload(true) empties the handle and Unload(false) leaves it valid.
    EXPECT_EQ(static_cast<bool>(handle), !all);
    EXPECT_FALSE(bundle.Contains("a"));
    // After either kind of unload Contains answers false, but loading throws, so a bundle already
    // unloaded is not mistaken for a missing asset.
    EXPECT_THROW(bundle.LoadAsset("a"), HostError);
  }
}

}  // namespace
}  // namespace engine
