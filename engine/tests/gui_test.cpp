/*
 * Checks immediate-mode controls: BeginFrame starts a new list, each control call adds itself to
 * it, and Button also returns whether an injected click pressed it.
 */
#include <gtest/gtest.h>

#include "engine/gui.h"

namespace {

using engine::GUI;

TEST(Gui, RecordsTheControlsOfTheCurrentFrameOnly) {
  GUI::BeginFrame();
  GUI::Label({1, 2, 3, 4}, "old");
  GUI::BeginFrame();
  EXPECT_FALSE(GUI::Button({0, 0, 10, 10}, "ok"));
  GUI::Label({0, 20, 50, 10}, "hello");
  EXPECT_EQ(GUI::controls(), (std::vector<GUI::Control>{{GUI::Kind::Button, {0, 0, 10, 10}, "ok"},
                                                         {GUI::Kind::Label, {0, 20, 50, 10}, "hello"}}));
}

// The first button under the click in call order uses it up, so the overlapping one drawn later
// gets nothing.
TEST(Gui, InjectedClickPressesTheFirstButtonUnderItInTheNextFrameOnly) {
  GUI::BeginFrame();
  GUI::InjectClick(5, 5);
  EXPECT_FALSE(GUI::Button({0, 0, 10, 10}, "same frame")) << "a click waits for the next frame";
  GUI::BeginFrame();
  EXPECT_FALSE(GUI::Button({20, 0, 10, 10}, "elsewhere"));
  EXPECT_TRUE(GUI::Button({0, 0, 10, 10}, "under"));
  EXPECT_FALSE(GUI::Button({0, 0, 10, 10}, "overlapping")) << "one click presses one button";
  GUI::BeginFrame();
  EXPECT_FALSE(GUI::Button({0, 0, 10, 10}, "under")) << "a click is delivered once";
}

}  // namespace
