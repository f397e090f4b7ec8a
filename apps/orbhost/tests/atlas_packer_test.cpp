// The atlas step of orbhost pack: the built-in atlas is what packing its sprites gives; sprites
// keep their pixels, borders and trimmed margins; bad input is refused before anything is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "apps/orbhost/atlas_packer.h"
#include "apps/orbhost/tests/cli_testing.h"
#include "engine/error.h"
#include "engine/texture.h"

namespace fs = std::filesystem;

namespace {

// Reads in binary so that PNG bytes come back unchanged. A file that cannot be opened gives an
// empty string rather than an error.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A texture with every texel transparent.
std::shared_ptr<engine::Texture2D> Clear(int width, int height) {
  auto texture = std::make_shared<engine::Texture2D>(width, height);
  texture->SetPixels32(std::vector<engine::Color32>(static_cast<std::size_t>(width * height), engine::Color32{0, 0, 0, 0}));
  return texture;
}

void WritePng(const fs::path& path, const engine::Texture2D& texture) {
  auto png = texture.EncodeToPNG();
  // The stream is a temporary, closed at the end of this statement, so the whole PNG is on disk
  // before a test calls PackAtlas.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

class AtlasPacker : public orbhost::testing::ScratchFolderTest {
 protected:
  void SetUp() override {
    // The base class makes the scratch folder and sets root_, so it has to run before the paths
    // below are built from it.
    ScratchFolderTest::SetUp();
    sprites_ = root_ / "sprites";
    out_ = root_ / "out";
    fs::create_directories(sprites_);
  }

  fs::path sprites_;
  // Only named in SetUp, not created: if the folder exists later, PackAtlas made it. The refusal
  // test relies on this.
  fs::path out_;
};

TEST_F(AtlasPacker, TheBuiltInAtlasIsWhatPackingItsSpritesGives) {
  const fs::path builtin = ORB_BUILTIN_RESOURCES;
  // Packs into the scratch folder, so the built-in files are only read. The comparison below is
  // byte for byte, which needs packing the same sprites to give the same bytes on each run.
  orbhost::PackAtlas({"Atlases/loading", (builtin / "../art/loading").string(), out_.string()});
  for (const char* file : {"Atlases/loading.png", "Atlases/loading.prefab.json"})
    EXPECT_EQ(Read(out_ / file), Read(builtin / file)) << file << " is out of date: run orbhost pack --atlas Atlases/loading "
                                                          "content/art/loading -o content/builtin";
}

TEST_F(AtlasPacker, SpritesKeepTheirPixelsBordersAndTrimmedMargins) {
  auto icon = Clear(10, 6);  // transparent but for a 6 × 4 block at (2, 1)
  // Each texel of the block gets its own red and green pair, so a copy shifted by even one texel
  // shows up as a different colour.
  for (int y = 1; y < 5; ++y)
    for (int x = 2; x < 8; ++x) icon->SetPixel(x, y, {static_cast<std::uint8_t>(x * 20), static_cast<std::uint8_t>(y * 40), 7, 255});
  WritePng(sprites_ / "icon.png", *icon);
  auto button = Clear(12, 12);  // bordered: kept whole, transparent corner and all
  button->SetPixel(5, 5, {1, 2, 3, 255});
  WritePng(sprites_ / "button.png", *button);
  std::ofstream(sprites_ / "sprites.json") << R"({"button": {"borderLeft": 4, "borderRight": 4, "borderTop": 3}})";

  auto written = orbhost::PackAtlas({"Ui/common", sprites_.string(), out_.string()});
  ASSERT_EQ(written.size(), 2u);
  auto atlas = nlohmann::json::parse(Read(out_ / "Ui/common.prefab.json"));
  // The name is the last part of the resource path, while the texture below keeps the path whole.
  EXPECT_EQ(atlas["name"], "common");
  const auto& component = atlas["components"][0];
  EXPECT_EQ(component["type"], "ui.Atlas");
  EXPECT_EQ(component["texture"], "Ui/common");
  auto texture = engine::Texture2D::FromPNG("common", Read(out_ / "Ui/common.png"));
  // The sprites are told apart by name, so their order in the list and their place in the atlas
  // are free to change.
  for (const auto& s : component["spriteList"]) {
    int x = s["x"], y = s["y"];
    if (s["name"] == "icon") {
      EXPECT_EQ(s["width"], 6);
      EXPECT_EQ(s["height"], 4);
      // The margins are what trimming cut off: 2 on the left and 10 - 2 - 6 = 2 on the right, then
      // 1 above and 6 - 1 - 4 = 1 below.
      EXPECT_EQ(s["paddingLeft"], 2);
      EXPECT_EQ(s["paddingRight"], 2);
      EXPECT_EQ(s["paddingTop"], 1);
      EXPECT_EQ(s["paddingBottom"], 1);
      // Texel (3, 3) of the icon lies at (3 - 2, 3 - 1) = (1, 2) in the trimmed block, and its
      // colour is (60, 120, 7, 255).
      EXPECT_EQ(texture->GetPixel(x + 1, y + 2), icon->GetPixel(3, 3));
    } else {
      EXPECT_EQ(s["name"], "button");
      // Trimming would have left a single texel here; the full width shows that a sprite with
      // borders is not trimmed.
      EXPECT_EQ(s["width"], 12);
      EXPECT_EQ(s["borderLeft"], 4);
      EXPECT_EQ(s["borderTop"], 3);
      // sprites.json gives no borderBottom, and a border left out comes back as 0.
      EXPECT_EQ(s["borderBottom"], 0);
      EXPECT_EQ(s["paddingLeft"], 0);
      EXPECT_EQ(texture->GetPixel(x + 5, y + 5), button->GetPixel(5, 5));
    }
  }
}

TEST_F(AtlasPacker, BadInputIsRefusedBeforeAnythingIsWritten) {
  // At 4 × 4, either border of the "borderLeft": 3, "borderRight": 2 case would fit alone; their
  // sum of 5 is what exceeds the width.
  WritePng(sprites_ / "dot.png", engine::Texture2D(4, 4));
  struct Case {
    const char* name;
    const char* layout;  // sprites.json, or none
    const char* expected;
  } cases[] = {
      {"../escape", nullptr, "resource path of plain names"},
      {"Atlases/", nullptr, "resource path of plain names"},
      {"Atlases/ok", "[1]", "not a JSON object"},
      {"Atlases/ok", R"({"missing": {}})", "no sprite file missing.png"},
      {"Atlases/ok", R"({"dot": {"borderLeft": 3, "borderRight": 2}})", "wider or taller than the sprite"},
      {"Atlases/ok", R"({"dot": {"border": 1}})", "is not a border"},
      {"Atlases/ok", R"({"dot": {"borderTop": -1}})", "whole number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + std::string(" ") + (c.layout ? c.layout : ""));
    // Clears the previous case's layout, so that a case with a null layout runs without the file.
    // Removing a file that is not there is no error.
    fs::remove(sprites_ / "sprites.json");
    if (c.layout) std::ofstream(sprites_ / "sprites.json") << c.layout;
    try {
      orbhost::PackAtlas({c.name, sprites_.string(), out_.string()});
      // Reached only if PackAtlas returned normally. The failure is not fatal, so the remaining
      // cases still run.
      ADD_FAILURE() << "not refused";
    } catch (const engine::HostError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
    // Checked after each case, since one that wrote output would leave the folder behind for those
    // that follow.
    EXPECT_FALSE(fs::exists(out_));
  }
  fs::remove(sprites_ / "dot.png");
  EXPECT_THROW(orbhost::PackAtlas({"Atlases/ok", sprites_.string(), out_.string()}), engine::HostError);  // no PNG left
  EXPECT_THROW(orbhost::PackAtlas({"Atlases/ok", (root_ / "none").string(), out_.string()}), engine::HostError);
}

}  // namespace
