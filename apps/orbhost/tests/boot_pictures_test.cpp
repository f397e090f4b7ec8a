// Pictures of the demo's boot (--screenshots): the terms panel, the download bar partway and the
// end; the maintenance dialog; one picture only with --screenshot-at. Each is a 1280 × 720 PNG
// of what the renderer drew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "apps/orbhost/demo_run.h"
#include "apps/orbhost/tests/cli_testing.h"
#include "devserver/fault.h"
#include "engine/prefs.h"
#include "engine/texture.h"

namespace fs = std::filesystem;

namespace {

class DemoPictures : public orbhost::testing::ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    run_.client.dataRoot = (root_ / "data").string();
    run_.boot.pictures.folder = (root_ / "pictures").string();
  }
  void TearDown() override {
    engine::PlayerPrefs::Close();
    ScratchFolderTest::TearDown();
  }

  // The pictures' file names, in the order they were taken (by frame).
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root_ / "pictures")) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::shared_ptr<engine::Texture2D> Picture(const std::string& name) const {
    std::ifstream in(root_ / "pictures" / name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return engine::Texture2D::FromPNG(name, bytes.str());
  }

  orbhost::DemoRun run_;
  orbhost::ProgressBar bar_{stderr};
};

bool EndsWith(const std::string& s, const std::string& end) { return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0; }

// The bar's row: its fill is bright blue, its empty track dim.
bool BarPartway(const engine::Texture2D& picture) {
  return picture.GetPixel(10, 660).b > 200 && picture.GetPixel(1270, 660).b < 150;
}

// How many pixels of a rectangle differ between two pictures.
int Differing(const engine::Texture2D& a, const engine::Texture2D& b, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += !(a.GetPixel(x, y) == b.GetPixel(x, y));
  return n;
}

TEST_F(DemoPictures, ShowTheTermsPanelTheDownloadBarPartwayAndTheFinishedScreen) {
  run_.boot.consent = "accept";
  orbhost::BootOutcome outcome = orbhost::RunDemo(run_, bar_);
  ASSERT_TRUE(outcome.finished) << outcome.dialog << outcome.failure;
  std::vector<std::string> names = Names();
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ(names.front().substr(0, 5), "frame");
  EXPECT_TRUE(EndsWith(names.front(), "-stepnone-terms.png")) << names.front();
  EXPECT_TRUE(EndsWith(names.back(), "-step401-end.png")) << names.back();
  bool partway = false;
  for (const auto& name : names) {
    auto picture = Picture(name);
    ASSERT_EQ(picture->width(), 1280) << name;
    ASSERT_EQ(picture->height(), 720) << name;
    partway = partway || (name.find("-step202-") != std::string::npos && BarPartway(*picture));
  }
  EXPECT_TRUE(partway) << "no picture of the download shows the bar partway";
  // The terms panel covers the middle of the screen; the finished screen is the game's.
  EXPECT_GT(Differing(*Picture(names.front()), *Picture(names.back()), 200, 100, 1080, 620), 100000);
}

TEST_F(DemoPictures, MaintenanceLeavesAPictureOfItsDialog) {
  run_.faults = {devserver::Maintenance()};
  run_.boot.onDialog = "quit";
  orbhost::BootOutcome outcome = orbhost::RunDemo(run_, bar_);
  ASSERT_FALSE(outcome.dialog.empty());
  std::vector<std::string> names = Names();
  auto dialog = std::find_if(names.begin(), names.end(), [](const std::string& n) { return EndsWith(n, "-step101-dialog.png"); });
  ASSERT_NE(dialog, names.end());
  ASSERT_NE(dialog, names.begin());
  // The dialog (720 × 400 at the centre) has come up over what the picture before it showed.
  EXPECT_GT(Differing(*Picture(*(dialog - 1)), *Picture(*dialog), 280, 160, 1000, 560), 100000);
  EXPECT_TRUE(EndsWith(names.back(), "-end.png"));
}

TEST_F(DemoPictures, ScreenshotAtTakesOnePictureOnlyOrTheLastFrameOfAShorterRun) {
  run_.boot.pictures.at = 0;
  ASSERT_TRUE(orbhost::RunDemo(run_, bar_).finished);
  std::vector<std::string> names = Names();
  ASSERT_EQ(names.size(), 1u);
  EXPECT_TRUE(EndsWith(names[0], "-at.png")) << names[0];

  fs::remove_all(root_ / "pictures");
  run_.boot.pictures.at = 1e6;
  ASSERT_TRUE(orbhost::RunDemo(run_, bar_).finished);
  names = Names();
  ASSERT_EQ(names.size(), 1u);
  EXPECT_TRUE(EndsWith(names[0], "-end.png")) << names[0];
}

}  // namespace
