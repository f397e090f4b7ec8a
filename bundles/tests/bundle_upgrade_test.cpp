// The three upgrades: selections, progress rules, failure and retry; and the pack tool's
// output loaded back through a group end to end.
#include "bundles/manifest_sequences.h"
#include "bundles/pack/packer.h"
#include "bundles/tests/bundle_fixture.h"

namespace bundles_test {
namespace {

using Urls = std::vector<std::string>;

// Each test serves its own bundles and points the loaders at them; the fixture only brings up a
// group whose manifest lists them.
class UpgradeTest : public BundleTest {
 protected:
  // Publishes a manifest holding the hash and size of each bundle, then loads it as version 1. The
  // bundles themselves are not served here, so a test must route exactly the same bytes and call
  // UpdateUrl before it upgrades.
  AssetBundleGroup* Group(const std::vector<std::pair<std::string, std::string>>& bundles) {
    Serve("/Bundles", MakeManifestBundle(bundles));
    auto* group = AssetBundleGroup::CreateManager("Bundles", Urls{server().url("/Bundles")});
    group->manifestLoader()->UpdateVersion(1);
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value.
    EXPECT_TRUE(Wait(group->LoadManifest(std::nullopt, 1)));
    return group;
  }
};

TEST_F(UpgradeTest, WithoutAManifestEveryUpgradeFails) {
  auto* group = AssetBundleGroup::CreateManager("Bundles", std::nullopt);
  for (auto upgrade : {&AssetBundleGroup::UpgradeAssetBundles, &AssetBundleGroup::UpgradeLocalAssetBundles,
                       &AssetBundleGroup::UpgradeRemoteAssetBundles}) {
    auto req = (group->*upgrade)();
    // Checked without a Wait: the request has to come back already finished.
    EXPECT_TRUE(req->isDone);
    EXPECT_FALSE(req->success);
  }
  EXPECT_TRUE(log().Contains("Manifest is null, Upgrade failed!"));
}

TEST_F(UpgradeTest, RemoteProgressIsWeightedBySizeAndReachesFiveEighthsAtHalfOfTheSecond) {
  std::string a = MakeBundle({{"a.txt", "A"}});
  std::string b = MakeBundle({{"b.txt", "b"}});
  // With an odd size the stalled half falls short: 50 of 101 bytes give (148.5 + 100) / 400 =
  // 0.621, and the wait for 0.625 would time out.
  if (b.size() % 2) b = MakeBundle({{"b.txt", "bb"}});  // stored as is: an even size has an exact half
  auto* group = Group({{"a", a}, {"b", b}});
  // Holds back the second half of b until Release(). Its destructor releases too, so an assertion
  // that fails early does not leave the thread waiting.
  PartialServer stalling(b, b.size() / 2, /*cut=*/false);
  Serve("/a", a);
  group->GetBundleLoader("a")->UpdateUrl(Urls{server().url("/a")});
  // Weights set by hand, whatever the real byte counts, to make the expected fraction a round one.
  group->GetBundleLoader("a")->UpdateSize(100);
  group->GetBundleLoader("b")->UpdateUrl(Urls{stalling.url("/b")});
  group->GetBundleLoader("b")->UpdateSize(300);
  ASSERT_EQ(group->GetUncachedRemoteLoaders().size(), 2u);

  auto req = group->UpgradeRemoteAssetBundles();
  // The stall keeps progress from moving on, so the equality below cannot race with the download;
  // it would catch an overshoot.
  ASSERT_TRUE(WaitFor([&] { return req->progress >= 0.625f; })) << req->progress;
  EXPECT_FLOAT_EQ(req->progress, 0.625f);  // (0.5 × 300 + 100) / 400
  EXPECT_FALSE(req->isDone);
  stalling.Release();
  ASSERT_TRUE(Wait(req));
  EXPECT_TRUE(req->success);
  EXPECT_TRUE(group->GetBundleLoader("b")->isLoaded());  // upgraded bundles stay loaded
  EXPECT_TRUE(group->GetUncachedLoaders().empty());
  auto rest = group->LoadAllAssetBundles();
  EXPECT_TRUE(rest->isDone);
}

TEST_F(UpgradeTest, EmptyOrFullyCachedSelectionsSucceedAtOnce) {
  std::string a = MakeBundle({{"a.txt", "A"}});
  auto* group = Group({{"a", a}});
  Serve("/a", a);
  group->GetBundleLoader("a")->UpdateUrl(Urls{server().url("/a")});
  auto local = group->UpgradeLocalAssetBundles();  // nothing local
  EXPECT_TRUE(local->isDone && local->success);
  EXPECT_EQ(local->progress, 1);
  ASSERT_TRUE(Wait(group->UpgradeAssetBundles()));
  // Drops the loaded bundle but leaves its cached copy, so the selections below are empty because
  // of the cache and not because the bundle is in memory.
  group->GetBundleLoader("a")->Unload(true);
  EXPECT_TRUE(group->CheckIsAllAssetBundlesCached());
  for (auto upgrade : {&AssetBundleGroup::UpgradeAssetBundles, &AssetBundleGroup::UpgradeLocalAssetBundles,
                       &AssetBundleGroup::UpgradeRemoteAssetBundles}) {
    auto req = (group->*upgrade)();
    EXPECT_TRUE(req->isDone && req->success);
  }
}

TEST_F(UpgradeTest, AFailedBundleFailsTheUpgradeAndARetrySelectsOnlyTheRest) {
  std::string a = MakeBundle({{"a.txt", "A"}}), b = MakeBundle({{"b.txt", "B"}});
  auto* group = Group({{"a", a}, {"b", b}});
  Serve("/a", a);
  // Only b fails. Serving the same path again further down is what lets the retry succeed.
  server().Route("GET", "/b", devserver::HttpReply{503, "later"});
  for (const auto& l : group->GetAllBundleLoaders()) l->UpdateUrl(Urls{server().url("/" + l->name())});
  auto first = group->UpgradeRemoteAssetBundles();
  ASSERT_TRUE(Wait(first));
  EXPECT_FALSE(first->success);
  // One failure does not cost the other bundle its download: a is loaded by the time the failed
  // request is done.
  EXPECT_TRUE(group->GetBundleLoader("a")->isLoaded());
  Serve("/b", b);
  auto remaining = group->GetUncachedRemoteLoaders();
  ASSERT_EQ(remaining.size(), 1u);
  EXPECT_EQ(remaining[0]->name(), "b");
  auto retry = group->UpgradeRemoteAssetBundles();
  ASSERT_TRUE(Wait(retry));
  EXPECT_TRUE(retry->success);
}

TEST_F(UpgradeTest, OnAndroidLocalBundlesAreUnpackedFromThePackageIntoTheCache) {
  engine::Application::platform(engine::RuntimePlatform::Android);
  std::string local = MakeBundle({{"l.txt", "L"}}), remote = MakeBundle({{"r.txt", "R"}});
  Package("local", local);
  // The table pairs the packaged name with the hash of its bytes, the same hash that the manifest
  // records for it.
  WriteAssetsHash("local\t" + engine::ContentHash(local).ToString() + "\n");
  auto* group = Group({{"local", local}, {"remote", remote}});
  Serve("/remote", remote);
  // No route exists under /cdn, so a local bundle fetched from there would fail; remote gets a
  // working address on the next line.
  for (const auto& l : group->GetAllBundleLoaders()) l->UpdateUrl(Urls{server().url("/cdn/" + l->name())});
  group->GetBundleLoader("remote")->UpdateUrl(Urls{server().url("/remote")});
  auto locals = group->GetUncachedLocalLoaders();
  ASSERT_EQ(locals.size(), 1u);
  EXPECT_EQ(locals[0]->urls()->front(), "file://" + packagedDir() + "/local");
  auto unpack = group->UpgradeLocalAssetBundles();
  ASSERT_TRUE(Wait(unpack));
  EXPECT_TRUE(unpack->success);
  EXPECT_TRUE(group->GetBundleLoader("local")->IsVersionCached());
  EXPECT_FALSE(group->GetBundleLoader("remote")->isLoaded());
  for (const auto& r : server().requests()) EXPECT_NE(r.path, "/cdn/local");  // the package served it
}

TEST_F(UpgradeTest, PackOutputLoadsBackThroughAGroup) {
  std::string content = tempDir() + "/content";
  // The first folder of `rel` names the bundle and the remainder is the asset's path in it:
  // core/core/main.lua.txt becomes core/main.lua.txt in bundle core.
  auto put = [&](const std::string& rel, const std::string& text) {
    auto p = std::filesystem::path(content) / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  };
  put("core/core/main.lua.txt", "print('hi')");
  put("prefab_ui/hero.prefab.json", R"({"name": "hero"})");
  put("data_csv/items.csv", "id,name\n1,sword\n");
  put("data_csv/.hidden", "skipped");
  std::string keyPath = tempDir() + "/keys/content.key";
  pack::KeyGen(keyPath);
  std::string out = tempDir() + "/cdn";
  auto written = pack::Pack({content, out, "Bundles", resourcesDir(), packagedDir(), keyPath, std::nullopt, 19, nullptr});
  EXPECT_EQ(written.size(), 4u + 1u + 3u);  // bundles, manifest; table; packaged copies
  // SetUp set this root before Pack had written its table there, so it is set again, as
  // WriteAssetsHash does after writing one.
  engine::Resources::SetRoot(resourcesDir());
  // Has to come before LoadManifest, since SetUp leaves the key empty. Only the first 64
  // characters of the public key file are used.
  AssetBundleGroup::SetManifestPublicKey(engine::ReadFileBytes(keyPath + ".pub").substr(0, 64));

  // The bundles are served as well, so a needless download would succeed and show up only in the
  // request count checked below.
  for (const auto& name : {"Bundles", "core", "prefab_ui", "data_csv"}) Serve(std::string("/") + name, engine::ReadFileBytes(out + "/" + name));
  auto* group = AssetBundleGroup::CreateManager("Bundles", Urls{server().url("/Bundles")});
  group->manifestLoader()->UpdateVersion(1);
  auto manifest = group->LoadManifest(std::nullopt, 1);
  ASSERT_TRUE(Wait(manifest));
  ASSERT_TRUE(manifest->success);
  ASSERT_TRUE(group->manifest());
  for (const auto& l : group->GetAllBundleLoaders()) {
    EXPECT_TRUE(l->isLocal()) << l->name();  // every bundle was packaged
    l->UpdateUrl(Urls{server().url("/" + l->name())});
    EXPECT_EQ(l->urls()->front(), packagedDir() + "/" + l->name());
  }
  EXPECT_TRUE(group->GetUncachedRemoteLoaders().empty());
  auto all = group->LoadAllAssetBundles();
  ASSERT_TRUE(Wait(all));
  ASSERT_TRUE(all->success);
  EXPECT_EQ(server().requestCount(), 1u);  // only the manifest: the packaged copies served the rest
  EXPECT_EQ(group->GetBundleLoader("core")->LoadAsset<engine::TextAsset>("core/main.lua.txt")->text(), "print('hi')");
  // The file was hero.prefab.json: an asset is found by its name without the last extension too.
  EXPECT_TRUE(group->GetBundleLoader("prefab_ui")->LoadAsset<engine::ObjectTemplate>("hero.prefab"));
  // The hidden file put beside items.csv must not be listed.
  EXPECT_EQ(group->GetBundleLoader("data_csv")->GetAllAssetNames(), Urls{"items.csv"});
  EXPECT_EQ(ManifestSequences::Highest("Bundles"), 1u);
}

}  // namespace
}  // namespace bundles_test
