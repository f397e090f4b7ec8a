// The input files of run and demo --input: what each line says, and every way a line is refused
// with its file, line and reason.
#include <gtest/gtest.h>

#include "apps/orbhost/input_script.h"
#include "engine/error.h"

namespace {

TEST(InputScript, EachLineIsAnActionAtItsTime) {
  auto actions = orbhost::ParseInputScript(
      "# taps\n"
      "0.5 tap Screen/PlayButton\n"
      "\n"
      "1 tap 640 360   # a point\n"
      "2 drag Screen/Slider 120 -5\n"
      "2 drag 10 20 30 40\n"
      "3 type  hello there  \n"
      "3.5 key Return\n"
      "4 keyboard cancel\n",
      "taps.txt");
  // Nine lines go in; the comment and the blank line give no action.
  ASSERT_EQ(actions.size(), 7u);
  EXPECT_EQ(actions[0].target, "Screen/PlayButton");
  EXPECT_EQ(actions[0].line, 2);
  // A point leaves the target empty and fills x and y instead, which is how the two forms of tap
  // are told apart.
  EXPECT_EQ(actions[1].target, "");
  EXPECT_EQ(actions[1].x, 640);
  EXPECT_EQ(actions[2].dy, -5);
  // Four numbers are x, y, dx, dy, so 30 is the third. Both drags are at time 2: equal times are
  // accepted, earlier ones refused.
  EXPECT_EQ(actions[3].dx, 30);
  // The spaces around the typed text are dropped, the one inside it kept.
  EXPECT_EQ(actions[4].text, "hello there");
  EXPECT_EQ(actions[5].text, "Return");
  EXPECT_EQ(actions[6].text, "cancel");
}

TEST(InputScript, ABadLineIsRefusedNamingItsFileLineAndWhy) {
  const std::pair<const char*, const char*> cases[] = {
      {"soon tap A", "taps.txt:1: 'soon' is not a time"},
      {"-1 tap A", "'-1' is not a time"},
      {"nan tap A", "'nan' is not a time"},
      {"2 tap A\n1 tap B", "taps.txt:2: the time 1 comes before the line above's"},
      {"1", "no action after the time"},
      {"1 press A", "'press' is no action"},
      {"1 tap 10", "tap takes an object's path, or x y"},
      {"1 drag A 5", "drag takes a path (or x y) and then dx dy"},
      {"1 type", "type needs the text"},
      {"1 key Retrun", "did you mean 'Return'?"},
      {"1 keyboard close", "keyboard takes done or cancel"},
  };
  // Each text must throw a HostError containing the expected part; an exception of another type
  // escapes the catch and fails the test.
  for (const auto& [text, says] : cases) {
    try {
      orbhost::ParseInputScript(text, "taps.txt");
      ADD_FAILURE() << text << " was taken";
    } catch (const engine::HostError& e) {
      EXPECT_NE(std::string(e.what()).find(says), std::string::npos) << text << ": " << e.what();
    }
  }
}

}  // namespace
