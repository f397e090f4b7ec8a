// PrefabLoader, LocalDataLoader and NativeCacheUtil on a real "Bundles" group loaded from files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bundles/asset_bundle_group.h"
#include "engine/application.h"
#include "engine/bundle/container.h"
#include "engine/bundle/manifest.h"
#include "engine/error.h"
#include "engine/game_object.h"
#include "engine/testing/world_test.h"
#include "resources/local_data_loader.h"
#include "resources/native_cache_util.h"
#include "resources/prefab_loader.h"
#include "engine/testing/host_error_text.h"

namespace fs = std::filesystem;

namespace {

// The temporary stream closes at the end of its statement, so the bytes are on disk before a
// loader opens the file. An existing file is replaced, not appended to.
void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Rows that match two prefixes pin the order of the checks: "atlas_font_cn" also starts with
// "atlas", so the longer prefix has to be tried first. For characters the 18th character decides:
// 'a' leads to "prefab_character_1", while '2' keeps the first 18 characters, which drops "_boss".
TEST(PrefabLoader, ResolvesBundleNamesByTheFirstMatchingPrefix) {
  std::vector<std::pair<std::string, std::string>> cases = {
      {"atlas_font_cn", "atlas_font"},
      {"atlas_common", "atlas"},
      {"prefab_attack_fire", "prefab_attack"},
      {"prefab_buff1", "prefab_buff"},
      {"prefab_character_a", "prefab_character_1"},
      {"prefab_character_a3", "prefab_character_1"},
      {"prefab_character_2", "prefab_character_2"},  // 18 characters: all of them
      {"prefab_character_2_boss", "prefab_character_2"},
      {"prefab_map_3", "prefab_map"},
      {"prefab_skill_a", "prefab_skill"},
      {"prefab_ui_main", "prefab_ui"},
      {"sfx_boom", "sfx"},
      {"prefab_atlasattacher_x", "prefab_ui"},
      {"prefab_operation_1", "prefab_operation"},
      {"effects", "effects"},
      {"", ""},
      {"Atlas", "Atlas"},  // prefixes are matched as they are written
  };
  for (const auto& [requested, bundle] : cases) EXPECT_EQ(PrefabLoader::resolveBundleName(requested), bundle) << requested;
  for (std::string tooShort : {"prefab_character", "prefab_character_"})  // 16 and 17 characters
    EXPECT_NE(engine::testing::HostErrorText([&] { PrefabLoader::resolveBundleName(tooShort); }).find("needs at least 18 characters"),
              std::string::npos)
        << tooShort;
}

// The root's name is what the load callbacks record, and the child "Title" shows that the whole
// tree was built, not just its root.
constexpr const char* kPanel = R"({"name": "Panel", "children": [{"name": "Title"}]})";

class Loaders : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    engine::Application::platform(engine::RuntimePlatform::LinuxPlayer);
  }

  // Packages the bundles, loads the "Bundles" group's manifest from a file and every bundle.
  AssetBundleGroup* LoadGroup(const std::map<std::string, std::vector<std::array<std::string, 3>>>& bundles) {
    // Filled while the bundles are written, because each manifest entry needs the content hash and
    // size of the finished file.
    std::vector<engine::AssetBundleManifest::Bundle> list;
    for (const auto& [name, assets] : bundles) {
      engine::BundleWriter w;
      for (const auto& [path, type, bytes] : assets) w.Add(path, type, bytes);
      std::string file = w.Finish();
      WriteFile(fs::path(engine::Application::streamingAssetsPath()) / name, file);
      // Hash and size come from the same string that was written to disk, so the manifest always
      // describes the packaged file exactly.
      list.push_back({name, engine::ContentHash(file), file.size()});
    }
    engine::BundleWriter m;
    m.Add(engine::AssetBundleManifest::kAssetPath, engine::AssetBundleManifest::kTypeName,
          engine::AssetBundleManifest::Serialize(list));
    // The manifest goes into the temporary folder, not beside the bundles, so its loader has to be
    // pointed at this path before LoadManifest is called.
    std::string manifestPath = tempDir() + "/Bundles.manifest";
    WriteFile(manifestPath, m.Finish());
    auto* group = AssetBundleGroup::GetOrCreateManager("Bundles");
    group->manifestLoader()->UpdateUrl(std::vector<std::string>{manifestPath});
    auto manifest = group->LoadManifest(std::nullopt, 1);
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value. A failure here is recorded and the set-up goes on.
    EXPECT_TRUE(runUntil([&] { return manifest->isDone; }, 10));
    // An empty list leaves no address to load from but the packaged copy, which is where the loop
    // above put the files. This waits for the manifest, which names the bundles that get a loader.
    for (auto& loader : group->GetAllBundleLoaders()) loader->UpdateUrl(std::vector<std::string>{});
    auto all = group->LoadAllAssetBundles();
    EXPECT_TRUE(runUntil([&] { return all->isDone; }, 10));
    // isDone only says that the loading has ended; a failed load would also end the wait, so
    // success is checked on its own.
    EXPECT_TRUE(all->success);
    return group;
  }
  AssetBundleGroup* LoadStandardGroup() {
    // There is deliberately no "prefab_map" bundle, which the tests use as the name without a
    // loader. The text asset beside the panel serves as an asset that exists but is not a
    // template.
    return LoadGroup({{"prefab_ui", {{"ui/panel.prefab.json", "GameObject", kPanel}, {"ui/readme.txt", "TextAsset", "x"}}},
                      {"data_csv", {{"tables/items.csv", "TextAsset", "id,name\n1,sword\n"}}}});
  }
};

