/*
 * Tests how texts get from a comma-separated file or a Lua table into the key-to-text table, and
 * from there onto labels. The table, the stored language and the resource root are reached through
 * static calls, so the fixture empties the table before each test and a test picks its language
 * before loading. Labels sit on real game objects, because waking, enabling and destroying those
 * decides when a label is listed and refreshed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/game_object.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/testing/world_test.h"
#include "luabridge/runtime.h"
#include "resources/base_localize_text_loader.h"
#include "resources/base_text.h"
#include "resources/localize_label.h"
#include "uikit/label.h"

namespace {

using engine::GameObject;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// The header picks the column: in "key,1,2" language "2" is at index 2, so "hi,ni hao,hello"
// yields "hello". A line must reach that column: "short,x" has nothing at index 2 and is dropped,
// while the extra field of "long,a,b,c" is ignored. An empty key or an empty text still makes an
// entry.
TEST(BaseText, TheLanguageColumnIsTheFirstMatchElseColumnOneAndShortLinesAreSkipped) {
  struct Case {
    const char* text;
    const char* language;
    Pairs texts;
  };
  const Case cases[] = {
      {"key,1,2\r\nhi,ni hao,hello\r\n", "2", {{"hi", "hello"}}},
      {"key,1,2\r\nhi,ni hao,hello", "3", {{"hi", "ni hao"}}},  // no column of language 3: column 1
      {"key,2,2\r\nhi,a,b", "2", {{"hi", "a"}}},                // the first match
      {"key,1,2\r\n\r\nshort,x\r\nlong,a,b,c\r\n", "2", {{"long", "b"}}},
      {"key,1\nhi,x\r\nok,y", "1", {{"ok", "y"}}},  // "\n" alone does not end a line: the header has "1\nhi"
      {"key,1,2\r\nhi,a\rb,c\r\n", "1", {{"hi", "a\rb"}}},
      {"", "1", {}},
      {"key,1\r\n,empty key\r\nk,", "1", {{"", "empty key"}, {"k", ""}}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseBaseText(c.text, c.language), c.texts) << c.text;
}

class Localization : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    resources_ = tempDir() + "/builtin";
    std::filesystem::create_directories(resources_ + "/Text");
    // A null base leaves an empty table that still accepts SetText, so texts set by an earlier
    // test are not found here.
    LocalizeLabel::SetTextDictBase(nullptr);
  }
  void Write(const std::string& name, const std::string& text) {
    // Binary mode keeps "\r\n" as written on every platform. The temporary stream closes at the
    // end of this statement, so the file is complete before SetRoot runs.
    std::ofstream(resources_ + "/" + name, std::ios::binary) << text;
    engine::Resources::SetRoot(resources_);
  }
  // A label object with a LocalizeLabel for `id`; `active` decides whether it wakes now.
  LocalizeLabel* MakeLabel(const std::string& id, bool withLabel = true, GameObject* parent = nullptr) {
    GameObject* go = GameObject::Create(id);
    // Inactive while it is put together, so the component wakes only at SetActive(true), when its
    // id and parent are already set.
    go->SetActive(false);
    if (parent) go->transform()->SetParent(parent->transform());
    if (withLabel) go->AddComponent<ui::Label>();
    auto* l = go->AddComponent<LocalizeLabel>();
    l->id = id;
    go->SetActive(true);
    return l;
  }
  std::string resources_;
};

TEST_F(Localization, TheBaseFileFillsTheTableInTheCurrentLanguageAndAMissingOneLeavesItAlone) {
  Write("Text/baselocalize.txt", "key,1,2\r\nbase_retry,chong shi,Retry\r\n");
  Write("Text/intro1.txt", "Notice\r\nline two");
  engine::PlayerPrefs::SetString("Language", "1");
  BaseLocalizeTextLoader::Load();
  EXPECT_EQ(LocalizeLabel::GetText("base_retry"), "chong shi");
  EXPECT_EQ(BaseLocalizeTextLoader::Load("intro1"), "Notice\r\nline two");  // whole, unparsed
  EXPECT_EQ(BaseLocalizeTextLoader::Load("intro9"), "");
  EXPECT_TRUE(log().Contains("the built-in text resource 'Text/intro9' is missing: it reads as empty"));

  // SetRoot follows the removal just as it follows each Write. One text set by hand and one from
  // the earlier load show that a failed load neither clears nor replaces the table.
  std::filesystem::remove(resources_ + "/Text/baselocalize.txt");
  engine::Resources::SetRoot(resources_);
  LocalizeLabel::SetText("kept", "yes");
  BaseLocalizeTextLoader::Load();
  EXPECT_TRUE(log().Contains("the built-in text resource 'Text/baselocalize' is missing"));
  EXPECT_EQ(LocalizeLabel::GetText("kept"), "yes");
  EXPECT_EQ(LocalizeLabel::GetText("base_retry"), "chong shi");
}

TEST_F(Localization, TheBuiltInBaseFileHasEveryBootKeyInEveryLanguage) {
  engine::Resources::SetRoot(ORB_BUILTIN_DIR);
  for (const char* language : {"1", "2"}) {
    engine::PlayerPrefs::SetString("Language", language);
    // Emptied for each language; otherwise a key missing in "2" would pass with the text loaded
    // for "1".
    LocalizeLabel::SetTextDictBase(nullptr);
    BaseLocalizeTextLoader::Load();
    // A missing key reads as "text_" plus the key. rfind with position 0 can match only at the
    // start, so it returns 0 just for such a fallback.
    for (const char* key : {"base_retry", "base_confirm", "base_policy_not_agree", "base_agree", "base_load_script",
                            "base_check_account_server_error", "base_download_asset", "base_update"})
      EXPECT_NE(LocalizeLabel::GetText(key).rfind("text_", 0), 0u) << key << " in " << language;
  }
  EXPECT_FALSE(BaseLocalizeTextLoader::Load("intro1").empty());
  EXPECT_FALSE(BaseLocalizeTextLoader::Load("intro3").empty());
}

TEST_F(Localization, MissingKeysShowTheKey) {
  // The two fallbacks differ: GetText puts "text_" before the key, while a label shows the bare
  // key.
  EXPECT_EQ(LocalizeLabel::GetText("nope"), "text_nope");
  LocalizeLabel* l = MakeLabel("nope");
  EXPECT_EQ(l->text(), "nope");
  LocalizeLabel::SetText("nope", "found");
  l->ResetText();
  EXPECT_EQ(l->label()->text(), "found");
  // Without a ui::Label beside it there is nowhere to keep a text, so setting one has no effect
  // and reading gives an empty string.
  LocalizeLabel* bare = MakeLabel("bare", false);
  bare->text("ignored");
  EXPECT_EQ(bare->text(), "");
}

TEST_F(Localization, LabelsJoinWhenTheyWakeLeaveWhenDestroyedAndRefreshWhenEnabledOrAsked) {
  LocalizeLabel::SetText("k", "one");
  GameObject* root = GameObject::Create("root");
  LocalizeLabel* a = MakeLabel("k", true, root);
  LocalizeLabel* b = MakeLabel("k", true, root);
  EXPECT_EQ(LocalizeLabel::FindAll(), (std::vector<LocalizeLabel*>{a, b}));
  EXPECT_EQ(a->text(), "one");  // new labels localise themselves when first enabled
  EXPECT_FALSE(a->needUpdate);

  b->gameObject()->SetActive(false);
  LocalizeLabel::SetText("k", "two");
  LocalizeLabel::SetUpdateAll();
  EXPECT_EQ(b->text(), "one");  // disabled: waits for its next enable
  b->gameObject()->SetActive(true);
  EXPECT_EQ(b->text(), "two");

  b->gameObject()->SetActive(false);
  LocalizeLabel::SetText("k", "three");
  LocalizeLabel::LocalizeAll();
  EXPECT_EQ(b->text(), "three");  // at once, disabled or not
  EXPECT_EQ(a->text(), "three");
  // b has been inactive since before LocalizeAll, so both this count and the refresh from the root
  // below cover an inactive child.
  EXPECT_EQ(LocalizeLabel::FindFromRoot(root).size(), 2u);  // inactive ones included
  LocalizeLabel::SetText("k", "four");
  LocalizeLabel::LocalizeFromRoot(root);
  EXPECT_EQ(b->text(), "four");

  engine::DestroyImmediate(a->gameObject());
  // b is inactive here and still listed: being disabled does not take a label off the list. The
  // pointer a is dangling from here on.
  EXPECT_EQ(LocalizeLabel::FindAll(), (std::vector<LocalizeLabel*>{b}));
  GameObject* asleep = GameObject::Create("asleep");
  asleep->SetActive(false);
  asleep->AddComponent<LocalizeLabel>();
  EXPECT_EQ(LocalizeLabel::FindAll().size(), 1u);  // has not woken yet
}

TEST_F(Localization, LuaTablesConvertNumbersAndStringsAsTostringDoesAndSkipTheRest) {
  lua::Runtime runtime;
  runtime.Init({});
  auto table = runtime.DoString(
      "return {hello = 'world', [3] = 4, ratio = 0.1, big = 1e15, flag = true, [true] = 'x', nested = {}}", "texts");
  ASSERT_TRUE(table);
  // One key that the Lua table also has and one that it lacks: the first is overwritten and the
  // second stays, so SetTextDict merges into the table.
  LocalizeLabel::SetText("hello", "old");
  LocalizeLabel::SetText("other", "stays");
  LocalizeLabel::SetTextDict(*table);
  EXPECT_EQ(LocalizeLabel::GetText("hello"), "world");
  EXPECT_EQ(LocalizeLabel::GetText("3"), "4");
  EXPECT_EQ(LocalizeLabel::GetText("ratio"), "0.1");
  // Lua writes floats with "%.14g", which turns 1e15 into exponent form and keeps 0.1 short.
  EXPECT_EQ(LocalizeLabel::GetText("big"), "1e+15");
  EXPECT_EQ(LocalizeLabel::GetText("other"), "stays");
  EXPECT_EQ(LocalizeLabel::GetText("flag"), "text_flag");
  EXPECT_TRUE(log().Contains("LocalizeLabel.SetTextDict: skipped the key 'flag' with a boolean text"));
  EXPECT_TRUE(log().Contains("LocalizeLabel.SetTextDict: skipped a boolean key with a string text"));
  EXPECT_TRUE(log().Contains("LocalizeLabel.SetTextDict: skipped the key 'nested' with a table text"));

  // Unlike SetTextDict, SetTextDictBase swaps the whole table, so "hello" is missing afterwards.
  // The map is shared, not copied.
  auto dict = std::make_shared<LocalizeLabel::Dict>();
  LocalizeLabel::SetTextDictBase(dict);
  (*dict)["late"] = "seen";  // the map itself is the table
  EXPECT_EQ(LocalizeLabel::GetText("late"), "seen");
  EXPECT_EQ(LocalizeLabel::GetText("hello"), "text_hello");
}

}  // namespace
