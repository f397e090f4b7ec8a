// A group's manifest is checked before it is parsed: signed for this group, with a sequence no
// lower than the highest accepted (kept across restarts), bounded in size, naming only plain
// relative bundle names; the signing key itself is checked when it is set, and Lua cannot
// change it. Against the loopback content server and the on-disk cache.
#include "bundles/manifest_sequences.h"
#include "bundles/tests/bundle_fixture.h"
#include "bundles/tests/crafted_bundle.h"
#include "engine/atomic_file.h"
#include "luabridge/runtime.h"

#include <nlohmann/json.hpp>

#include <sys/stat.h>

void ExportBundleClasses(lua::Exports& exports);  // bundles/lua_exports.cpp

namespace bundles_test {
namespace {

using Urls = std::vector<std::string>;
using engine::CacheKey;

// GoogleTest builds a new fixture for each test, so each test has its own key pair, and a manifest
// signed in one test would not verify in another. Tests bring a manifest in through Load and then
// look at the places where it can leave a trace: the group's list (Listed), the disk cache
// (Cached) and ManifestSequences.
class ManifestCheckTest : public BundleTest {
 protected:
  void SetUp() override {
    BundleTest::SetUp();
    // The public key is static state of AssetBundleGroup, not of one group, so it has to be set
    // again for this test's pair.
    AssetBundleGroup::SetManifestPublicKey(keys.publicKeyHex);
  }
  // Serves `manifestBundle` at /<group> under `version` and loads it into the group (made anew
  // when `fresh`, as after a restart).
  std::shared_ptr<AssetBundleGroup::Request> Load(const std::string& manifestBundle, int version,
                                                  const std::string& group = "Bundles", bool fresh = false) {
    Serve("/" + group, manifestBundle);
    AssetBundleGroup* g = fresh ? AssetBundleGroup::CreateManager(group, std::nullopt) : AssetBundleGroup::GetOrCreateManager(group);
    // The same version goes to the loader and to LoadManifest, and Cached builds its key from this
    // URL and a version. If they drift apart, the cache checks look in the wrong place.
    g->manifestLoader()->UpdateVersion(version);
    g->manifestLoader()->UpdateUrl(Urls{server().url("/" + group)});
    auto req = g->LoadManifest(std::nullopt, version);
    // This only checks that the request finished. Whether it succeeded is left to the caller,
    // since a refusal is what many of the tests want.
    EXPECT_TRUE(Wait(req));
    return req;
  }
  // The manifest lists a single bundle whose name marks it, so Listed shows which manifest is in
  // force. `group` is the group it is signed for, which need not be the one Load serves it to.
  std::string Signed(const std::string& bundleName, std::uint64_t sequence, const std::string& group = "Bundles") {
    return MakeManifestBundle({{bundleName, MakeBundle({{"a.txt", bundleName}})}}, {keys.secretKeyHex, group, sequence});
  }
  // Call this only after a Load for the group, because it reads through the pointer GetManager
  // returns. A group that has no manifest gives an empty list.
  Urls Listed(const std::string& group = "Bundles") {
    const auto* m = AssetBundleGroup::GetManager(group)->manifest();
    return m ? m->GetAllAssetBundles() : Urls{};
  }
  bool Cached(int version, const std::string& group = "Bundles") {
    return engine::BundleCache::IsCached(server().url("/" + group), CacheKey::Version(version));
  }
  engine::SigningKeys keys = engine::GenerateSigningKeys();
};

// The sequences run 5, 4, 4, 5, 6 while the version rises each time. Both 4s are refused, the
// second by a newly made group; the repeated 5 passes because only a lower sequence is refused.
TEST_F(ManifestCheckTest, AnOlderSequenceIsRefusedUnderAnyVersionAndAfterARestart) {
  ASSERT_TRUE(Load(Signed("v5", 5), 1)->success);
  EXPECT_EQ(ManifestSequences::Highest("Bundles"), 5u);

  auto replay = Load(Signed("v4", 4), 2);  // an older manifest served under a higher version
  EXPECT_FALSE(replay->success);
  EXPECT_TRUE(log().Contains("manifest Bundles refused: its sequence 4 is older than the 5 this client has already accepted"));
  // A refusal leaves the manifest loaded earlier in force.
  EXPECT_EQ(Listed(), Urls{"v5"});
  EXPECT_FALSE(Cached(2));

  EXPECT_FALSE(Load(Signed("v4", 4), 3, "Bundles", /*fresh=*/true)->success);  // the highest is kept on disk
  EXPECT_TRUE(Load(Signed("v5", 5), 4)->success);  // the same one again: the plugin group's reload
  ASSERT_TRUE(Load(Signed("v6", 6), 5)->success);
  EXPECT_EQ(Listed(), Urls{"v6"});
  EXPECT_EQ(ManifestSequences::Highest("Bundles"), 6u);
  EXPECT_EQ(ManifestSequences::Highest("LuaPlugins"), std::nullopt);  // kept per group
}

// The signature itself is good and made with the right key; only the group differs. The sequence 9
// must not be recorded under either group, or a refused manifest could block later ones.
TEST_F(ManifestCheckTest, AManifestSignedForAnotherGroupIsRefused) {
  auto req = Load(Signed("plugin", 9, "LuaPlugins"), 1);
  EXPECT_FALSE(req->success);
  EXPECT_TRUE(log().Contains("manifest Bundles refused: it was signed for the group 'LuaPlugins', not this one"));
  EXPECT_EQ(Listed(), Urls{});
  EXPECT_FALSE(Cached(1));
  EXPECT_EQ(ManifestSequences::Highest("Bundles"), std::nullopt);
  EXPECT_EQ(ManifestSequences::Highest("LuaPlugins"), std::nullopt);
}

TEST_F(ManifestCheckTest, ChangedGroupSequenceOrBytesBreakTheSignatureAndTheOldFormatIsRefused) {
  std::string text = engine::AssetBundleManifest::Serialize({{"a", engine::ContentHash(std::string_view("a")), 1}});
  auto sig = engine::ManifestSignature::Sign(keys.secretKeyHex, "Bundles", 3, text);
  // Packs the manifest and its signature as separate entries, so that a case can alter one and
  // leave the other as it was.
  auto bundleWith = [&](const std::string& manifest, const std::string& sigText) {
    engine::BundleWriter w;
    w.Add(engine::AssetBundleManifest::kAssetPath, engine::AssetBundleManifest::kTypeName, manifest);
    w.Add(engine::AssetBundleManifest::kSignaturePath, "TextAsset", sigText);
    return w.Finish();
  };
  // Changes a field on a copy of the signature without signing again, so the signed bytes no
  // longer match what the copy claims.
  auto with = [&](auto change) {
    auto s = sig;
    change(s);
    return s.Serialize();
  };
  struct Case {
    const char* what;
    std::string bundle;
    const char* logged;
  };
  // Each of the first three cases alters one thing the signature covers. The added space leaves
  // the JSON value the same, which shows that the bytes are signed and not the parsed content.
  std::vector<Case> cases = {
      {"sequence raised", bundleWith(text, with([](auto& s) { s.sequence = 4; })), "does not verify"},
      {"group renamed", bundleWith(text, with([](auto& s) { s.group = "Other"; })), "does not verify"},
      {"bytes changed", bundleWith(text + " ", sig.Serialize()), "does not verify"},
      {"older form", bundleWith(text, engine::SignDetached(keys.secretKeyHex, text)), "signed by an older orbhost pack"},
  };
  int version = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Three cases expect the same words in the log, so an entry left by the previous case would
    // hide a missing one.
    log().Clear();
    EXPECT_FALSE(Load(c.bundle, version++)->success);
    EXPECT_TRUE(log().Contains(c.logged));
  }
  // The unaltered pair, built by the same helper, is accepted. This ties the refusals above to the
  // changes and not to the way the bundle is made.
  EXPECT_TRUE(Load(bundleWith(text, sig.Serialize()), version)->success);
}

// The text is neither signed nor valid JSON, so the message in the log tells which check came
// first.
TEST_F(ManifestCheckTest, TheSignatureIsCheckedOnTheRawBytesBeforeAnyParse) {
  engine::BundleWriter w;
  w.Add(engine::AssetBundleManifest::kAssetPath, engine::AssetBundleManifest::kTypeName, "{not json at all");
  EXPECT_FALSE(Load(w.Finish(), 1)->success);
  EXPECT_TRUE(log().Contains("it is not signed"));
  EXPECT_FALSE(log().Contains("bad bundle manifest"));  // never parsed
  EXPECT_FALSE(Cached(1));
}

TEST_F(ManifestCheckTest, AnOversizedManifestIsRefusedBeforeItIsDecompressed) {
  // 256 MiB of manifest in an 8 KiB bundle.
  std::string frame = RleFrame(256ull << 20, 256ull << 20);
  // The entry declares 256 MiB as its unpacked size while the stored data is just the small frame,
  // so the size can be refused from the declaration alone.
  std::string bytes = engine::BundleContainer::Serialize({Crafted(engine::AssetBundleManifest::kAssetPath, 0, frame.size(), 256ull << 20,
                                              engine::BundleCompression::Zstd, engine::AssetBundleManifest::kTypeName)},
                                     frame);
  // The size limit has to hold with and without a key. Each round loads under its own version so
  // that the cache check concerns that round only.
  for (bool keyed : {true, false}) {
    SCOPED_TRACE(keyed ? "signatures required" : "no key");
    AssetBundleGroup::SetManifestPublicKey(keyed ? keys.publicKeyHex : "");
    log().Clear();
    long before = PeakRssKiB();
    auto req = Load(bytes, keyed ? 1 : 2);
    long grew = PeakRssKiB() - before;
    std::printf("[ memory   ] %zu-byte bundle of a 256 MiB manifest: peak memory grew by %ld KiB\n", bytes.size(), grew);
    EXPECT_FALSE(req->success);
    EXPECT_TRUE(log().Contains("manifest Bundles refused: it is 268435456 bytes, more than a manifest may be"));
    // The limit is 128 MiB counted in KiB, half of the manifest's 256 MiB (268435456 bytes), so
    // unpacking the manifest into memory would go over it.
    EXPECT_LT(grew, 128 * 1024);
    EXPECT_FALSE(Cached(keyed ? 1 : 2));
  }
}

TEST_F(ManifestCheckTest, ABuildWithoutAPublicKeySaysOnceThatManifestsAreNotChecked) {
  // Counts the warnings and checks the level and the wording of each one as it goes, so every call
  // also checks the text.
  auto unchecked = [&] {
    int n = 0;
    for (const auto& e : log().entries())
      if (e.text.find("manifest signatures are not checked") != std::string::npos) {
        EXPECT_EQ(e.level, engine::LogLevel::Warning);
        EXPECT_NE(e.text.find("\"manifestPublicKey\" of GameBuildSettings in the built-in resource 'Build/settings'"),
                  std::string::npos) << e.text;
        ++n;
      }
    return n;
  };
  Load(Signed("a", 1), 1);  // with a key: checked, nothing to say
  EXPECT_EQ(unchecked(), 0);
  AssetBundleGroup::SetManifestPublicKey("");
  EXPECT_TRUE(Load(MakeManifestBundle({{"b", MakeBundle({{"b.txt", "b"}})}}), 2)->success);
  EXPECT_EQ(Listed(), Urls{"b"});
  Load(MakeManifestBundle({{"c", MakeBundle({{"c.txt", "c"}})}}), 1, "LuaPlugins");
  Load(MakeManifestBundle({{"d", MakeBundle({{"d.txt", "d"}})}}), 3);
  EXPECT_EQ(unchecked(), 1);  // once per process, whichever group and however many loads
}

TEST_F(ManifestCheckTest, BundleNamesMustBePlainRelativePaths) {
  // Something a name with ".." would reach from the packaged folder.
  std::filesystem::create_directories(tempDir() + "/outside");
  std::ofstream(tempDir() + "/outside/evil") << MakeBundle({{"evil.lua", "os.exit()"}});
  // One name for each broken rule: a parent step, an absolute path, an empty part, a '.' part, a
  // backslash and a NUL. The length 5 is passed because the string would otherwise end at its NUL,
  // after three characters.
  for (const std::string& name : std::vector<std::string>{"../../outside/evil", "/etc/passwd", "a//b", "a/./b", "back\\slash", std::string("nul\0x", 5)}) {
    SCOPED_TRACE(name);
    log().Clear();
    // The manifest is written by hand to get the bad name in as it is; dump() escapes the
    // backslash and the NUL so that the text stays valid JSON.
    std::string text = R"({"bundles": [{"name": )" + nlohmann::json(name).dump() + R"(, "hash": ")" +
                       std::string(32, 'a') + R"(", "size": 1}]})";
    engine::BundleWriter w;
    w.Add(engine::AssetBundleManifest::kAssetPath, engine::AssetBundleManifest::kTypeName, text);
    // Signed properly for this group, so that the refusal comes from the name and not from the
    // signature.
    w.Add(engine::AssetBundleManifest::kSignaturePath, "TextAsset",
          engine::ManifestSignature::Sign(keys.secretKeyHex, "Bundles", 1, text).Serialize());
    EXPECT_FALSE(Load(w.Finish(), 1)->success);
    EXPECT_TRUE(log().Contains("is not a relative path of plain names"));
    // The whole manifest is dropped: no loader exists through which the bad name could be opened.
    EXPECT_TRUE(AssetBundleGroup::GetManager("Bundles")->GetAllBundleLoaders().empty());
  }
}

