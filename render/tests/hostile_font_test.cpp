// Fonts come from bundles and the built-in resources (--resources), so they are outside input.
// Every font seed of the fuzz corpus (a small working font and damaged copies of it, written by
// fuzz/make_font_seeds.py) is put in a resources folder as the default or the fallback font,
// then text is measured and drawn with it: each is refused with an error naming it, or drawn,
// and nothing crashes (the ASan and UBSan build runs these too). The system's colour emoji font,
// damaged in its bitmap tables, is read the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/error.h"
#include "engine/frame_buffer.h"
#include "engine/game_object.h"
#include "engine/resources.h"
#include "engine/transform.h"
#include "render/glyphs.h"
#include "render/tests/render_test.h"
#include "uikit/font.h"
#include "uikit/label.h"

namespace fs = std::filesystem;

namespace {

// The seeds by name, read from the corpus folder.
std::map<std::string, std::string> Seeds() {
  std::map<std::string, std::string> seeds;
  for (const auto& entry : fs::directory_iterator(ORB_FONT_SEEDS)) {
    std::ifstream in(entry.path(), std::ios::binary);
    seeds[entry.path().stem().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return seeds;
}

class HostileFonts : public render::testing::RenderTest {
 protected:
  void TearDown() override {
    engine::Resources::SetRoot(tempDir());  // no seed stays the default font of later tests
    RenderTest::TearDown();
  }

  // A resources folder holding the given font files ("DejaVuSans", "Fallback"), made the root.
  void UseResources(const std::map<std::string, std::string>& fonts) {
    const std::string root = tempDir() + "/resources-" + std::to_string(folders_++);
    fs::create_directories(root + "/Fonts");
    for (const auto& [name, bytes] : fonts) std::ofstream(root + "/Fonts/" + name + ".ttf", std::ios::binary) << bytes;
    engine::Resources::SetRoot(root);
  }

  // Draws `text` in the default font at `size` and returns how many pixels it inked.
  int Draw(const std::string& text, int size = 24) {
    auto* label = engine::GameObject::Create("label")->AddComponent<ui::Label>();
    label->fontSize(size);
    label->width(1000);
    label->height(300);
    label->text(text);
    engine::FrameBuffer::Refresh();
    int ink = 0;
    for (int y = 0; y < 720; ++y)
      for (int x = 0; x < 1280; ++x) ink += *engine::FrameBuffer::GetPixel(x, y) != engine::Color32{0, 0, 0, 255};
    engine::DestroyImmediate(label->gameObject());
    engine::FrameBuffer::Refresh();
    return ink;
  }

  // Every glyph of `text` at sizes from 1 to past the renderer's bound.
  static void RasteriseAll(const ui::Font& font, const std::u32string& text) {
    for (int size : {1, 24, render::Glyphs::kMaxSide, render::Glyphs::kMaxSide + 1, 1 << 20})
      for (char32_t cp : text) {
        const ui::GlyphCoverage& g = render::Glyphs::Get(font, size, cp);
        EXPECT_EQ(g.pixels.size(), static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height) * (g.colour ? 4 : 1));
        EXPECT_LE(std::max(g.width, g.height), render::Glyphs::kMaxSide);
      }
  }

  int errors() const {
    auto entries = const_cast<HostileFonts*>(this)->log().entries();
    return static_cast<int>(std::count_if(entries.begin(), entries.end(), [](const auto& e) { return e.level == engine::LogLevel::Error; }));
  }

 private:
  int folders_ = 0;
};

const std::u32string kText = U"AaVz 名\U0001F600";

TEST_F(HostileFonts, ADamagedDefaultFontIsRefusedByNameOnceOrDrawnAndNeverCrashes) {
  // What the ones that crashed the old font reader come to now.
  enum Outcome { Refused, Drawn };
  const std::map<std::string, Outcome> expected = {
      {"valid", Drawn},
      {"cmap_offset_7ffffff0", Refused},     // its only character map lies outside the file
      {"loca_2gb_into_glyf", Drawn},         // with no outlines: the glyphs are past the glyph table
      {"composite_names_itself", Drawn},     // 'A' is drawn; 'a', the loop, is empty
      {"table_offset_past_end", Refused},
      {"maxp_no_glyphs", Refused},
      {"hhea_no_height", Refused},
      {"collection_signature", Refused},
  };
  const auto seeds = Seeds();
  for (const auto& [name, outcome] : expected) ASSERT_TRUE(seeds.count(name)) << name;

  for (const auto& [name, bytes] : seeds) {
    SCOPED_TRACE(name);
    log().Clear();
    UseResources({{"DejaVuSans", bytes}});
    const ui::Font& font = ui::Fonts::Get("");
    const bool refused = &font == &ui::Fonts::fixed();  // no usable default: the fixed font, as with none
    if (refused) {
      EXPECT_EQ(errors(), 1);
      EXPECT_TRUE(log().Contains("cannot load font 'Fonts/DejaVuSans': ")) << ::testing::PrintToString(log().texts());
      EXPECT_TRUE(log().Contains("/Fonts/DejaVuSans.ttf")) << ::testing::PrintToString(log().texts());
    } else {
      EXPECT_NE(dynamic_cast<const ui::TrueTypeFont*>(&font), nullptr);
    }
    if (auto it = expected.find(name); it != expected.end()) {
      EXPECT_EQ(refused, it->second == Refused);
    }

    int ink = Draw("AaVz 名 again");
    Draw("AaVz 名 again, and wrapped past the label's edge once more");
    EXPECT_LE(errors(), 1);  // read and reported once, not at every layout
    if (!refused) {
      const ui::Font& again = ui::Fonts::Get("");
      EXPECT_GE(again.LineHeight(24), 0);
      for (char32_t cp : kText) EXPECT_GE(again.Advance(cp, 24), 0);
      RasteriseAll(again, kText);
    }
    if (name == "valid" || name == "composite_names_itself") {
      EXPECT_GT(ink, 50);
    }
  }
}

TEST_F(HostileFonts, BrokenGlyphsDrawNothingAndHugeBoxesAreNotAllocated) {
  const auto seeds = Seeds();
  UseResources({{"DejaVuSans", seeds.at("composite_names_itself")}});
  const ui::Font& looped = ui::Fonts::Get("");
  EXPECT_FALSE(render::Glyphs::Get(looped, 24, 'A').pixels.empty());
  EXPECT_TRUE(render::Glyphs::Get(looped, 24, 'a').pixels.empty());

  UseResources({{"DejaVuSans", seeds.at("loca_2gb_into_glyf")}});
  const ui::Font& far = ui::Fonts::Get("");
  EXPECT_TRUE(render::Glyphs::Get(far, 24, 'A').pixels.empty());
  EXPECT_GT(far.Advance('A', 24), 0);  // measured from its metrics all the same

  // 32 000 units a side: 768 pixels at size 24, drawn; 3 200 at size 100, refused before allocating.
  UseResources({{"DejaVuSans", seeds.at("glyph_box_32000_units")}});
  const ui::Font& huge = ui::Fonts::Get("");
  EXPECT_EQ(render::Glyphs::Get(huge, 24, 'A').width, 768);
  EXPECT_TRUE(render::Glyphs::Get(huge, 100, 'A').pixels.empty());
}

TEST_F(HostileFonts, ADamagedFallbackFontLeavesTheDefaultFontsMissingGlyphBox) {
  engine::Resources::SetRoot(ORB_BUILTIN_DIR);  // the system's DejaVu Sans, copied into each folder
  const std::string dejavu = *dynamic_cast<const ui::TrueTypeFont&>(ui::Fonts::Get("")).file();
  for (const auto& [name, bytes] : Seeds()) {
    SCOPED_TRACE(name);
    log().Clear();
    UseResources({{"DejaVuSans", dejavu}, {"Fallback", bytes}});
    const auto& font = dynamic_cast<const ui::TrueTypeFont&>(ui::Fonts::Get(""));
    const ui::TrueTypeFont& shown = font.FontFor(U'名');  // the seeds map it to a triangle
    if (&shown == &font) {
      EXPECT_TRUE(log().Contains("cannot load font 'Fonts/Fallback': ")) << ::testing::PrintToString(log().texts());
    } else {
      EXPECT_EQ(errors(), 0);
    }
    EXPECT_GE(font.Advance(U'名', 24), 0);
    RasteriseAll(font, kText);
    EXPECT_GT(Draw("Hello 名前"), 50);
    EXPECT_LE(errors(), 1);
  }
}

// The colour emoji font with its bitmap tables damaged: every 61st byte of the strike index
// (CBLC) or of the bitmaps (CBDT) set to 0xFF, and the strike's size set to 0 and to 255.
TEST_F(HostileFonts, ADamagedColourEmojiFontIsRefusedOrDrawnWithinBounds) {
  engine::Resources::SetRoot(ORB_BUILTIN_DIR);
  const auto& font = dynamic_cast<const ui::TrueTypeFont&>(ui::Fonts::Get(""));
  const ui::TrueTypeFont& emoji = font.FontFor(U'\U0001F600');
  ASSERT_TRUE(emoji.colour());
  const std::string original = *emoji.file();
  auto table = [&](const char* tag) -> std::pair<std::size_t, std::size_t> {
    auto u32 = [&](std::size_t at) {
      return static_cast<std::size_t>(static_cast<unsigned char>(original[at])) << 24 |
             static_cast<std::size_t>(static_cast<unsigned char>(original[at + 1])) << 16 |
             static_cast<std::size_t>(static_cast<unsigned char>(original[at + 2])) << 8 |
             static_cast<std::size_t>(static_cast<unsigned char>(original[at + 3]));
    };
    const std::size_t tables = u32(4) >> 16;
    for (std::size_t i = 0; i < tables; ++i)
      if (original.compare(12 + i * 16, 4, tag) == 0) return {u32(12 + i * 16 + 8), u32(12 + i * 16 + 12)};
    return {0, 0};
  };
  std::vector<std::string> damaged;
  for (const char* tag : {"CBLC", "CBDT"}) {
    auto [offset, length] = table(tag);
    ASSERT_GT(length, 64u) << tag;
    std::string bytes = original;
    for (std::size_t at = offset + 8; at < offset + length; at += 61) bytes[at] = '\xFF';
    damaged.push_back(std::move(bytes));
  }
  const std::size_t firstStrike = table("CBLC").first + 8;  // 48 bytes a strike; ppemX, ppemY at 44, 45
  for (char ppem : {'\0', '\xFF'}) {
    std::string bytes = original;
    bytes[firstStrike + 44] = bytes[firstStrike + 45] = ppem;
    damaged.push_back(std::move(bytes));
  }
  for (std::size_t i = 0; i < damaged.size(); ++i) {
    SCOPED_TRACE(i);
    try {
      ui::Fonts::Register("Damaged", damaged[i]);
    } catch (const engine::HostError& e) {
      EXPECT_NE(std::string(e.what()).find("cannot load font 'Damaged'"), std::string::npos);
      continue;
    }
    const ui::Font& f = ui::Fonts::Get("Damaged");
    RasteriseAll(f, U"\U0001F600\U0001F3AE\u2705A");
    for (int size : {1, 7, 24, 300})
      for (char32_t cp : {U'\U0001F600', U'\U0001F3AE'}) {
        const ui::GlyphCoverage& g = render::Glyphs::Get(f, size, cp);
        if (g.colour) EXPECT_EQ(g.pixels.size(), static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height) * 4);
      }
  }
  ui::Fonts::Clear();
}

}  // namespace
