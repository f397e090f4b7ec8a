// AssetBundleLoader, Request and AssetBundleLocalHash against a loopback content server and a
// real on-disk cache.
#include "bundles/asset_bundle_local_hash.h"
#include "bundles/tests/bundle_fixture.h"
#include "engine/bundle/bundle_web_request.h"

namespace bundles_test {
namespace {

using engine::CacheKey;
using engine::ContentHash;
using Urls = std::vector<std::string>;

class LoaderTest : public BundleTest {};

// A bundle is local when its hash equals the one in the packaged table. The packaged path then
// goes before the given URLs; for a remote bundle it is used only when no URLs are given.
TEST_F(LoaderTest, UpdateUrlPutsThePackagedPathFirstOnlyForLocalBundles) {
  std::string bytes = MakeBundle({{"a.txt", "a"}});
  auto hash = ContentHash(bytes);
  WriteAssetsHash("ui/main\t" + hash.ToString() + "\n");
  std::string packaged = packagedDir() + "/ui/main";
  struct Case {
    const char* what;
    engine::Hash128 hash;
    AssetBundleLoader::Urls given;
    Urls expected;
  };
  // A hash that differs from the table's entry for "ui/main" makes the same name remote.
  auto other = ContentHash(std::string_view("other"));
  std::vector<Case> cases = {
      {"local, u1 u2", hash, Urls{"u1", "u2"}, {packaged, "u1", "u2"}},
      {"remote, u1 u2", other, Urls{"u1", "u2"}, {"u1", "u2"}},
      {"local, empty", hash, Urls{}, {packaged}},
      {"remote, empty", other, Urls{}, {packaged}},
      {"remote, none", other, std::nullopt, {packaged}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto loader = std::make_shared<AssetBundleLoader>("ui/main", c.hash, std::nullopt);
    loader->UpdateUrl(c.given);
    EXPECT_EQ(loader->urls(), c.expected);
  }

  // Switching to a version gives up the hash, and with it the comparison against the table, so the
  // loader is no longer local and "u1" stands alone.
  auto switched = std::make_shared<AssetBundleLoader>("ui/main", hash, std::nullopt);
  switched->UpdateVersion(7);
  switched->UpdateUrl(Urls{"u1"});
  EXPECT_FALSE(switched->isHashMode());
  EXPECT_FALSE(switched->isLocal());
  EXPECT_EQ(switched->urls(), Urls{"u1"});

  engine::Application::platform(engine::RuntimePlatform::Android);
  auto android = std::make_shared<AssetBundleLoader>("ui/main", hash, std::nullopt);
  android->UpdateUrl(Urls{});
  EXPECT_EQ(android->urls(), Urls{"file://" + packaged});
}

TEST_F(LoaderTest, ThePackagedHashTableIsReadByItsLineRules) {
  std::map<std::string, std::string> table;
  // Fields are split at tabs and those after the second are ignored, so "x" is dropped. "lonely"
  // has no tab and is skipped, as is the blank line. Only the newline ends a line, so "H2" keeps
  // its carriage return, and the last line counts without a newline.
  AssetBundleLocalHash::ParseTable("ui/main\tH1\tx\nlonely\n\nui/b\tH2\r\nlast\tH3", table);
  EXPECT_EQ(table, (std::map<std::string, std::string>{{"ui/main", "H1"}, {"ui/b", "H2\r"}, {"last", "H3"}}));
  std::map<std::string, std::string> dup;
  // A repeated name is refused even when both lines give the same hash.
  EXPECT_THROW(AssetBundleLocalHash::ParseTable("a\tH\na\tH\n", dup), engine::HostError);

  std::string bytes = MakeBundle({{"a.txt", "a"}});
  std::string text = ContentHash(bytes).ToString();
  // Hashes are compared as exact text, so the same hash in upper case doesn't match.
  for (auto& ch : text) ch = static_cast<char>(std::toupper(ch));
  WriteAssetsHash("ui/main\t" + text + "\n");
  EXPECT_FALSE(AssetBundleLoader("ui/main", ContentHash(bytes), std::nullopt).isLocal());  // case differs: remote
}

// A missing file still sets isLoaded and gives empty text for a name, which matches no bundle's
// hash; a content folder without the table is therefore valid.
TEST_F(LoaderTest, AMissingTableMakesEveryBundleRemote) {
  EXPECT_EQ(AssetBundleLocalHash::Get("ui/main"), "");
  EXPECT_TRUE(AssetBundleLocalHash::isLoaded);
}

TEST_F(LoaderTest, IsVersionCachedMovesTheCachedUrlIntoTheFirstSlot) {
  std::string bytes = MakeBundle({{"a.txt", "a"}});
  Serve("/u3", bytes);
  auto hash = ContentHash(bytes);
  // Fills the cache through a plain fetch under the key the loader will use, URL plus hash; u1 and
  // u2 are never fetched.
  auto fetch = engine::BundleWebRequest::Get(server().url("/u3"), CacheKey::Hash(hash));
  ASSERT_TRUE(WaitFor([&] { return fetch->isDone(); }));
  ASSERT_EQ(fetch->error(), "");

  AssetBundleLoader loader("b", hash, Urls{server().url("/u1"), server().url("/u2"), server().url("/u3")});
  EXPECT_TRUE(loader.IsVersionCached());
  // The cached URL is written over the first slot and also stays in its own, so the list keeps its
  // length and u1 is no longer in it.
  EXPECT_EQ(loader.urls(), (Urls{server().url("/u3"), server().url("/u2"), server().url("/u3")}));
  // The URL is the same but the key is version 3, and the copy was stored under its hash, so it
  // isn't found. A loader without URLs has nothing to look up.
  AssetBundleLoader versioned("b", 3, Urls{server().url("/u3")});
  EXPECT_FALSE(versioned.IsVersionCached());
  EXPECT_FALSE(AssetBundleLoader("b", hash, std::nullopt).IsVersionCached());
}

TEST_F(LoaderTest, UpdateSizeKeepsAtLeastOne) {
  AssetBundleLoader loader("b", 1, std::nullopt);
  // Values below 1 become 1, as 0 and -5 show; larger ones pass unchanged.
  for (auto [given, size] : std::vector<std::pair<int, int>>{{0, 1}, {1, 1}, {-5, 1}, {2, 2}, {300, 300}}) {
    loader.UpdateSize(given);
    EXPECT_EQ(loader.size(), size) << given;
  }
}

TEST_F(LoaderTest, ATamperedDownloadFailsThatUrlAndTheNextUrlServes) {
  std::string good = MakeBundle({{"a.txt", "good"}});
  // Also a well-formed bundle, so only the comparison with the expected hash can reject it.
  Serve("/bad/b", MakeBundle({{"a.txt", "evil"}}));
  Serve("/good/b", good);
  auto loader = std::make_shared<AssetBundleLoader>("b", ContentHash(good), std::nullopt);
  loader->UpdateUrl(Urls{server().url("/bad/b"), server().url("/good/b")});
  auto req = loader->LoadAsync();
  ASSERT_TRUE(Wait(req));
  ASSERT_TRUE(req->success);
  EXPECT_EQ(req->value, loader->raw());
  EXPECT_EQ(loader->LoadAsset<engine::TextAsset>("a")->text(), "good");
  // Only the URL that failed is reported, although the request as a whole succeeds.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_TRUE(reports[0].starts_with("AssetBundleLoad:bundle " + server().url("/bad/b") + " failed its integrity check"));
  EXPECT_TRUE(log().Contains("failed its integrity check"));
  // The cache is asked under the expected hash: rejected bytes must not be stored there, or later
  // loads would take them for the right bundle.
  EXPECT_FALSE(engine::BundleCache::IsCached(server().url("/bad/b"), CacheKey::Hash(ContentHash(good))));
  EXPECT_TRUE(engine::BundleCache::IsCached(server().url("/good/b"), CacheKey::Hash(ContentHash(good))));
  // Loading twice fails in the call itself, not through a request. The inner catch checks the text
  // and throws again so that EXPECT_THROW still sees the exception.
  EXPECT_THROW(
      {
        try {
          loader->LoadAsync();
        } catch (const engine::HostError& e) {
          EXPECT_STREQ(e.what(), "Already load b");
          throw;
        }
      },
      engine::HostError);
}

TEST_F(LoaderTest, WhenEveryUrlFailsTheRequestFailsAndEachFailureIsReported) {
  server().Route("GET", "/missing", devserver::HttpReply{404, "no"});
  // One URL goes over HTTP and the other is a plain file path, so both ways of loading fail in a
  // single request.
  auto loader = std::make_shared<AssetBundleLoader>("b", 1, Urls{server().url("/missing"), tempDir() + "/nothing"});
  auto req = loader->LoadAsync();
  ASSERT_TRUE(Wait(req));
  EXPECT_FALSE(req->success);
  EXPECT_EQ(req->value, nullptr);
  EXPECT_FALSE(loader->isLoaded());
  // Two URLs failed but there is one report: the HTTP failure goes to the reports, while the
  // direct file read shows up in the log.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("HTTP 404"), std::string::npos) << reports[0];
  EXPECT_TRUE(log().Contains("load assetbundle failed:" + tempDir() + "/nothing"));

  auto empty = std::make_shared<AssetBundleLoader>("e", 1, Urls{});
  auto none = empty->LoadAsync();
  EXPECT_TRUE(none->isDone);  // in the same frame: nothing to try
  EXPECT_FALSE(none->success);
}

TEST_F(LoaderTest, OnAndroidThePackagedPathGoesThroughTheCacheAndOpenFileErrorsAreNotLogged) {
  engine::Application::platform(engine::RuntimePlatform::Android);
  std::string bytes = MakeBundle({{"a.txt", "packaged"}});
  Package("ui/main", bytes);
  auto hash = ContentHash(bytes);
  auto loader = std::make_shared<AssetBundleLoader>("ui/main", hash, std::nullopt);
  loader->UpdateUrl(Urls{});
  auto req = loader->LoadAsync();
  ASSERT_TRUE(Wait(req));
  ASSERT_TRUE(req->success);
  EXPECT_TRUE(engine::BundleCache::IsCached(loader->urls()->front(), CacheKey::Hash(hash)));

  // Nothing was packaged under "ui/none", so its only URL names a file that doesn't exist.
  auto missing = std::make_shared<AssetBundleLoader>("ui/none", hash, std::nullopt);
  missing->UpdateUrl(Urls{});
  auto failed = missing->LoadAsync();
  ASSERT_TRUE(Wait(failed));
  EXPECT_FALSE(failed->success);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("Couldn't open file"), std::string::npos);
  // The failure still reaches the reports; it is only kept out of the log at error level.
  for (const auto& e : log().entries()) EXPECT_NE(e.level, engine::LogLevel::Error) << e.text;
}

TEST_F(LoaderTest, ElsewhereThePackagedPathIsReadDirectlyAndNeverCached) {
  std::string bytes = MakeBundle({{"a.txt", "packaged"}});
  Package("ui/main", bytes);
  auto loader = std::make_shared<AssetBundleLoader>("ui/main", ContentHash(bytes), std::nullopt);
  loader->UpdateUrl(Urls{});
  auto req = loader->LoadAsync();
  ASSERT_TRUE(Wait(req));
  ASSERT_TRUE(req->success);
  // The cache folder doesn't even exist, which shows that a direct read neither looks in the cache
  // nor writes to it.
  EXPECT_FALSE(std::filesystem::exists(engine::BundleCache::folder()));
}

TEST_F(LoaderTest, AKilledDownloadLeavesTheOldCachedCopyIntact) {
  std::string oldBytes = MakeBundle({{"a.txt", "old"}});
  std::string newBytes = MakeBundle({{"a.txt", std::string(20000, 'n')}});
  // Sends half of the bundle and then drops the connection.
  PartialServer cut(newBytes, newBytes.size() / 2, /*cut=*/true);
  std::string url = cut.url("/b");
  {
    // Puts a finished version 1 into the cache by hand, under the URL from which version 2 will be
    // downloaded. The block ends the writer before the loader starts.
    engine::BundleCache::Writer w(engine::BundleCache::EntryPath(url, CacheKey::Version(1)));
    w.Append(oldBytes.data(), oldBytes.size());
    w.Commit();
  }
  auto loader = std::make_shared<AssetBundleLoader>("b", 2, Urls{url});
  auto req = loader->LoadAsync();
  ASSERT_TRUE(Wait(req));
  EXPECT_FALSE(req->success);
  EXPECT_FALSE(engine::BundleCache::IsCached(url, CacheKey::Version(2)));
  auto old = engine::BundleCache::Read(url, CacheKey::Version(1));
  ASSERT_TRUE(old);
  EXPECT_EQ(*old, oldBytes);
  auto folder = std::filesystem::path(engine::BundleCache::EntryPath(url, CacheKey::Version(1))).parent_path();
  // Versions of one URL share a folder, so a single entry means that only version 1 is there.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);  // no temp file left
}

TEST_F(LoaderTest, AStalePackagedCopyIsRefusedOnADirectReadAndTheServerServes) {
  std::string v1 = MakeBundle({{"a.txt", "v1"}}), v2 = MakeBundle({{"a.txt", "v2"}});
  Package("ui/main", v1);  // the copy left from an older package
  // The table names v2 while the packaged file holds v1. The loader therefore counts as local and
  // tries the packaged path first, and only the hash check on reading finds the mismatch.
  WriteAssetsHash("ui/main\t" + ContentHash(v2).ToString() + "\n");
  Serve("/ui/main", v2);
  auto loader = std::make_shared<AssetBundleLoader>("ui/main", ContentHash(v2), std::nullopt);
  loader->UpdateUrl(Urls{server().url("/ui/main")});
  // Without this the test could pass on the server copy alone, never touching the stale file.
  ASSERT_EQ(loader->urls()->front(), packagedDir() + "/ui/main");
  auto req = loader->LoadAsync();
  ASSERT_TRUE(Wait(req));
  ASSERT_TRUE(req->success);
  EXPECT_EQ(loader->LoadAsset<engine::TextAsset>("a")->text(), "v2");
  EXPECT_TRUE(log().Contains("is not the expected " + ContentHash(v2).ToString() + " (a stale or altered copy)"));
  EXPECT_TRUE(log().Contains("load assetbundle failed:" + packagedDir() + "/ui/main"));
}

TEST_F(LoaderTest, ADownloadInProgressIsNeverSeenAsACachedCopy) {
  std::string bytes = MakeBundle({{"a.txt", std::string(50000, 'z')}});
  // Sends half and then holds the connection open until Release, which freezes the download at a
  // known point.
  PartialServer stalling(bytes, bytes.size() / 2, /*cut=*/false);
  std::string url = stalling.url("/b");
  auto key = CacheKey::Hash(ContentHash(bytes));
  auto loader = std::make_shared<AssetBundleLoader>("b", ContentHash(bytes), Urls{url});
  auto req = loader->LoadAsync();
  ASSERT_TRUE(WaitFor([&] { return req->progress > 0; }));  // half of it has arrived
  EXPECT_FALSE(engine::BundleCache::IsCached(url, key));
  // The entry path stays free while data arrives; the file appears there only when the download is
  // complete, so its existence alone can mark a usable copy.
  EXPECT_FALSE(std::filesystem::exists(engine::BundleCache::EntryPath(url, key)));
  stalling.Release();
  ASSERT_TRUE(Wait(req));
  EXPECT_TRUE(req->success);
  EXPECT_TRUE(engine::BundleCache::IsCached(url, key));
}

TEST_F(LoaderTest, AFileLargerThanABundleMayBeIsRefusedWithoutBeingRead) {
  engine::Application::platform(engine::RuntimePlatform::Android);  // through the cache
  std::string huge = tempDir() + "/huge";
  std::ofstream(huge).close();
  // The suffix matters: 4 << 30 would overflow a 32-bit int. The result is 4294967296 bytes.
  std::filesystem::resize_file(huge, 4ull << 30);  // sparse: takes no room
  auto loader = std::make_shared<AssetBundleLoader>("huge", 1, Urls{"file://" + huge});
  auto req = loader->LoadAsync();
  ASSERT_TRUE(Wait(req));
  EXPECT_FALSE(req->success);
  ASSERT_EQ(reports.size(), 1u);
  // The message about the size shows that the limit stopped the load, not a failed parse of a file
  // full of zeros.
  EXPECT_NE(reports[0].find("larger than"), std::string::npos) << reports[0];
}

TEST_F(LoaderTest, TempFilesOfUnfinishedDownloadsAreSweptWhenTheCacheOpens) {
  // What a killed run left: an entry and the temp files of two interrupted downloads.
  std::string folder = engine::BundleCache::folder() + "/0123456789abcdef0123456789abcdef";
  // The folder has to be filled before the cache is first used, because the sweep runs when the
  // cache opens.
  std::filesystem::create_directories(folder);
  // The ".tmp-" part marks an unfinished file whether the entry is keyed by version or by hash.
  // Two names have it, hence the count of 2 in the log line, and "v1" is kept.
  for (const char* name : {"v1", "v2.tmp-1234abcd", "h00ff.tmp-99"}) std::ofstream(folder + "/" + name) << "x";
  // The answer is false because the hand-made folder doesn't belong to this URL; the call is made
  // for its side effect.
  EXPECT_FALSE(engine::BundleCache::IsCached("http://cdn/any", CacheKey::Version(1)));  // first use opens the cache
  std::vector<std::string> left;
  for (const auto& f : std::filesystem::directory_iterator(folder)) left.push_back(f.path().filename().string());
  EXPECT_EQ(left, Urls{"v1"});
  EXPECT_TRUE(log().Contains("bundle cache: removed 2 unfinished download(s) left by an earlier run"));
}

TEST_F(LoaderTest, AssetAccessOnAnUnloadedBundleFailsWithItsMessage) {
  auto loader = std::make_shared<AssetBundleLoader>("ui", 1, Urls{});
  // Returns the text of the HostError that f throws, or "no failure" when it returns normally, so
  // a call that wrongly succeeds shows up as a text mismatch. Other exceptions pass through and
  // fail the test.
  auto message = [](const std::function<void()>& f) {
    try {
      f();
    } catch (const engine::HostError& e) {
      return std::string(e.what());
    }
    return std::string("no failure");
  };
  EXPECT_EQ(message([&] { loader->LoadAsset("a", ""); }), "AssetBundle has not been loaded : ui");
  EXPECT_EQ(message([&] { loader->LoadAsset<engine::TextAsset>("a"); }), "AssetBundle has not been loaded : ui");
  // The asynchronous calls also fail at once in the caller, before a callback is needed, which is
  // why nullptr will do here.
  EXPECT_EQ(message([&] { loader->LoadAssetAsync("a", "", nullptr); }), "AssetBundle has not been loaded : ui");
  EXPECT_EQ(message([&] { loader->LoadAllAssetAsync("", nullptr); }), "AssetBundle has not been loaded : ui");
  EXPECT_EQ(message([&] { loader->LoadAllAssets(); }), "you should call AssetBundleLoader.Load() first!");
  EXPECT_EQ(message([&] { loader->Contains("a"); }), "bundle should be loaded first :ui");
}

TEST_F(LoaderTest, LoadsAssetsAsynchronouslyAndUnloadsOnceWithItsLogLine) {
  std::string bytes = MakeBundle({{"a.txt", "A"}, {"b.txt", "B"}});
  Serve("/ui", bytes);
  auto loader = std::make_shared<AssetBundleLoader>("ui", 1, Urls{server().url("/ui")});
  ASSERT_TRUE(Wait(loader->LoadAsync()));
  std::shared_ptr<engine::Asset> one;
  std::vector<std::shared_ptr<engine::Asset>> all;
  bool oneCalled = false, allCalled = false;
  auto h1 = loader->LoadAssetAsync("a", "TextAsset", [&](const auto& a) { one = a, oneCalled = true; });
  auto h2 = loader->LoadAllAssetAsync("TextAsset", [&](const auto& v) { all = v, allCalled = true; });
  // Callbacks don't run inside the call that starts the load, so a caller can finish its own setup
  // first.
  EXPECT_FALSE(oneCalled);
  ASSERT_TRUE(WaitFor([&] { return oneCalled && allCalled; }));
  EXPECT_EQ(std::dynamic_pointer_cast<engine::TextAsset>(one)->text(), "A");
  EXPECT_EQ(all.size(), 2u);
  EXPECT_EQ(loader->GetAllAssetNames(), (Urls{"a.txt", "b.txt"}));
  EXPECT_TRUE(loader->Contains("b.txt"));

  engine::Ref<engine::Asset> kept(one.get());
  // Cleared so that the count below covers only the two Unload calls; the second finds nothing
  // loaded and logs nothing.
  log().Clear();
  loader->Unload(false);
  loader->Unload(false);
  ASSERT_EQ(log().entries().size(), 1u);
  EXPECT_EQ(log().entries()[0].text, "Unload assetbundle : ui,unloadall = False");
  // Unload(false) closes the bundle but leaves the objects loaded from it alive.
  EXPECT_TRUE(kept);
  EXPECT_FALSE(loader->isLoaded());
}

TEST(Request, CompletesOnceCallingEveryHandlerInOrderWithTheValue) {
  auto req = std::make_shared<AssetBundleGroupRequest>();
  std::vector<std::string> calls;
  auto value = std::make_shared<engine::TextAsset>("v", "x");
  req->onDone += [&](const AssetBundleGroupRequest::Value& v) { calls.push_back("first " + v->name()); };
  // The request is captured by reference: a shared pointer copied into its own handler list would
  // form a cycle and keep it alive.
  req->onDone += [&](const AssetBundleGroupRequest::Value&) {
    calls.push_back("second " + std::to_string(req->isDone) + std::to_string(req->success) + std::to_string(static_cast<int>(req->progress)));
  };
  EXPECT_TRUE(req->keepWaiting());
  req->NotifyDone(value, true);
  // "111" is isDone, success and progress as seen inside the second handler. NotifyDone sets them
  // before calling any handler, so a handler can rely on the final state.
  EXPECT_EQ(calls, (std::vector<std::string>{"first v", "second 111"}));
  EXPECT_FALSE(req->keepWaiting());
  EXPECT_EQ(req->value, value);
}

}  // namespace
}  // namespace bundles_test