TEST_F(ManifestCheckTest, AMalformedPublicKeyIsRejectedWhenItIsSet) {
  std::string valid = keys.publicKeyHex;
  std::string offCurve = valid;
  offCurve[0] = offCurve[0] == '0' ? '1' : '0';
  // One digit missing, one too many, digits that are not hex, all zeros, and far too short.
  for (std::string bad : {valid.substr(1), valid + "0", std::string(64, 'z'), std::string(64, '0'), std::string("5e1f")}) {
    SCOPED_TRACE(bad);
    try {
      AssetBundleGroup::SetManifestPublicKey(bad);
      ADD_FAILURE() << "accepted";
    } catch (const engine::HostError& e) {
      EXPECT_NE(std::string(e.what()).find("the manifest public key is malformed"), std::string::npos) << e.what();
    }
    // The key is replaced only after it passes the check, so a rejected one leaves the previous
    // key in force.
    EXPECT_EQ(AssetBundleGroup::manifestPublicKey(), valid);  // unchanged
  }
  AssetBundleGroup::SetManifestPublicKey("");
  EXPECT_EQ(AssetBundleGroup::manifestPublicKey(), "");
}

TEST_F(ManifestCheckTest, LuaReadsThePublicKeyButCannotChangeIt) {
  lua::Runtime runtime;
  runtime.Init({.onProgress = {}, .onComplete = {}, .nativeOpeners = false, .exports = {&ExportBundleClasses}});
  auto read = runtime.DoString("return AssetBundleGroup.manifestPublicKey", "test");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->As<std::string>(), keys.publicKeyHex);
  // pcall catches the error inside Lua and returns it as a string, so the script itself succeeds
  // and the message can be examined.
  auto write = runtime.DoString(
      "local ok, e = pcall(function() AssetBundleGroup.manifestPublicKey = '' end) return tostring(e)", "test");
  ASSERT_TRUE(write);
  EXPECT_NE(write->As<std::string>().find("read-only"), std::string::npos) << write->As<std::string>();
  // The native value is read as well, since an error message alone would not prove that the
  // assignment had no effect.
  EXPECT_EQ(AssetBundleGroup::manifestPublicKey(), keys.publicKeyHex);
}

