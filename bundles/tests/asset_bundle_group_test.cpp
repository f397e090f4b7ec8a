// AssetBundleGroup: registry, manifest variants, regeneration, signatures, loading all.
#include "bundles/tests/bundle_fixture.h"
#include "engine/testing/host_error_text.h"

namespace bundles_test {
namespace {

using Urls = std::vector<std::string>;
using Wrapper = AssetBundleGroup::AssetBundleManifestWrapper;

// Each bundle gets the hash of its own name and size 1, placeholders that suffice because the
// wrapper tests look only at names.
std::shared_ptr<engine::AssetBundleManifest> ManifestOf(const Urls& names) {
  std::vector<engine::AssetBundleManifest::Bundle> list;
  for (const auto& n : names) list.push_back({n, engine::ContentHash(n), 1});
  return std::make_shared<engine::AssetBundleManifest>("m", list);
}

// The main name is the last path part without its variant, so "a/x.hd" and "a/x.sd" both have main
// name "x" and only one of them may be chosen.
TEST(ManifestWrapper, ChoosesOneNamePerMainNameByVariant) {
  struct Case {
    Urls manifest;
    AssetBundleGroup::Variants variants;
    Urls chosen;
  };
  // With no variants, or none that matches, the first name listed in the manifest wins: "x.hd"
  // before "x.sd". With {"sd", "hd"} the order of the variants decides instead, giving "x.sd".
  // Results keep the order of the manifest, as the last row shows.
  std::vector<Case> cases = {
      {{"a/x.hd", "a/x.sd", "b/y"}, std::nullopt, {"a/x.hd", "b/y"}},
      {{"a/x.hd", "a/x.sd", "b/y"}, Urls{"sd"}, {"a/x.hd", "b/y"}},  // the candidate x.sd has no folder
      {{"x.hd", "x.sd"}, Urls{"sd", "hd"}, {"x.sd"}},
      {{"x.hd", "x.sd"}, Urls{"ld"}, {"x.hd"}},
      {{"b/y", "a/x.hd", "main"}, std::nullopt, {"b/y", "a/x.hd", "main"}},
  };
  for (const auto& c : cases) {
    Wrapper w(ManifestOf(c.manifest), c.variants);
    EXPECT_EQ(w.GetAllAssetBundles(), c.chosen);
  }
  Wrapper w(ManifestOf({"a/x.hd", "a/x.sd", "b/y"}), std::nullopt);
  // The lookup goes from main name to the chosen full name; an unknown main name gives nullopt,
  // not a failure.
  EXPECT_EQ(w.FindBundleNameWithVariant("x"), "a/x.hd");
  EXPECT_EQ(w.FindBundleNameWithVariant("z"), std::nullopt);
  EXPECT_EQ(Wrapper::MainName("ui/main.hd"), "main");
  EXPECT_EQ(Wrapper::MainName("main"), "main");
}

class GroupTest : public BundleTest {
 protected:
  // Serves `bundles` and a manifest bundle of them under /<manifestName>, loads the manifest
  // and points every loader at the server().
  AssetBundleGroup* LoadGroup(const std::vector<std::pair<std::string, std::string>>& bundles, const Signing& signing = {},
                              int version = 1, AssetBundleGroup::Variants variants = {}) {
    // The bundles are served under their own names, which is also where the loop below points
    // their loaders.
    for (const auto& [name, bytes] : bundles) Serve("/" + name, bytes);
    Serve("/Bundles", MakeManifestBundle(bundles, signing));
    auto* group = AssetBundleGroup::GetOrCreateManager("Bundles");
    // The version is part of the key of the cached manifest, so a test that serves a changed
    // manifest passes another number to get it downloaded.
    group->manifestLoader()->UpdateVersion(version);
    group->manifestLoader()->UpdateUrl(Urls{server().url("/Bundles")});
    lastManifest = group->LoadManifest(variants, version);
    // EXPECT, not ASSERT: a fatal assertion can't be used in a function that returns a value.
    // Tests check lastManifest->success themselves, as some of them want a refused manifest.
    EXPECT_TRUE(Wait(lastManifest));
    // This must follow the wait, since reading the manifest decides which loaders the group has.
    for (const auto& loader : group->GetAllBundleLoaders()) loader->UpdateUrl(Urls{server().url("/" + loader->name())});
    return group;
  }
  std::shared_ptr<AssetBundleGroup::Request> lastManifest;
};

TEST_F(GroupTest, TheRegistryNamesGroupsByManifestAndFailsForUnknownOnes) {
  EXPECT_EQ(engine::testing::HostErrorText([] { AssetBundleGroup::GetManager("Bundles"); }),
            "AssetBundleManager with manifest :Bundles ,have not been loaded!");
  auto* group = AssetBundleGroup::CreateManager("Bundles", std::nullopt);
  EXPECT_EQ(AssetBundleGroup::GetManager("Bundles"), group);
  EXPECT_EQ(AssetBundleGroup::GetOrCreateManager("Bundles"), group);
  EXPECT_EQ(group->gameObject()->name(), "Bundles_AssetBundleManager");
  EXPECT_EQ(group->gameObject()->sceneId(), 0);  // survives scene loads
  EXPECT_EQ(group->manifestName(), "Bundles");
  // The manifest itself is fetched by version, while the bundles it lists are fetched by hash, as
  // the next test checks for "b/y".
  EXPECT_FALSE(group->manifestLoader()->isHashMode());
  EXPECT_EQ(engine::testing::HostErrorText([&] { group->GetBundleLoaderWithMainName("x"); }), "Manifest should be loaded first!");
}

TEST_F(GroupTest, LoadsTheManifestThenEveryBundleAndFindsAssets) {
  auto* group = LoadGroup({{"a/x.hd", MakeBundle({{"x.txt", "X"}})}, {"b/y", MakeBundle({{"y.txt", "Y"}})}});
  ASSERT_TRUE(lastManifest->success);
  ASSERT_TRUE(group->manifest());
  EXPECT_FALSE(group->manifestLoader()->isLoaded());  // unloaded once read
  EXPECT_TRUE(log().Contains("Load manifest Bundles,version = 1"));
  EXPECT_EQ(group->GetBundleLoaderWithMainName("x")->name(), "a/x.hd");
  EXPECT_EQ(engine::testing::HostErrorText([&] { group->GetBundleLoaderWithMainName("z"); }), "Can not find bundle name for :z");
  EXPECT_TRUE(group->GetBundleLoader("b/y")->isHashMode());

  auto all = group->LoadAllAssetBundles();
  ASSERT_TRUE(Wait(all));
  EXPECT_TRUE(all->success);
  EXPECT_EQ(group->loadedBundleNames(), (Urls{"a/x.hd", "b/y"}));
  std::string holder;
  EXPECT_TRUE(group->Contains("y.txt", holder));
  // The second argument is an output: it receives the name of the bundle holding the asset and is
  // emptied on a miss, so an old value doesn't linger.
  EXPECT_EQ(holder, "b/y");
  EXPECT_FALSE(group->Contains("none.txt", holder));
  EXPECT_EQ(holder, "");

  auto again = group->LoadAllAssetBundles();  // everything loaded: done at once
  EXPECT_TRUE(again->isDone);
  EXPECT_TRUE(again->success);
  EXPECT_EQ(again->progress, 1);
}

// Bundles load one after another in manifest order, so when "b" fails, "a" stays loaded and "c" is
// not even requested.
TEST_F(GroupTest, LoadAllStopsAtTheFirstBundleThatFails) {
  auto* group = LoadGroup({{"a", MakeBundle({{"a.txt", "A"}})}, {"b", MakeBundle({{"b.txt", "B"}})}, {"c", MakeBundle({{"c.txt", "C"}})}});
  // Set after LoadGroup, which has already served good bytes for "b", so the manifest lists "b" as
  // usual and only its download fails.
  server().Route("GET", "/b", devserver::HttpReply{500, "broken"});
  std::vector<float> progress;
  auto req = group->LoadAllAssetBundles();
  // The wait condition doubles as a sampler: it records progress at each check, including the one
  // that finds the request done.
  ASSERT_TRUE(WaitFor([&] {
    progress.push_back(req->progress);
    return req->isDone;
  }));
  EXPECT_FALSE(req->success);
  EXPECT_TRUE(group->GetBundleLoader("a")->isLoaded());
  EXPECT_FALSE(group->GetBundleLoader("c")->isLoaded());
  for (const auto& r : server().requests()) EXPECT_NE(r.path, "/c");
  for (float p : progress) EXPECT_LE(p, 1.0f);
  // Progress may stand still but must not go back, even when the operation ends in failure.
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
}

// The request comes back already failed, so a caller needs no frame to learn of it and no
// exception is thrown.
TEST_F(GroupTest, LoadingAllBeforeTheManifestFails) {
  auto* group = AssetBundleGroup::CreateManager("Bundles", std::nullopt);
  auto req = group->LoadAllAssetBundles();
  EXPECT_TRUE(req->isDone);
  EXPECT_FALSE(req->success);
  EXPECT_TRUE(log().Contains("Manifest is null!! Try load manifest first"));
}

TEST_F(GroupTest, CreatingAGroupAgainUnloadsTheOldOnesBundlesWithTheirObjects) {
  auto* old = LoadGroup({{"a", MakeBundle({{"a.txt", "A"}})}});
  ASSERT_TRUE(Wait(old->LoadAllAssetBundles()));
  auto asset = old->GetBundleLoader("a")->LoadAsset("a", "");
  // The Ref tells whether the engine object still lives. The shared pointer in asset is held to
  // the end of the test, so the Ref going empty shows that the object was destroyed, not merely
  // released.
  engine::Ref<engine::Asset> handle(asset.get());
  ASSERT_TRUE(handle);
  auto* fresh = AssetBundleGroup::CreateManager("Bundles", std::nullopt);
  EXPECT_FALSE(handle);  // destroyed with the old group's bundles
  EXPECT_NE(fresh, old);
  EXPECT_EQ(AssetBundleGroup::GetManager("Bundles"), fresh);
  EXPECT_TRUE(log().Contains("unload ==> a"));
  // Lets anything the old group put off to a later frame run, to show that it doesn't take the new
  // group out of the registry.
  runFrames(2);
  EXPECT_EQ(AssetBundleGroup::GetManager("Bundles"), fresh);
}

TEST_F(GroupTest, ANewManifestDropsRemovedBundlesAndKeepsExistingLoaders) {
  std::string a = MakeBundle({{"a.txt", "A"}}), b = MakeBundle({{"b.txt", "B"}});
  auto* group = LoadGroup({{"a", a}, {"b", b}});
  ASSERT_TRUE(Wait(group->LoadAllAssetBundles()));
  auto loaderA = group->GetBundleLoader("a");
  auto oldHash = loaderA->hash();
  std::string a2 = MakeBundle({{"a.txt", "A2"}});
  // LoadGroup finds the existing group by name, so this is a second manifest for the same group;
  // version 2 keeps the cached first one from answering.
  LoadGroup({{"a", a2}}, {}, 2);
  EXPECT_FALSE(group->ContainsBundleLoader("b"));
  EXPECT_TRUE(log().Contains("Unload assetbundle : b,unloadall = True"));
  EXPECT_EQ(group->GetBundleLoader("a"), loaderA);
  // The new manifest lists other bytes for "a", yet the loaded bundle keeps its old hash and stays
  // loaded: a new manifest doesn't swap a bundle in use.
  EXPECT_EQ(loaderA->hash(), oldHash);
  EXPECT_TRUE(loaderA->isLoaded());
}

TEST_F(GroupTest, AManifestBundleFromWhichNoManifestCanBeReadFailsIsDroppedAndKeepsTheManifestBefore) {
  auto* group = LoadGroup({{"a", MakeBundle({{"a.txt", "A"}})}});
  ASSERT_TRUE(group->manifest());
  // Builds a well-formed bundle whose manifest asset has bad text, so the failure comes from
  // reading the manifest and not from opening the bundle.
  auto unreadable = [](const std::string& text) {
    engine::BundleWriter w;
    w.Add(engine::AssetBundleManifest::kAssetPath, engine::AssetBundleManifest::kTypeName, text);
    return w.Finish();
  };
  struct Case {
    const char* what;
    std::string bundle;
    const char* logged;
  };
  std::vector<Case> cases = {
      {"no manifest in it", MakeBundle({{"other.txt", "x"}}), "Load manifest failed! : Bundles"},
      {"not JSON", unreadable("{\"bundles\": [tru"), "bad bundle manifest 'Bundles': not a JSON object"},
      {"nested too deep", unreadable(std::string(100, '[') + std::string(100, ']')), "nests deeper than 8 levels"},
  };
  // LoadGroup used version 1, so the cases take 2, 3 and 4, and none can be answered by an earlier
  // copy. The loop leaves 5, which makes version - 1 below the version of the last bad manifest.
  int version = 2;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Serve("/Bundles", c.bundle);
    group->manifestLoader()->UpdateVersion(version);
    auto req = group->LoadManifest(std::nullopt, version);
    ASSERT_TRUE(Wait(req));
    EXPECT_FALSE(req->success);
    EXPECT_TRUE(log().Contains(c.logged));
    // The download itself succeeded, so the entry has to be dropped once reading fails; otherwise
    // a retry would get the same bad copy from the cache.
    EXPECT_FALSE(engine::BundleCache::IsCached(server().url("/Bundles"), engine::CacheKey::Version(version)));
    ASSERT_TRUE(group->manifest());
    EXPECT_EQ(group->manifest()->GetAllAssetBundles(), Urls{"a"});  // the manifest read before stays
    ++version;
  }
  // Not stuck on a bad copy: the next good manifest under the same version is fetched and read.
  LoadGroup({{"b", MakeBundle({{"b.txt", "B"}})}}, {}, version - 1);
  EXPECT_TRUE(lastManifest->success);
  EXPECT_EQ(group->manifest()->GetAllAssetBundles(), Urls{"b"});
}

TEST_F(GroupTest, WithAPublicKeyOnlyAManifestSignedByItsKeyLoads) {
  auto keys = engine::GenerateSigningKeys();
  auto other = engine::GenerateSigningKeys();
  // The key is set on the class, not on one group, so it holds for the new group made in each
  // case.
  AssetBundleGroup::SetManifestPublicKey(keys.publicKeyHex);
  struct Case {
    const char* what;
    std::string secret;
    bool loads;
    const char* logged;
  };
  std::vector<Case> cases = {
      {"unsigned", "", false, "it is not signed"},
      {"another key", other.secretKeyHex, false, "does not verify"},
      {"the build's key", keys.secretKeyHex, true, nullptr},
  };
  // The version stays 1 in all three cases: the last one can load only if the two refused
  // manifests left no copy behind under that version.
  int version = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new group starts without a manifest, so the null check below can't be met by one from an
    // earlier case. LoadGroup then finds this same group by its name.
    auto* group = AssetBundleGroup::CreateManager("Bundles", std::nullopt);
    LoadGroup({{"a", MakeBundle({{"a.txt", "A"}})}}, {c.secret}, version);
    EXPECT_EQ(lastManifest->success, c.loads);
    EXPECT_EQ(group->manifest() != nullptr, c.loads);
    if (c.logged) {
      EXPECT_TRUE(log().Contains(c.logged));
    }
    // A refused manifest is not kept in the cache, so a retry downloads it again.
    EXPECT_EQ(engine::BundleCache::IsCached(server().url("/Bundles"), engine::CacheKey::Version(version)), c.loads);
  }
}

}  // namespace
}  // namespace bundles_test
