#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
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
  // A width of 35 holds seven glyphs of 5, so "one two" fills it exactly and the space after it
  // overflows. At 30 the line is full after "one tw", so the break goes back to the space after
  // "one".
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
  // The brackets now count as glyphs, so "[b]a" already fills the width of 20.
  plain.markup = false;
  EXPECT_EQ(ui::WrapText(u"[b]abc", plain).text, u"[b]a\nbc");
}

TEST(TextWrap, PrintedSizeCountsSpacingKerningAndLines) {
  ui::TextStyle style{.fontSize = 10, .spacingX = 2, .spacingY = 3};
  // Spacing falls between glyphs and between lines only: 3 * 5 + 2 * 2 = 19. In the next text the
  // widest line is 4 * 5 + 3 * 2 = 26, and the height is 2 * 10 + 3 = 23.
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

TEST_F(Fonts, TheDefaultIsTheSystemsDejaVuSansWithRealAdvancesAndKerning) {
  engine::Resources::SetRoot(BuiltInResources());
  const ui::Font& font = ui::Fonts::Get("");
  ASSERT_NE(dynamic_cast<const ui::TrueTypeFont*>(&font), nullptr);
  EXPECT_NE(dynamic_cast<const ui::TrueTypeFont&>(font).name().find("DejaVuSans"), std::string::npos);
  EXPECT_GT(font.Advance('W', 20), font.Advance('i', 20));
  EXPECT_NEAR(font.Advance('W', 40), 2 * font.Advance('W', 20), 1e-9);
  EXPECT_LT(font.Kerning('A', 'V', 100), 0);
  EXPECT_GT(font.LineHeight(20), 20);
  EXPECT_EQ(&ui::Fonts::Get("DejaVuSans"), &font);  // its old name, without a warning
  EXPECT_TRUE(log().entries().empty()) << ::testing::PrintToString(log().texts());

  ui::TextStyle style{.fontSize = 20, .font = &font};
  double kerned = ui::PrintedSize(u"AV", style).x;
  EXPECT_NEAR(kerned, font.Advance('A', 20) + font.Advance('V', 20) + font.Kerning('A', 'V', 20), 1e-9);
  EXPECT_EQ(&ui::Fonts::Get("Fixed"), &ui::Fonts::fixed());
}

TEST_F(Fonts, CodePointsTheDefaultLacksComeFromASystemFontThatHasThemEmojiFromAColourOne) {
  engine::Resources::SetRoot(BuiltInResources());
  const auto& font = dynamic_cast<const ui::TrueTypeFont&>(ui::Fonts::Get(""));
  EXPECT_EQ(&font.FontFor('A'), &font);
  for (char32_t cp : {U'名', U'한', U'국', U'\U0001F600', U'\U0001F3AE'}) {
    SCOPED_TRACE(static_cast<unsigned>(cp));
    const ui::TrueTypeFont& shown = font.FontFor(cp);
    EXPECT_NE(&shown, &font);
    EXPECT_TRUE(shown.HasGlyph(cp));
    EXPECT_EQ(shown.colour(), ui::IsEmoji(cp));  // DejaVu's own plain 😀 gives way to colour
    EXPECT_DOUBLE_EQ(font.Advance(cp, 20), shown.Advance(cp, 20));
    EXPECT_GT(font.Advance(cp, 20), 0);
    EXPECT_EQ(font.Kerning('A', cp, 20), 0);
  }
  EXPECT_EQ(&font.FontFor(U'\U0010FFFD'), &font);  // in no font: the default's missing-glyph box
  EXPECT_TRUE(log().entries().empty()) << ::testing::PrintToString(log().texts());

  // The resources' own fallback font wins over the system's for what it has.
  const ui::TrueTypeFont& hangul = font.FontFor(U'한');
  const std::string root = tempDir() + "/own";
  std::filesystem::create_directories(root + "/Fonts");
  std::filesystem::copy_file(BuiltInResources() + "/Fonts/system.txt", root + "/Fonts/system.txt");
  std::ofstream(root + "/Fonts/Fallback.ttf", std::ios::binary) << *hangul.file();
  engine::Resources::SetRoot(root);
  const auto& again = dynamic_cast<const ui::TrueTypeFont&>(ui::Fonts::Get(""));
  EXPECT_EQ(&again, &font);  // the system's file, read once
  EXPECT_EQ(again.FontFor(U'한').name(), "Fonts/Fallback");
}

TEST_F(Fonts, ResourcesWithoutFontsOrLinksAskTheSystemAndAMissingFamilyWarnsOnceNamingThePackage) {
  // The built-in resources hold no links: a copy with a font dropped in cannot write a system file.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(BuiltInResources()))
    EXPECT_FALSE(entry.is_symlink()) << entry.path();

  const std::string root = tempDir() + "/other";
  std::filesystem::create_directories(root + "/Fonts");
  std::ofstream(root + "/Fonts/system.txt") << "# a family this machine lacks\ndefault: No Such Family Sans\nsize 12\n";
  engine::Resources::SetRoot(root);
  const ui::Font& font = ui::Fonts::Get("");
  ASSERT_NE(dynamic_cast<const ui::TrueTypeFont*>(&font), nullptr);  // the first usable font stands in
  EXPECT_EQ(&ui::Fonts::Get(""), &font);
  EXPECT_TRUE(log().Contains("'No Such Family Sans'")) << ::testing::PrintToString(log().texts());
  EXPECT_TRUE(log().Contains("'size 12' (expected 'default: <font family>')")) << ::testing::PrintToString(log().texts());
  EXPECT_EQ(log().entries().size(), 2u) << ::testing::PrintToString(log().texts());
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