TEST_F(ManifestCheckTest, ADamagedSequenceFileWithNoGoodCopyIsReportedAndStartsAgain) {
  std::filesystem::create_directories(engine::Application::persistentDataPath());
  // The text breaks off inside the second key, like a write that was cut short. The temporary
  // stream closes at the end of the statement, so the file is complete on disk before it is read.
  std::ofstream(ManifestSequences::path()) << "{\"Bundles\": 7, \"LuaPl";
  EXPECT_EQ(ManifestSequences::Highest("Bundles"), std::nullopt);
  EXPECT_TRUE(log().Contains("ManifestSequences.json is damaged (it is not JSON)"));
  EXPECT_TRUE(log().Contains("there is no good previous copy (none was kept), so the manifest sequences start again"));
  EXPECT_TRUE(std::filesystem::exists(ManifestSequences::path() + ".damaged"));
  // A sequence of 2 passes although the damaged text held a 7: nothing is salvaged from a file
  // that does not parse.
  ASSERT_TRUE(Load(Signed("v2", 2), 1)->success);
  EXPECT_EQ(ManifestSequences::Highest("Bundles"), 2u);
  for (const auto& f : std::filesystem::directory_iterator(engine::Application::persistentDataPath()))
    EXPECT_FALSE(engine::IsTempFileName(f.path().filename().string())) << f.path();
}

