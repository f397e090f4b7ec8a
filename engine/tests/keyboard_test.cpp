/*
 * Checks the life of an on-screen keyboard. Open makes it the visible one at once, but it turns
 * active with the next frame; typing, Finish and Cancel also land with a frame. Opening another
 * keyboard or deactivating the open one takes effect immediately.
 */
#include <gtest/gtest.h>

#include "engine/input.h"
#include "engine/testing/world_test.h"

namespace {

using engine::TouchScreenKeyboard;

class Keyboard : public engine::testing::WorldTest {};

TEST_F(Keyboard, OpensActiveInTheNextFrameTakesTypingAndEndsDoneOrCancelled) {
  auto kb = TouchScreenKeyboard::Open("hi", {.keyboardType = 4, .secure = true});
  EXPECT_FALSE(kb->active());
  EXPECT_EQ(TouchScreenKeyboard::visible(), kb);
  EXPECT_EQ(kb->options().keyboardType, 4);
  runFrames(1);
  EXPECT_TRUE(kb->active());
  // The backspace removes the whole two-byte é, not its last byte, which leaves "hi!?".
  TouchScreenKeyboard::Type("!é\b?");
  EXPECT_EQ(kb->text(), "hi");  // typing lands with the next frame
  runFrames(1);
  EXPECT_EQ(kb->text(), "hi!?");
  TouchScreenKeyboard::Finish();
  runFrames(1);
  EXPECT_TRUE(kb->done());
  EXPECT_FALSE(kb->active());
  EXPECT_FALSE(kb->wasCanceled());
  EXPECT_EQ(TouchScreenKeyboard::visible(), nullptr);

  auto second = TouchScreenKeyboard::Open("");
  runFrames(1);
  TouchScreenKeyboard::Cancel();
  runFrames(1);
  // Done and cancelled exclude each other, so a caller can tell accepted text from abandoned text.
  EXPECT_TRUE(second->wasCanceled());
  EXPECT_FALSE(second->done());
  EXPECT_FALSE(second->active());
}

TEST_F(Keyboard, OpeningAnotherOrDeactivatingClosesTheOpenOne) {
  auto first = TouchScreenKeyboard::Open("a");
  runFrames(1);
  auto second = TouchScreenKeyboard::Open("b");
  EXPECT_FALSE(first->active());
  runFrames(1);
  second->active(false);
  EXPECT_FALSE(second->active());
  // Deactivating closes the keyboard without counting as done.
  EXPECT_FALSE(second->done());
  EXPECT_EQ(TouchScreenKeyboard::visible(), nullptr);
  TouchScreenKeyboard::Type("x");  // nothing is open: typing goes nowhere
  runFrames(1);
  EXPECT_EQ(second->text(), "b");
}

}  // namespace