TEST_F(Loaders, PrefabsComeOutOfTheirBundleAsTemplatesOutsideTheScene) {
  LoadStandardGroup();
  // Two lookups are at work: "prefab_ui_main" resolves to the bundle "prefab_ui", and
  // "panel.prefab" finds "ui/panel.prefab.json" without its folder or last extension.
  engine::Transform* panel = PrefabLoader::GetFromBundle("prefab_ui_main", "panel.prefab");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->gameObject()->isTemplate());
  EXPECT_FALSE(panel->gameObject()->activeInHierarchy());
  EXPECT_NE(panel->Find("Title"), nullptr);
  // The same pointer comes back, so callers share one template; a change made to it would show up
  // for the others.
  EXPECT_EQ(PrefabLoader::Get("prefab_ui", "panel.prefab", true), panel);
  // A lookup by name in the scene must not find the template, although its root is called "Panel".
  EXPECT_EQ(engine::GameObject::Find("Panel"), nullptr);
  EXPECT_EQ(PrefabLoader::GetFromBundle("prefab_ui", "missing"), nullptr);
  EXPECT_EQ(PrefabLoader::GetFromBundle("prefab_ui", "readme"), nullptr);  // not a template
  EXPECT_EQ(PrefabLoader::GetFromBundle("prefab_map", "panel.prefab"), nullptr);

  // The callbacks append to one list, so the test checks their order as well as their number. The
  // list must outlive the frames run below, as the lambdas hold it by reference.
  std::vector<std::string> calls;
  PrefabLoader::Load("prefab_ui", "panel.prefab", [&](engine::Transform* t) { calls.push_back(t->gameObject()->name()); },
                     [&] { calls.push_back("failed"); });
  PrefabLoader::Load("prefab_ui", "missing", [&](engine::Transform*) { calls.push_back("found?"); },
                     [&] { calls.push_back("missing failed"); });
  PrefabLoader::LoadFromBundle("prefab_map", "x", [&](engine::Transform* t) { calls.push_back(t ? "?" : "no loader"); });
  // Only the request without a bundle loader has answered so far. An asset missing from a loaded
  // bundle is reported in a later frame, like a successful load.
  EXPECT_EQ(calls, (std::vector<std::string>{"no loader"}));  // at once
  runFrames(3);
  EXPECT_EQ(calls, (std::vector<std::string>{"no loader", "Panel", "missing failed"}));
}

TEST_F(Loaders, ReloadingABundleDropsItsTemplatesAndCallsBackWhenLoadedAgain) {
  auto* group = LoadStandardGroup();
  // A Ref reads as false once its object is destroyed, so it can be tested after the reload, when
  // a plain pointer would dangle.
  engine::Ref<engine::Transform> panel = PrefabLoader::GetFromBundle("prefab_ui", "panel.prefab");
  int immediate = 0, reloaded = 0;
  // Elsewhere this name resolves to "prefab_ui"; here it is not resolved, so no loader is found,
  // the callback runs inside the call and the real bundle stays loaded.
  PrefabLoader::ReloadBundle("prefab_ui_main", [&] { ++immediate; });  // only the exact name counts
  EXPECT_EQ(immediate, 1);
  PrefabLoader::ReloadBundle("prefab_ui", [&] { ++reloaded; });
  // The unload happens within ReloadBundle, while loading again takes frames. In between, the old
  // template is gone and both ways of getting a prefab fail.
  EXPECT_FALSE(panel);
  // HostErrorText returns "no failure" when nothing is thrown, so being unequal to it means that
  // some HostError was raised.
  EXPECT_NE(engine::testing::HostErrorText([] { PrefabLoader::GetFromBundle("prefab_ui", "panel.prefab"); }), "no failure");
  EXPECT_EQ(engine::testing::HostErrorText([] { PrefabLoader::LoadFromBundle("prefab_ui", "panel.prefab", nullptr); }),
            "AssetBundle has not been loaded : prefab_ui");
  EXPECT_TRUE(runUntil([&] { return reloaded == 1; }, 10));
  EXPECT_TRUE(group->GetBundleLoader("prefab_ui")->isLoaded());
  // The template has to be fetched again after a reload; pointers from before it stay invalid.
  EXPECT_NE(PrefabLoader::GetFromBundle("prefab_ui", "panel.prefab"), nullptr);
}

