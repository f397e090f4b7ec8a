#include <gtest/gtest.h>

#include "allocation_counter.h"
#include "chat_fixture.h"
#include "engine/utf16.h"
#include "engine/transform.h"
#include "uikit/sprite.h"

namespace {

using Split = std::vector<TextContent>;
TextContent T(const char* s) { return {s, false}; }
TextContent S(const char* s) { return {s, true}; }

TEST_F(ChatFixture, SpliteTextTurnsKnownNamesInParenthesesIntoSymbols) {
  struct Case {
    const char* text;
    Split pieces;
  };
  const Case cases[] = {
      {"hi (smile) there", {T("hi "), S("smile"), T(" there")}},
      {"hi (Smile) there", {T("hi (Smile) there")}},  // names match case-sensitively
      {"()", {T("()")}},
      {"(smile_1)", {T("(smile_1)")}},
      {"(a(smile)", {T("(a(smile)")}},  // the '(' that closes a candidate opens none
      {"(smile)(smile)", {S("smile"), S("smile")}},
      {"ends in (abc", {T("ends in (abc")}},
      {"x(", {T("x(")}},
      {"", {T(" ")}},
      {"(smile)", {S("smile")}},
      {"表情(smile)😀", {T("表情"), S("smile"), T("😀")}},
  };
  for (const auto& c : cases) EXPECT_EQ(UIChatLabel::SpliteText(c.text), c.pieces) << c.text;
  UIChatLabel::UnloadAll();
  EXPECT_EQ(UIChatLabel::SpliteText("hi (smile) there"), Split{T("hi (smile) there")});
}

TEST_F(ChatFixture, AtlasesAreAddedOnceAndDestroyedOnesAreDropped) {
  UIChatLabel::AddAtlas(atlas);
  UIChatLabel::AddAtlas(nullptr);
  EXPECT_EQ(UIChatLabel::atlases().size(), 1u);
  engine::DestroyImmediate(atlas->gameObject());
  EXPECT_EQ(UIChatLabel::SpliteText("(smile)"), Split{T("(smile)")});
  auto* other = engine::GameObject::Create("other")->AddComponent<ui::Atlas>();
  UIChatLabel::AddAtlas(other);
  EXPECT_EQ(UIChatLabel::atlases().size(), 1u);
}

TEST_F(ChatFixture, TextWrapsAtTheSamplersWidthAndSymbolsSitInTheLine) {
  struct Case {
    const char* text;
    std::vector<Piece> pieces;
    double width, height;
  };
  const Case cases[] = {
      {"aaaa bbbb cccc dddd eeee", {{"aaaa bbbb cccc dddd", 0, 0}, {"eeee", 0, -20}}, 190, 40},
      {"abcdefghijklmnopqrstuvwxy", {{"abcdefghijklmnopqrst", 0, 0}, {"uvwxy", 0, -20}}, 200, 40},
      {"ab(smile)cd", {{"ab", 0, 0}, {"(smile)", 20, 0}, {"    cd", 0, 0}}, 60, 20},
      // a symbol that does not fit starts the next line
      {"xxxxxxxxxxxxxxxxxxx(smile)", {{"xxxxxxxxxxxxxxxxxxx", 0, 0}, {"(smile)", 0, -20}}, 190, 40},
      // a tall one pushes its line's text down to its bottom, and the next line below it
      {"ab(tall)cd xxxxxxxxxxxxxxxxx",
       {{"ab", 0, -20}, {"(tall)", 20, 0}, {"    cd", 0, -20}, {"xxxxxxxxxxxxxxxxx", 0, -40}}, 170, 60},
      // one wider than the label takes an empty line and the text goes on below
      {"(wide)ab", {{"(wide)", 0, 0}, {"ab", 0, -20}}, 500, 40},
      {"ab\ncd", {{"ab", 0, 0}, {"cd", 0, -20}}, 20, 40},
      {"你好世界你好世界你好世界你好世界你好世界你好", {{"你好世界你好世界你好世界你好世界你好世界", 0, 0}, {"你好", 0, -20}}, 200, 40},
  };
  for (const auto& c : cases) {
    chat->text(c.text);
    EXPECT_EQ(Pieces(), c.pieces) << c.text;
    EXPECT_EQ(chat->totalWidth(), c.width) << c.text;
    EXPECT_EQ(chat->totalHeight(), c.height) << c.text;
  }
  chat->text("");
  EXPECT_TRUE(Pieces().empty());
  EXPECT_EQ(chat->totalHeight(), 20);
}

TEST_F(ChatFixture, LayoutEndsForSamplersTooSmallForALineOrAGlyphAndForSpacesOfNoWidth) {
  sampler->spacingX(-10);  // a space then advances nothing: a fixed width stands in
  chat->text("ab(smile)cd");
  EXPECT_EQ(chat->spaceWidth, 10);
  sampler->spacingX(0);

  sampler->width(5);  // narrower than a glyph: one code point per line
  chat->text("abc");
  EXPECT_EQ(Pieces(), (std::vector<Piece>{{"a", 0, 0}, {"b", 0, -20}, {"c", 0, -40}}));
  sampler->width(200);
  sampler->height(5);  // lower than a line: each piece takes its own height
  chat->text("abc def");
  EXPECT_EQ(Pieces(), (std::vector<Piece>{{"abc def", 0, 0}}));
  EXPECT_EQ(chat->totalHeight(), 25);
}

TEST_F(ChatFixture, ColourRecoloursTextPiecesAtOnceAndLeavesSymbolsAlone) {
  chat->text("hi (smile) there");
  engine::Color red{1, 0, 0, 1};
  chat->color(red);
  for (ui::Label* label : chat->gameObject()->GetComponentsInChildren<ui::Label>(true)) EXPECT_EQ(label->color(), red);
  EXPECT_EQ(chat->gameObject()->GetComponentInChildren<ui::Sprite>()->color(), (engine::Color{1, 1, 1, 1}));
  chat->text("new text");  // later pieces are copies of the recoloured sampler
  EXPECT_EQ(chat->transform()->GetChild(1)->GetComponent<ui::Label>()->color(), red);
}

// Chat words with symbols, `units` long.
std::string ChatText(std::size_t units) {
  std::string text;
  while (text.size() < units) text += "hello team (smile) attack the tower now (tall) gg ";
  return text.substr(0, units);
}

TEST_F(ChatFixture, AChatLabelShowsAtMostItsStatedUnitsAndCutsLongerTextWithAWarning) {
  const std::size_t most = UIChatLabel::kMaxTextUnits;
  chat->text(std::string(most, 'x'));
  EXPECT_EQ(chat->text().size(), most);
  EXPECT_EQ(log().entries().size(), 0u);

  chat->text(std::string(4 * 1024 * 1024, 'y'));  // 4 MB, as a script may set it
  EXPECT_EQ(chat->text(), std::string(most, 'y'));
  ASSERT_EQ(log().entries().size(), 1u);
  EXPECT_EQ(log().entries()[0].text, "chat label 'chat': a text of 4194304 units is cut to its first 65536 "
                                     "(the most a chat label shows)");
  EXPECT_EQ(Pieces().size(), (most + 19) / 20);  // 20 glyphs to a line of the sampler

  // Never half a pair: the cut falls before a pair that would straddle it.
  std::string pairs = std::string(most - 1, 'z') + "😀😀";
  chat->text(pairs);
  EXPECT_EQ(engine::Utf8ToUtf16Lossy(chat->text()).size(), most - 1);
}

TEST_F(ChatFixture, LayingOutChatTextTakesWorkInProportionToItsLength) {
  struct Work {
    double bytes, pieces;
  };
  auto layOut = [&](std::size_t units) {
    chat->text("");
    std::size_t before = AllocatedBytes();
    chat->text(ChatText(units));
    return Work{static_cast<double>(AllocatedBytes() - before), static_cast<double>(Pieces().size())};
  };
  const std::size_t small = 4096, large = 8 * small;  // both within the label's limit
  Work a = layOut(small), b = layOut(large);
  // Eight times the text: eight times the pieces and their copies; quadratic work would be 64.
  EXPECT_NEAR(b.pieces / a.pieces, 8, 0.5);
  EXPECT_GT(b.bytes / a.bytes, 6);
  EXPECT_LT(b.bytes / a.bytes, 10);
}

}  // namespace
