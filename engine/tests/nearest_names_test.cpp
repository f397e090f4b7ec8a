// Nearest names for "did you mean" hints, and the once-per-name record of misses.
#include "engine/nearest_names.h"

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/registry.h"
#include "engine/testing/world_test.h"

namespace engine {
namespace {

TEST(NearestNames, OfferWhatATypoWasMeantToBeAndNothingWhenNothingIsNear) {
  const std::vector<std::string> classes = {"ui.Label", "ui.Panel", "ui.Sprite", "ui.Button", "LuaMonoBehaviour"};
  const std::vector<std::string> assets = {"Text/hello.txt", "Text/help.txt", "Sounds/click.wav"};
  struct Case {
    const char* asked;
    // A reference, so the two lists above must outlive the table.
    const std::vector<std::string>& names;
    std::vector<std::string> expected;
  } cases[] = {
      {"ui.Lable", classes, {"ui.Label"}},              // two letters swapped: one edit
      {"UI.LABEL", classes, {"ui.Label"}},              // letter case alone
      {"Label", classes, {"ui.Label"}},                 // without its namespace
      {"ui.Sprit", classes, {"ui.Sprite"}},             // a letter missing
      {"LuaMonoBehavior", classes, {"LuaMonoBehaviour"}},
      {"Text/helo.txt", assets, {"Text/hello.txt", "Text/help.txt"}},  // nearest first
      {"hello.txt", assets, {"Text/hello.txt"}},        // without its folder
      {"ui.Window", classes, {}},                       // nothing near
      {"Zz", classes, {}},                              // short and unlike anything
      {"", classes, {}},
  };
  // The order of the result is compared too: "Text/helo.txt" is one edit from hello.txt but two
  // from help.txt, so hello.txt must come first.
  for (const auto& c : cases) EXPECT_EQ(NearestNames(c.asked, c.names), c.expected) << c.asked;
}

TEST(NearestNames, KeepTheBestFewInNameOrderOnTies) {
  std::vector<std::string> names = {"ab4", "ab1", "ab3", "ab2", "abc1"};
  // "ab1" to "ab4" are all one edit away from "ab0". The tie is settled by name, not by position
  // in the list, and the default limit of three drops "ab4".
  EXPECT_EQ(NearestNames("ab0", names), (std::vector<std::string>{"ab1", "ab2", "ab3"}));
  // "abc1" itself is at distance 0 and "ab1" at 1, by losing the c. "ab2" needs two edits, more
  // than one beyond the best, so it is left out although there is room for a third name.
  EXPECT_EQ(NearestNames("abc1", names), (std::vector<std::string>{"abc1", "ab1"}));  // within one of the best
  EXPECT_EQ(NearestNames("ab0", names, 1), (std::vector<std::string>{"ab1"}));
  // Letter case costs nothing and a swap of neighbours counts once; counted as two replacements
  // the distance would be 2.
  EXPECT_EQ(NameDistance("abcd", "ABDC"), 1u);
  // k to s, e to i, and an added g.
  EXPECT_EQ(NameDistance("kitten", "sitting"), 3u);
}

TEST(NearestNames, ReadAsOneSentence) {
  EXPECT_EQ(DidYouMean({}), "");
  EXPECT_EQ(DidYouMean({"a"}), "did you mean 'a'?");
  EXPECT_EQ(DidYouMean({"a", "b"}), "did you mean 'a' or 'b'?");
  EXPECT_EQ(DidYouMean({"a", "b", "c"}), "did you mean 'a', 'b' or 'c'?");
}

TEST(NearestNames, AMissIsNewOncePerKindAndName) {
  // The record of misses outlives a single test, so it is emptied before the first question. Kind
  // and name together form the key, and letter case counts: "a" and "A" are separate misses.
  ResetMissesForTests();
  EXPECT_TRUE(FirstMiss("asset", "a"));
  EXPECT_FALSE(FirstMiss("asset", "a"));
  EXPECT_TRUE(FirstMiss("bundle", "a"));
  EXPECT_TRUE(FirstMiss("asset", "A"));
  ResetMissesForTests();
  EXPECT_TRUE(FirstMiss("asset", "a"));
}

class ComponentMiss : public testing::WorldTest {};

// The name is misspelt by one swap, near enough for a hint. Every failed call returns null, but
// only the first for a given name writes to the log.
TEST_F(ComponentMiss, AnUnknownClassIsReportedOnceWithTheNearestComponentClass) {
  class Widget : public MonoBehaviour {};
  ClassRegistry::Instance().Register<Widget>("test.Widget");
  GameObject* go = GameObject::Create("Box");
  EXPECT_EQ(go->AddComponent("test.Widgte"), nullptr);
  EXPECT_EQ(go->AddComponent("test.Widgte"), nullptr);  // asked again, e.g. every frame
  EXPECT_EQ(go->AddComponent("Nothing.Like.It"), nullptr);
  // Three failed calls leave two entries. The second name is near no registered class, so its
  // message ends without a hint.
  std::vector<CaptureSink::Entry> expected = {
      {LogLevel::Error,
       "cannot add component 'test.Widgte' to 'Box': no component class of that name is registered; "
       "did you mean 'test.Widget'?"},
      {LogLevel::Error, "cannot add component 'Nothing.Like.It' to 'Box': no component class of that name is registered"}};
  EXPECT_EQ(log().entries(), expected);
  EXPECT_NE(go->AddComponent("test.Widget"), nullptr);
}

}  // namespace
}  // namespace engine