// LoadGroup is not called here, so no group exists. The null callbacks are never reached, because
// the lookup throws first.
TEST_F(Loaders, WithoutTheBundlesGroupEveryLoaderFailsInTheLookup) {
  const std::string missing = "AssetBundleManager with manifest :Bundles ,have not been loaded!";
  EXPECT_EQ(engine::testing::HostErrorText([] { PrefabLoader::GetFromBundle("prefab_ui", "x"); }), missing);
  EXPECT_EQ(engine::testing::HostErrorText([] { PrefabLoader::ReloadBundle("prefab_ui", nullptr); }), missing);
  EXPECT_EQ(engine::testing::HostErrorText([] { LocalDataLoader::Load("items", nullptr, nullptr); }), missing);
}

TEST_F(Loaders, DataTablesArriveAsTextAndAFailedLoaderStays) {
  LoadStandardGroup();
  std::vector<std::string> calls;
  // The returned lambda copies the pointer `what`, which is fine for string literals, and refers
  // to `calls`, which has to live until the frames have run.
  auto record = [&](const char* what) { return [&calls, what](const std::string& s) { calls.push_back(what + s); }; };
  LocalDataLoader::Load("tables/items.csv", record("end "), record("failed "));
  LocalDataLoader::Load("tables/none.csv", record("end "), record("failed "));
  auto loaderCount = [](const std::string& name) {
    auto all = engine::GameObject::All();
    return std::count_if(all.begin(), all.end(), [&](auto* go) { return go->name() == name; });
  };
  // The loader object is named after the requested path with "Loader" added, and it exists as soon
  // as Load returns.
  EXPECT_EQ(loaderCount("tables/items.csvLoader"), 1);
  runFrames(3);
  EXPECT_EQ(calls, (std::vector<std::string>{"end id,name\n1,sword\n", "failed No Exist File : tables/none.csv"}));
  // Success removes the loader's object, while a failed load leaves its object in the scene.
  EXPECT_EQ(loaderCount("tables/items.csvLoader"), 0);
  EXPECT_EQ(loaderCount("tables/none.csvLoader"), 1);
}

TEST_F(Loaders, ADataLoaderDestroyedBeforeItsLoadIsDoneCallsNothing) {
  LoadStandardGroup();
  int calls = 0;
  auto* loader = LocalDataLoader::Load("tables/items.csv", [&](const std::string&) { ++calls; }, nullptr);
  // The destruction comes before any frame has run, so the load is still pending and its result
  // must be dropped rather than delivered.
  engine::DestroyImmediate(loader->gameObject());
  runFrames(3);
  EXPECT_EQ(calls, 0);
}

// The group holds no "data_csv" bundle. No frame is run between the call and the check, so the
// failure callback must have run inside Load.
TEST_F(Loaders, MissingDataBundleFailsTheLoadAtOnce) {
  LoadGroup({{"prefab_ui", {{"ui/panel.prefab.json", "GameObject", kPanel}}}});
  std::string failed;
  LocalDataLoader::Load("items", nullptr, [&](const std::string& s) { failed = s; });
  EXPECT_EQ(failed, "No Exist File : items");
}

class TextCache : public engine::testing::WorldTest {
 protected:
  // Ends with a slash, so the tests can append a file name directly.
  std::string textFolder() const { return NativeCacheUtil::CACHE_ROOT() + "Text/"; }
};

