// Fonts come from bundles and the built-in resources (--resources), so they are outside input.
// Every font seed of the fuzz corpus (a small working font and damaged copies of it, written by
// fuzz/make_font_seeds.py) is put in a resources folder as the default or the fallback font,
// then text is measured and drawn with it: each is refused with an error naming it, or drawn,
// and nothing crashes (the ASan and UBSan build runs these too).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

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
        EXPECT_EQ(g.pixels.size(), static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height));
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
  std::ifstream in(std::string(ORB_BUILTIN_DIR) + "/Fonts/DejaVuSans.ttf", std::ios::binary);
  const std::string dejavu(std::istreambuf_iterator<char>(in), {});
  ASSERT_FALSE(dejavu.empty());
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

}  // namespace
