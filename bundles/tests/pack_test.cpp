// orbhost pack's checks before it writes, its whole-folder output, its sequence numbers and its
// key files.
#include <sys/stat.h>

#include "bundles/pack/packer.h"
#include "bundles/tests/bundle_fixture.h"
#include "engine/bundle/atomic_file.h"

namespace bundles_test {
namespace {

namespace fs = std::filesystem;

// Keeps content, output and keys in separate folders under the test's temporary folder. A test
// fills the content with Put, packs it with Options() or a changed copy, and then compares the
// output by its bytes or reads the signed sequence back from it.
class PackTest : public BundleTest {
 protected:
  // Creates the folders on the way. Without a bundles.json, the first part of `rel` is the folder
  // that becomes the bundle, so "ui/a.txt" ends up in the bundle "ui".
  void Put(const std::string& rel, const std::string& text) {
    fs::path p = fs::path(content()) / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  std::string content() const { return tempDir() + "/content"; }
  std::string out() const { return tempDir() + "/cdn"; }
  std::string key() const { return tempDir() + "/keys/content.key"; }
  // A signed pack of the group Bundles. The key file is not made here: a test calls KeyGen first
  // or resets signKeyPath.
  pack::Options Options() const {
    pack::Options o;
    o.contentDir = content();
    o.outDir = out();
    o.manifestName = "Bundles";
    o.signKeyPath = key();
    o.level = 1;
    return o;
  }
  // Every file under `dir` with its bytes.
  static std::map<std::string, std::string> Files(const std::string& dir) {
    // Keyed by relative path, so comparing two snapshots with == finds changed bytes as well as
    // added and missing files.
    std::map<std::string, std::string> files;
    for (const auto& f : fs::recursive_directory_iterator(dir))
      if (f.is_regular_file()) files[fs::relative(f.path(), dir).string()] = engine::ReadFileBytes(f.path().string());
    return files;
  }
  // The sequence the manifest bundle in the output is signed with.
  std::uint64_t SignedSequence(const std::string& manifest = "Bundles") const {
    // Reads the number from the packed bundle itself, as a client would, and not from the counter
    // kept with the key.
    auto bundle = engine::AssetBundle::LoadFromFile(out() + "/" + manifest);
    auto sig = bundle->LoadAsset<engine::TextAsset>(engine::AssetBundleManifest::kSignaturePath);
    return engine::ManifestSignature::Parse(sig->text()).sequence;
  }
  // Returns the text of the HostError. A pack that succeeds gives "no failure", which contains
  // none of the expected reasons and so fails the test with a readable message.
  std::string Failure(const pack::Options& o) {
    try {
      pack::Pack(o);
    } catch (const engine::HostError& e) {
      return e.what();
    }
    return "no failure";
  }
};

TEST_F(PackTest, NothingIsWrittenUntilKeyNamesAndCollisionsAllPass) {
  pack::KeyGen(key());
  Put("ui/a.txt", "a");
  Put("core/main.lua.txt", "print(1)");
  // A good pack first, as the output that must survive. It writes ui, core and the manifest
  // bundle, three files, and uses sequence 1.
  pack::Pack(Options());
  const auto before = Files(out());
  ASSERT_EQ(before.size(), 3u);
  std::ofstream(tempDir() + "/junk.key") << "not a key\n";

  struct Case {
    const char* what;
    std::function<void(pack::Options&)> change;
    const char* reason;
  };
  // Each case spoils either the options or the content folder, and `reason` is the part of the
  // message that tells its check from the others.
  std::vector<Case> cases = {
      {"a key file without a key", [&](auto& o) { o.signKeyPath = tempDir() + "/junk.key"; }, "does not hold an Ed25519 secret key"},
      {"--sign \"\"", [](auto& o) { o.signKeyPath = ""; }, "--sign needs the path of a secret key file"},
      {"a bundle named like the manifest", [&](auto&) { Put("Bundles/x.txt", "x"); }, "would be overwritten by the manifest bundle"},
      {"assets alike but for case", [&](auto&) { Put("ui/A.txt", "A"); }, "assets \"A.txt\" and \"a.txt\" differ only in letter case"},
      {"bundles alike but for case", [&](auto&) { Put("UI/b.txt", "b"); }, "bundles \"UI\" and \"ui\" differ only in letter case"},
      {"a NUL in a layout name",
       [&](auto&) { Put("bundles.json", R"({"bundles": [{"name": "ui\u0000x", "folder": "ui"}]})"); },
       "bundle name \"ui\\u0000x\" is not a relative path of plain names"},
      {"a bundle that is another's folder",
       [&](auto&) { Put("bundles.json", R"({"bundles": [{"name": "ui", "folder": "ui"}, {"name": "ui/x", "folder": "core"}]})"); },
       "\"ui\" is both a bundle and the folder of \"ui/x\""},
      {"--sequence without --sign", [](auto& o) { o.signKeyPath.reset(), o.sequence = 3; }, "--sequence applies to signed manifests only"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pack::Options o = Options();
    c.change(o);
    EXPECT_NE(Failure(o).find(c.reason), std::string::npos) << Failure(o);
    EXPECT_EQ(Files(out()), before);  // the old output, whole and alone
    // Looks beside the output folder too, where a half-made replacement could be left.
    for (const auto& f : fs::directory_iterator(tempDir())) EXPECT_FALSE(engine::IsTempFileName(f.path().string())) << f.path();
    // Undoes whatever the case added to the content. Removing a path that does not exist is no
    // error, so the same four lines serve for each case.
    fs::remove_all(content() + "/Bundles");
    fs::remove_all(content() + "/UI");
    fs::remove(content() + "/ui/A.txt");
    fs::remove(content() + "/bundles.json");
  }
  EXPECT_EQ(pack::Sequences(key()).Last("Bundles"), 1u);  // no failed pack used a number
}

// The sequences run 1, 2, a refused 2, 10, 11, and then 1 for another group.
TEST_F(PackTest, ARepackReplacesTheOutputWholeWithARisingSequence) {
  pack::KeyGen(key());
  Put("a/a.txt", "a");
  Put("b/b.txt", "b");
  pack::Pack(Options());
  EXPECT_EQ(SignedSequence(), 1u);
  fs::remove_all(content() + "/b");
  pack::Pack(Options());
  EXPECT_EQ(SignedSequence(), 2u);
  EXPECT_FALSE(fs::exists(out() + "/b"));  // a bundle dropped from the content is gone too
  EXPECT_TRUE(fs::exists(out() + "/a"));

  auto o = Options();
  // A given sequence must be strictly above the last one. Equal is refused here, although a client
  // accepts an equal number again.
  o.sequence = 2;
  EXPECT_NE(Failure(o).find("--sequence 2 is not above 2, the last one packed for group 'Bundles'"), std::string::npos);
  o.sequence = 10;  // after a key change, say
  pack::Pack(o);
  EXPECT_EQ(SignedSequence(), 10u);
  // Without a given sequence the count goes on from the highest used, so after 10 comes 11.
  pack::Pack(Options());
  EXPECT_EQ(SignedSequence(), 11u);
  o.manifestName = "LuaPlugins";
  // `o` still carries the 10 from above; without the reset the new group would start there and not
  // at 1.
  o.sequence.reset();
  pack::Pack(o);
  EXPECT_EQ(SignedSequence("LuaPlugins"), 1u);  // counted per group
}

TEST_F(PackTest, AnOutputFolderHoldingOtherFilesIsNotReplaced) {
  Put("a/a.txt", "a");
  fs::create_directories(out());
  std::ofstream(out() + "/notes.txt") << "mine";
  auto o = Options();
  // An unsigned pack needs no key file, so the folder's contents are left as the reason to fail.
  o.signKeyPath.reset();
  EXPECT_NE(Failure(o).find("which orbhost pack did not write"), std::string::npos);
  EXPECT_EQ(Files(out()), (std::map<std::string, std::string>{{"notes.txt", "mine"}}));
}

TEST_F(PackTest, KeyGenMakesAnOwnerOnlySecretAndNeverWritesThroughALink) {
  auto written = pack::KeyGen(key());
  struct stat st{};
  ASSERT_EQ(::stat(key().c_str(), &st), 0);
  // The mask keeps the permission bits: 0600 is read and write for the owner and nothing for
  // others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The secret key is the first 128 characters, and the cut drops what follows them in the file.
  // The public key in the .pub file takes 64.
  EXPECT_TRUE(engine::PublicKeyOf(engine::ReadFileBytes(key()).substr(0, 128)));
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[1].hash, engine::ReadFileBytes(key() + ".pub").substr(0, 64));
  EXPECT_THROW(pack::KeyGen(key()), engine::HostError);  // never overwritten

  std::string target = tempDir() + "/elsewhere";
  std::string link = tempDir() + "/keys/linked.key";
  // The target does not exist, so a check that follows links would report the path as free, and a
  // plain open for writing would then create the target.
  fs::create_symlink(target, link);  // dangling
  try {
    pack::KeyGen(link);
    ADD_FAILURE() << "followed the link";
  } catch (const engine::HostError& e) {
    EXPECT_NE(std::string(e.what()).find("already exists"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(fs::exists(target));
  EXPECT_FALSE(fs::exists(link + ".pub"));
}

}  // namespace
}  // namespace bundles_test