TEST_F(TextCache, TextsAreWrittenWholeReadBackAndEmptiedByAnEmptyValue) {
  EXPECT_EQ(NativeCacheUtil::CACHE_ROOT(), engine::Application::persistentDataPath() + "/Cache/");
  // A text that was never written reads as empty, not as an error.
  EXPECT_EQ(NativeCacheUtil::ReadText("never"), "");
  EXPECT_TRUE(fs::is_directory(textFolder()));  // made as a side effect
  EXPECT_EQ(NativeCacheUtil::ReadText(std::nullopt), "");
  EXPECT_EQ(NativeCacheUtil::ReadText(""), "");

  // The explicit length counts 5 + 1 + 6 = 12 bytes; without it the string would end at the zero
  // byte. The round trip shows that texts are kept as raw bytes.
  NativeCacheUtil::WriteText("notes", std::string("first\0second", 12));
  EXPECT_EQ(NativeCacheUtil::ReadText("notes"), std::string("first\0second", 12));
  NativeCacheUtil::WriteText("notes", std::nullopt);  // absent: untouched
  EXPECT_EQ(NativeCacheUtil::ReadText("notes").size(), 12u);
  NativeCacheUtil::WriteText("", "x");  // no name: nothing
  // An empty value differs from an absent one: it cuts the file to 0 bytes but leaves it in place.
  NativeCacheUtil::WriteText("notes", "");
  EXPECT_EQ(fs::file_size(textFolder() + "notes"), 0u);

  // A chat text is a file named after the friend in a folder named after the player, so the same
  // friend id under another player is a separate text.
  NativeCacheUtil::WriteChatText("p1", "f1", "hello");
  EXPECT_EQ(NativeCacheUtil::ReadChatText("p1", "f1"), "hello");
  EXPECT_EQ(NativeCacheUtil::ReadChatText("p1", "f2"), "");
  EXPECT_EQ(NativeCacheUtil::ReadChatText("p2", "f1"), "");
  // Reading was enough to make the folder of "p2", though no file was written in it.
  EXPECT_TRUE(fs::is_directory(textFolder() + "p2"));
  EXPECT_NE(engine::testing::HostErrorText([] { NativeCacheUtil::ReadText("p1"); }).find("it is a folder"), std::string::npos);
  std::vector<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(textFolder())) files.push_back(e.path().filename().string());
  // Directory iteration has no fixed order, so the names are sorted before the comparison. Folders
  // are listed too, and neither the nameless write nor the read of "f2" left an entry.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"f1", "notes", "p1", "p2"}));  // no temporary file left behind
}

TEST_F(TextCache, FileNamesArePathsThatStayInTheTextFolderAndIdsArePlainNames) {
  fs::create_directories(textFolder());
  // The text folder is "Cache/Text/" under the data path, so "../../prefs.sqlite3" would land
  // exactly on this file. Its content is compared at the end to show that no refused write reached
  // it.
  WriteFile(engine::Application::persistentDataPath() + "/prefs.sqlite3", "keep");
  // The links have well-formed names, so the form of the name cannot rule them out; only where
  // they lead can.
  fs::create_symlink(engine::Application::persistentDataPath(), textFolder() + "outside");
  WriteFile(textFolder() + "inside", "in");
  fs::create_symlink(textFolder() + "inside", textFolder() + "alias");
  fs::create_symlink(engine::Application::persistentDataPath() + "/prefs.sqlite3", textFolder() + "leak");
  struct Case {
    std::string name;
    const char* says;  // for a file name; an id is refused as not one plain name
  };
  // These are fragments of the two messages: one for a name of the wrong form, the other for a
  // well-formed name that leads out of the folder.
  const char* notAPath = "plain names joined by '/'";
  const char* outside = "outside the text cache";
  std::vector<Case> refused = {
      {"../../prefs.sqlite3", notAPath},
      {"../prefs.sqlite3", notAPath},
      {"p/../../prefs.sqlite3", notAPath},
      {"p\\f", notAPath},
      {"/etc/passwd", notAPath},
      {"/p", notAPath},
      {"p/", notAPath},
      {"p//f", notAPath},
      {"p/./f", notAPath},
      {"..", notAPath},
      {".", notAPath},
      {std::string("a\0b", 3), notAPath},
      {std::string(5000, 'x'), notAPath},
      {"outside/prefs.sqlite3", outside},  // a folder link out
      {"leak", outside},                   // a file link out
  };
  for (const auto& c : refused) {
    // Shortened because one of the names is 5000 characters long.
    std::string shown = c.name.substr(0, 40);
    EXPECT_NE(engine::testing::HostErrorText([&] { NativeCacheUtil::ReadText(c.name); }).find(c.says), std::string::npos) << shown;
    EXPECT_NE(engine::testing::HostErrorText([&] { NativeCacheUtil::WriteText(c.name, "x"); }).find(c.says), std::string::npos) << shown;
  }
  // Ids are held to a stricter rule than file names: "p/f" is accepted by ReadText and WriteText,
  // but an id must be a single name without a separator.
  for (const std::string id : {"../x", "p/f", "/etc", "..", ".", "p\\f"}) {
    EXPECT_NE(engine::testing::HostErrorText([&] { NativeCacheUtil::WriteChatText(id, "f", "x"); }).find("player id"), std::string::npos) << id;
    EXPECT_NE(engine::testing::HostErrorText([&] { NativeCacheUtil::ReadChatText("p", id); }).find("friend id"), std::string::npos) << id;
  }
  // Plain ids that a link inside the folder leads elsewhere are refused too.
  EXPECT_NE(engine::testing::HostErrorText([] { NativeCacheUtil::WriteChatText("outside", "prefs.sqlite3", "x"); }).find(outside),
            std::string::npos);
  EXPECT_EQ(engine::testing::HostErrorText([] { NativeCacheUtil::ReadText("alias"); }), "no failure");  // a link that stays inside
  EXPECT_EQ(NativeCacheUtil::ReadText("alias"), "in");
  std::ifstream prefs(engine::Application::persistentDataPath() + "/prefs.sqlite3");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(prefs), {}), "keep");
  // Names that only look odd are plain.
  for (std::string fine : {"a..b", "...", ".hidden", "名前", "x y"}) {
    // File name and content are the same text, so a mix-up between two of these files would show.
    NativeCacheUtil::WriteChatText("p", fine, fine);
    EXPECT_EQ(NativeCacheUtil::ReadChatText("p", fine), fine);
  }
}

