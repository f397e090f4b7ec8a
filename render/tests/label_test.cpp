#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/frame_buffer.h"
#include "engine/resources.h"
#include "render/draw_list.h"
#include "render/glyphs.h"
#include "render/label_drawing.h"
#include "render/tests/render_test.h"
#include "uikit/font.h"
#include "uikit/label.h"

namespace {

constexpr engine::Color32 kBlack{0, 0, 0, 255};

class LabelPicture : public render::testing::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    engine::Resources::SetRoot(ORB_BUILTIN_DIR);  // DejaVu Sans, the default font
  }

  ui::Label* AddLabel(const std::string& text, ui::Pivot pivot, double x = 0, double y = 0) {
    auto* label = engine::GameObject::Create("label")->AddComponent<ui::Label>();
    label->transform()->localPosition = {x, y, 0};
    label->fontSize(24);
    label->width(400);
    label->height(40);
    label->pivot(pivot);
    label->text(text);
    return label;
  }

  // The printed rectangle as the renderer places it.
  static render::PixelRect Printed(ui::Label& label) {
    render::DrawItem item;
    auto corners = label.worldCorners();
    // Corners 0 and 2 are bottom-left and top-right; the 1280 × 720 space matches the fixture's
    // screen, one pixel per unit.
    item.rect = render::ScreenSpace(1280, 720).ToPixels(corners[0], corners[2]);
    return render::PrintedRect(item, label);
  }

  struct Ink {
    // The start values lie beyond the screen's pixels, so the first ink found sets the box; with
    // no ink count stays 0.
    int count = 0, x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  };
  // The pixels that are not black, and their bounding box.
  static Ink InkOnScreen() {
    engine::FrameBuffer::Refresh();
    Ink ink;
    for (int y = 0; y < 720; ++y)
      for (int x = 0; x < 1280; ++x) {
        if (engine::FrameBuffer::GetPixel(x, y) == kBlack) continue;
        ++ink.count;
        ink.x0 = std::min(ink.x0, x), ink.y0 = std::min(ink.y0, y);
        // One past the pixel, so x1 and y1 are exclusive like a PixelSpan's.
        ink.x1 = std::max(ink.x1, x + 1), ink.y1 = std::max(ink.y1, y + 1);
      }
    return ink;
  }
};

TEST_F(LabelPicture, GlyphCoverageLiesInsideThePrintedRectangleAndGrowsWithTheText) {
  // The test is about real glyph shapes, so it stops here if the default font is not a TrueType
  // one.
  ASSERT_NE(dynamic_cast<const ui::TrueTypeFont*>(&ui::Fonts::Get("")), nullptr);
  for (ui::Pivot pivot : {ui::Pivot::Center, ui::Pivot::TopLeft, ui::Pivot::BottomRight}) {
    SCOPED_TRACE(ui::PivotName(pivot));
    auto* label = AddLabel("Hello", pivot, -100, 50);
    int previous = 0;
    for (const char* text : {"Hello", "Hello world", "Hello world, again and again until it wraps twice over"}) {
      label->text(text);
      Ink ink = InkOnScreen();
      render::PixelRect r = Printed(*label);
      EXPECT_GT(ink.count, previous) << text;
      EXPECT_GE(ink.x0, r.left - 1) << text;
      EXPECT_LE(ink.x1, r.right + 1) << text;
      EXPECT_GE(ink.y0, r.top - 1) << text;
      EXPECT_LE(ink.y1, r.bottom + 1) << text;
      previous = ink.count;
    }
    // A label left alive would add its ink to the next pivot's count.
    engine::DestroyImmediate(label->gameObject());
  }
}

TEST_F(LabelPicture, GlyphsAreAntiAliasedAndColourMarkupIsHonoured) {
  auto* label = AddLabel("[ff0000]Red[-] [0000ff80]Blue[-] White", ui::Pivot::Center);
  engine::FrameBuffer::Refresh();
  int red = 0, blue = 0, white = 0, partial = 0;
  // The 400 × 40 label centred at (640, 360) covers 440..840 × 340..380; the scan adds a margin
  // around it.
  for (int y = 300; y < 420; ++y)
    for (int x = 400; x < 880; ++x) {
      engine::Color32 p = *engine::FrameBuffer::GetPixel(x, y);
      // Over black, an edge pixel keeps its hue and only gets darker, so it still counts by
      // colour. The three colour conditions exclude each other, so the later sum counts no pixel
      // twice.
      if (p.r > 0 && p.g == 0 && p.b == 0) ++red;
      if (p.b > 0 && p.r == 0 && p.g == 0) {
        ++blue;
        EXPECT_LE(p.b, 129);  // half alpha at most
      }
      if (p.r > 0 && p.r == p.g && p.g == p.b) ++white;
      if (p.r > 0 && p.r < 250) ++partial;
    }
  EXPECT_GT(red, 50);
  EXPECT_GT(blue, 50);
  EXPECT_GT(white, 50);
  EXPECT_GT(partial, 20);  // edges are partly covered

  label->supportEncoding(false);  // the tags print as text: more ink, none of it coloured
  Ink ink = InkOnScreen();
  EXPECT_GT(ink.count, red + blue + white);
}

