#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace std::string_literals;

#include "engine/error.h"
#include "engine/resources.h"
#include "engine/testing/world_test.h"
#include "uikit/font.h"
#include "uikit/text_layout.h"
#include "uikit/text_markup.h"

namespace {

// Fixed-advance font, size 10: every glyph 5 wide, lines 10 high, no spacing.
ui::TextStyle Style(int maxWidth, int maxLines = 0, int maxHeight = 0) {
  return {.fontSize = 10, .maxWidth = maxWidth, .maxHeight = maxHeight, .maxLines = maxLines};
}

TEST(TextWrap, BreaksFallAtSpacesBetweenCjkAndInsideLongWordsNeverInsideAPair) {
  struct Case {
    std::u16string text;
    ui::TextStyle style;
    std::u16string wrapped;
    bool fits;
  };
  const Case cases[] = {
      {u"one two three", Style(35), u"one two\nthree", true},     // the breaking space becomes "\n"
      {u"one two three", Style(30), u"one\ntwo\nthree", true},
      {u"abcdefghij", Style(20), u"abcd\nefgh\nij", true},        // a long word is cut, "\n" inserted
      {u"ab cdefghij", Style(20), u"ab\ncdef\nghij", true},
      {u"你好世界", Style(15), u"你好世\n界", true},              // between any two CJK characters
      {u"ab你好", Style(15), u"ab你\n好", true},
      {u"😀😀😀", Style(12), u"😀😀\n😀", true},                   // a pair is one glyph, never split
      {u"abc", Style(1), u"a\nb\nc", true},                        // every line takes a code point
      {u"[ff0000]abcd[-] ef", Style(20), u"[ff0000]abcd[-]\nef", true},  // tags take no width
      {u"ab[b]cd[/b]ef", Style(20), u"ab[b]cd[/b]\nef", true},     // and are never broken
      {u"a\n\nb", Style(0), u"a\n\nb", true},
      {u"one two three", Style(35, 1), u"one two", false},       // the line limit cuts
      {u"abcdefghij", Style(20, 2), u"abcd\nefgh", false},
      {u"aaa bbb ccc", Style(15, 0, 25), u"aaa\nbbb", false},      // two lines fit in 25
      {u"aaa bbb", Style(15, 0, 3), u"aaa", false},                // at least one line
      {u"a\nb\nc", Style(0, 2), u"a\nb", false},
      {u"", Style(10), u"", true},
  };
  for (const auto& c : cases) {
    ui::WrappedText w = ui::WrapText(c.text, c.style);
    EXPECT_EQ(w.text, c.wrapped) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(w.fits, c.fits) << std::string(c.text.begin(), c.text.end());
  }
  // Without markup the brackets are text.
  ui::TextStyle plain = Style(20);
  plain.markup = false;
  EXPECT_EQ(ui::WrapText(u"[b]abc", plain).text, u"[b]a\nbc");
}

TEST(TextWrap, PrintedSizeCountsSpacingKerningAndLines) {
  ui::TextStyle style{.fontSize = 10, .spacingX = 2, .spacingY = 3};
  EXPECT_EQ(ui::PrintedSize(u"abc", style), (engine::Vector2{19, 10}));
  EXPECT_EQ(ui::PrintedSize(u"ab\n[b]abcd[/b]", style), (engine::Vector2{26, 23}));
  EXPECT_EQ(ui::PrintedSize(u"", style), (engine::Vector2{0, 0}));
  EXPECT_EQ(ui::StripMarkup(u"[ff0000]red[-] [b]b[/b] [x] [url=http://a]u[/url]"), u"red b [x] u");
}

// Leaves no fonts behind: other tests of the binary measure with the fixed font by default.
class Fonts : public engine::testing::WorldTest {
 protected:
  void TearDown() override {
    engine::Resources::SetRoot(tempDir());
    ui::Fonts::Clear();
    WorldTest::TearDown();
  }
};

// The checkout's built-in resources (an absolute path: __FILE__ may be relative to the build).
std::string BuiltInResources() { return ORB_BUILTIN_DIR; }

TEST_F(Fonts, TheDefaultIsDejaVuFromTheBuiltInResourcesWithRealAdvancesAndKerning) {
  engine::Resources::SetRoot(BuiltInResources());
  const ui::Font& font = ui::Fonts::Get("");
  ASSERT_NE(dynamic_cast<const ui::TrueTypeFont*>(&font), nullptr);
  EXPECT_GT(font.Advance('W', 20), font.Advance('i', 20));
  EXPECT_NEAR(font.Advance('W', 40), 2 * font.Advance('W', 20), 1e-9);
  EXPECT_LT(font.Kerning('A', 'V', 100), 0);
  EXPECT_GT(font.LineHeight(20), 20);
  EXPECT_EQ(&ui::Fonts::Get("DejaVuSans"), &font);

  ui::TextStyle style{.fontSize = 20, .font = &font};
  double kerned = ui::PrintedSize(u"AV", style).x;
  EXPECT_NEAR(kerned, font.Advance('A', 20) + font.Advance('V', 20) + font.Kerning('A', 'V', 20), 1e-9);
  EXPECT_EQ(&ui::Fonts::Get("Fixed"), &ui::Fonts::fixed());
}

TEST_F(Fonts, CodePointsTheDefaultLacksAreMeasuredFromTheBuiltInFallbackFont) {
  engine::Resources::SetRoot(BuiltInResources());
  const auto& font = dynamic_cast<const ui::TrueTypeFont&>(ui::Fonts::Get(""));
  const auto& fallback = dynamic_cast<const ui::TrueTypeFont&>(ui::Fonts::Get("Fallback"));
  ASSERT_FALSE(font.HasGlyph(U'名'));
  EXPECT_EQ(&font.FontFor('A'), &font);
  EXPECT_EQ(&font.FontFor(U'名'), &fallback);
  EXPECT_EQ(&font.FontFor(U'\U0010FFFD'), &font);  // in neither: the default's missing-glyph box
  EXPECT_DOUBLE_EQ(font.Advance(U'名', 20), fallback.Advance(U'名', 20));
  EXPECT_EQ(font.Kerning('A', U'名', 20), 0);
}

TEST_F(Fonts, UnknownNamesFallBackToTheDefaultWithOneWarningAndBadFontsAreRefused) {
  engine::Resources::SetRoot(tempDir());  // no resources hold DejaVu here
  EXPECT_EQ(&ui::Fonts::Get(""), &ui::Fonts::fixed());
  EXPECT_EQ(&ui::Fonts::Get("Missing"), &ui::Fonts::fixed());
  EXPECT_EQ(&ui::Fonts::Get("Missing"), &ui::Fonts::fixed());
  auto warnings = log().entries();
  EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                          [](const auto& e) { return e.level == engine::LogLevel::Warning; }),
            1);

  std::string truncated = "\0\1\0\0\0\1\0\0\0\0\0\0glyf\0\0\0\0\0\0\0\x20\0\0\x10\0"s;
  for (const std::string& bytes : {std::string(), std::string("not a font at all"), truncated})
    EXPECT_THROW(ui::Fonts::Register("Bad", bytes), engine::HostError);
  EXPECT_THROW(ui::Fonts::Register("Huge", std::string(ui::TrueTypeFont::kMaxBytes + 1, '\0')), engine::HostError);
}

}  // namespace