TEST_F(TextCache, FilesInSubFoldersAreReadAndWrittenWhereTheFolderExists) {
  EXPECT_EQ(NativeCacheUtil::ReadText("player/friend"), "");  // never written (the chat read's form)
  // Unlike WriteText, the chat write makes the player's folder itself.
  NativeCacheUtil::WriteChatText("player", "friend", "hi");
  EXPECT_EQ(NativeCacheUtil::ReadText("player/friend"), "hi");
  NativeCacheUtil::WriteText("player/friend", "again");
  EXPECT_EQ(NativeCacheUtil::ReadChatText("player", "friend"), "again");

  // Writing into a folder that does not exist fails, saying so; made first, it works.
  std::string error = engine::testing::HostErrorText([] { NativeCacheUtil::WriteText("a/b/c", "x"); });
  EXPECT_NE(error.find("cannot write the cache file 'a/b/c': its folder 'a/b' does not exist"), std::string::npos) << error;
  // The refused write leaves nothing behind, not even the first folder of the path.
  EXPECT_FALSE(fs::exists(textFolder() + "a"));
  // Makes both missing levels, "a" and "a/b", in one call.
  NativeCacheUtil::TouchDirectory(textFolder() + "a/b");
  NativeCacheUtil::WriteText("a/b/c", "deep");
  EXPECT_EQ(NativeCacheUtil::ReadText("a/b/c"), "deep");
  EXPECT_NE(engine::testing::HostErrorText([] { NativeCacheUtil::WriteText("a/b", "x"); }).find("it is a folder"), std::string::npos);
  EXPECT_NE(engine::testing::HostErrorText([] { NativeCacheUtil::ReadText("a/b"); }).find("it is a folder"), std::string::npos);
}

TEST_F(TextCache, TouchMakesWhatIsMissingAndLeavesWhatIsThere) {
  std::string dir = tempDir() + "/a/b";
  NativeCacheUtil::TouchDirectory(dir);
  // The second call finds the folder in place and must not fail.
  NativeCacheUtil::TouchDirectory(dir);
  EXPECT_TRUE(fs::is_directory(dir));
  NativeCacheUtil::TouchFile(dir + "/f");
  EXPECT_EQ(fs::file_size(dir + "/f"), 0u);
  WriteFile(dir + "/f", "kept");
  NativeCacheUtil::TouchFile(dir + "/f");
  // Still the 4 bytes of "kept": touching an existing file does not empty it.
  EXPECT_EQ(fs::file_size(dir + "/f"), 4u);
  // TouchFile does not make the parent folder, so a missing one is an error.
  EXPECT_NE(engine::testing::HostErrorText([&] { NativeCacheUtil::TouchFile(tempDir() + "/none/f"); }), "no failure");
}

}  // namespace