TEST_F(LabelPicture, CharactersTheDefaultFontLacksAreDrawnFromTheFallbackNotAsBoxes) {
  const ui::Font& font = ui::Fonts::Get("");
  const ui::GlyphCoverage name = render::Glyphs::Get(font, 24, U'名');
  const ui::GlyphCoverage before = render::Glyphs::Get(font, 24, U'前');
  EXPECT_FALSE(name.pixels.empty());
  EXPECT_NE(name.pixels, before.pixels);  // missing-glyph boxes would all be alike
}

TEST_F(LabelPicture, HangulAndEmojiDrawAsGlyphsNotBoxesAndEmojiInTheirOwnColours) {
  const std::string text = "[ffffff]\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4[-] \xF0\x9F\x98\x80\xF0\x9F\x8E\xAE";  // 한국어 😀🎮
  const auto& font = dynamic_cast<const ui::TrueTypeFont&>(ui::Fonts::Get(""));
  for (char32_t cp : {U'한', U'국', U'어', U'\U0001F600', U'\U0001F3AE'}) {
    SCOPED_TRACE(static_cast<unsigned>(cp));
    const ui::TrueTypeFont& shown = font.FontFor(cp);
    EXPECT_NE(shown.face()->GlyphIndex(cp), 0u);
    const ui::GlyphCoverage& drawn = render::Glyphs::Get(font, 24, cp);
    EXPECT_FALSE(drawn.pixels.empty());
    EXPECT_NE(drawn.pixels, shown.face()->Rasterise(0, 24).pixels);  // not the missing-glyph box
    EXPECT_EQ(drawn.colour, cp > 0xFFFF);
    EXPECT_LE(std::max(drawn.width, drawn.height), 40);  // the strike scaled to the label's size
  }

  // White text: any pixel that is not grey is an emoji's own colour.
  auto* label = AddLabel(text, ui::Pivot::Center);
  auto count = [](auto&& keep) {
    engine::FrameBuffer::Refresh();
    int n = 0;
    for (int y = 300; y < 420; ++y)
      for (int x = 400; x < 880; ++x) n += keep(*engine::FrameBuffer::GetPixel(x, y));
    return n;
  };
  auto spread = [](engine::Color32 p) { return std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}); };
  const int coloured = count([&](engine::Color32 p) { return spread(p) > 60; });
  const int grey = count([&](engine::Color32 p) { return p != kBlack && spread(p) == 0; });
  EXPECT_GT(coloured, 100);
  EXPECT_GT(grey, 100);  // the Hangul

  label->color({0, 0, 1, 1});  // the label's colour tints its text, not the emoji
  EXPECT_GT(count([](engine::Color32 p) { return p.r > 100; }), 100);  // tinted blue, none would be red
  label->color({0, 0, 1, 0.5});  // its alpha applies to both
  EXPECT_EQ(count([](engine::Color32 p) { return std::max({p.r, p.g, p.b}) > 129; }), 0);
  EXPECT_GT(count([&](engine::Color32 p) { return spread(p) > 30; }), 50);
}

TEST_F(LabelPicture, TheFixedFontDrawsOneBoxPerGlyphAtItsAdvance) {
  auto* label = AddLabel("ab c", ui::Pivot::TopLeft);  // the label's top-left at pixel (640, 360)
  label->font("Fixed");
  label->fontSize(20);  // advance 10, boxes 6 wide (inset 2) and 14 high
  Ink ink = InkOnScreen();
  // The space advances by 10 pixels but leaves no ink: 3 boxes of 84 pixels.
  EXPECT_EQ(ink.count, 3 * 6 * 14);
  EXPECT_EQ(ink.x0, 642);
  EXPECT_EQ(ink.x1, 678);  // the third box (after the space) starts at 670 + 2
}

}  // namespace