TEST_F(ManifestCheckTest, ADamagedSequenceFileIsReportedAndTheLastGoodCopyStillRefusesAReplay) {
  // Two accepted manifests are needed: the file then holds 6 and its previous copy holds 5.
  ASSERT_TRUE(Load(Signed("v5", 5), 1)->success);
  ASSERT_TRUE(Load(Signed("v6", 6), 2)->success);
  struct stat st {};
  ASSERT_EQ(::stat(ManifestSequences::path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Besides text that is not JSON, the list has valid JSON of the wrong form: an array, a negative
  // sequence, and a sequence held as a string.
  const char* garbage[] = {"\x00\x01garbage", "", "[5, 6]", R"({"Bundles": -6})", R"({"Bundles": "6"})", "{\"Bundles\": 6"};
  for (const char* text : garbage) {
    std::ofstream(ManifestSequences::path(), std::ios::trunc) << text;
    log().Clear();
    // Each round has to give 5 again, so recovering must leave the previous copy usable for the
    // next round.
    EXPECT_EQ(ManifestSequences::Highest("Bundles"), 5u) << text;  // the copy from before 6 was accepted
    EXPECT_TRUE(log().Contains("ManifestSequences.json is damaged (")) << text;
    EXPECT_TRUE(log().Contains("the manifest sequences are recovered from the previous copy")) << text;
    // The damaged text is set aside unchanged, so it can still be looked at after the recovery.
    EXPECT_EQ(engine::ReadFileBytes(ManifestSequences::path() + ".damaged"), text);
  }
  // Recovered, the file is good again: a replay is refused after a restart, nothing more is reported.
  log().Clear();
  auto replay = Load(Signed("v4", 4), 3, "Bundles", /*fresh=*/true);
  EXPECT_FALSE(replay->success);
  EXPECT_TRUE(log().Contains("its sequence 4 is older than the 5 this client has already accepted"));
  EXPECT_FALSE(log().Contains("is damaged"));
  ASSERT_TRUE(Load(Signed("v7", 7), 4)->success);
  EXPECT_EQ(ManifestSequences::Highest("Bundles"), 7u);

  // A file an earlier version wrote (no previous copy yet) still reads, and one that went missing
  // comes back from the previous copy.
  std::filesystem::remove(ManifestSequences::previousPath());
  std::ofstream(ManifestSequences::path(), std::ios::trunc) << "{\"Bundles\": 9, \"LuaPlugins\": 3}";
  EXPECT_EQ(ManifestSequences::Highest("LuaPlugins"), 3u);
  // Recording 10 first keeps the old contents as the previous copy. With the file then removed,
  // the answer is 9 and not 10.
  ManifestSequences::Record("Bundles", 10);
  std::filesystem::remove(ManifestSequences::path());
  EXPECT_EQ(ManifestSequences::Highest("Bundles"), 9u);
  EXPECT_TRUE(log().Contains("ManifestSequences.json is missing"));
}

}  // namespace
}  // namespace bundles_test
