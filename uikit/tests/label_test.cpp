/*
 * Checks how text is split into lines and measured, and how a label reports its corners, size and
 * need to redraw. The layout cases call LayOutText directly with a style and need no world; the
 * widget tests create a label on an object and read it back after changing its properties.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/testing/world_test.h"
#include "uikit/label.h"
#include "uikit/text_layout.h"

namespace {

using Lines = std::vector<std::string>;

TEST(TextLayout, LinesBreakAtNewlinesAndBetweenWordsAndStopAtTheLimit) {
  struct Case {
    const char* text;
    int maxWidth, maxLines;
    Lines lines;
    double width, height;  // font size 10: glyphs 5 wide, lines 10 high, spacing 1 and 2
  };
  // A line of n glyphs is 5n + (n − 1) wide, so "abc" is 17 and "one two" is 41: too wide for 35
  // but not for 70. Three lines are 3 × 10 + 2 × 2 = 34 high. A limit of 0 means no limit, and
  // markup tags take no width.
  const Case cases[] = {
      {"", 0, 0, {}, 0, 0},
      {"abc", 0, 0, {"abc"}, 17, 10},
      {"ab\ncd", 0, 0, {"ab", "cd"}, 11, 22},
      {"one two three", 35, 0, {"one", "two", "three"}, 29, 34},
      {"one two three", 70, 0, {"one two", "three"}, 41, 22},
      {"abcdefghij", 23, 0, {"abcd", "efgh", "ij"}, 23, 34},  // a long word is cut between glyphs
      {"a\nb\nc", 0, 2, {"a", "b"}, 5, 22},
      {"[ff0000]red[-] [b]bold[/b] [x]", 0, 0, {"red bold [x]"}, 71, 10},  // [x] is not a tag
      {"你好世界", 17, 0, {"你好世", "界"}, 17, 22},  // glyphs, not bytes
  };
  for (const auto& c : cases) {
    ui::TextStyle style{.fontSize = 10, .spacingX = 1, .spacingY = 2, .maxWidth = c.maxWidth, .maxLines = c.maxLines};
    ui::TextLayout layout = ui::LayOutText(c.text, style);
    EXPECT_EQ(layout.lines, c.lines) << c.text;
    EXPECT_EQ(layout.size, (engine::Vector2{c.width, c.height})) << c.text;
  }
  EXPECT_EQ(ui::LayOutText("[b]x[/b]", {.markup = false}).lines, Lines{"[b]x[/b]"});
}

class Widgets : public engine::testing::WorldTest {};

TEST_F(Widgets, CornersFollowThePivotThePositionAndTheScale) {
  auto* go = engine::GameObject::Create("w");
  auto* label = go->AddComponent<ui::Label>();
  label->width(40);
  label->height(20);
  struct Case {
    ui::Pivot pivot;
    engine::Vector3 bottomLeft;
  };
  // The pivot is the local origin. With TopLeft, the 40 × 20 box hangs below and to the right of
  // it, so its bottom-left corner is (0, −20).
  for (const Case& c : {Case{ui::Pivot::Center, {-20, -10, 0}}, Case{ui::Pivot::TopLeft, {0, -20, 0}},
                        Case{ui::Pivot::BottomRight, {-40, 0, 0}}, Case{ui::Pivot::Top, {-20, -20, 0}}}) {
    label->pivot(c.pivot);
    auto corners = label->localCorners();
    EXPECT_EQ(corners[0], c.bottomLeft) << ui::PivotName(c.pivot);
    EXPECT_EQ(corners[2], (c.bottomLeft + engine::Vector3{40, 20, 0})) << ui::PivotName(c.pivot);
  }
  // The loop leaves the pivot at Top, where the local top-left corner is (−20, 0): doubled and
  // moved, it becomes (60, 50).
  go->transform()->localPosition = {100, 50, 0};
  go->transform()->localScale = {2, 2, 1};
  EXPECT_EQ(label->worldCorners()[1], (engine::Vector3{60, 50, 0}));  // top-left of a Top pivot, doubled
}

TEST_F(Widgets, VisibleChangesSetTheChangedMarkAndEqualValuesDoNot) {
  auto* label = engine::GameObject::Create("w")->AddComponent<ui::Label>();
  EXPECT_TRUE(label->changed());  // new widgets need drawing
  label->ClearChanged();
  label->text("");
  label->alpha(1);
  label->width(-5);  // sizes are at least 0
  EXPECT_TRUE(label->changed());
  EXPECT_EQ(label->width(), 0);
  label->ClearChanged();
  // The width was already clamped to 0, so this is an equal value and must not set the mark again.
  label->width(0);
  EXPECT_FALSE(label->changed());
  label->text("hello");
  EXPECT_TRUE(label->changed());
  label->width(100);
  label->fontSize(20);
  // Five glyphs, each half the font size wide, make 5 × 10 = 50.
  EXPECT_EQ(label->printedSize(), (engine::Vector2{50, 20}));
}

}  // namespace
