/*
 * Checks how pictures are compared and how golden files are kept. The first test gives
 * ComparePictures small pictures made in memory, where each changed pixel is known. The second
 * takes the rendered screen through CheckGolden and WriteGolden in the order a user meets them:
 * missing, written, matched, differing and updated. The last puts broken files where a golden
 * should be and expects a clear reason for each. All files go under the fixture's temporary
 * folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "automation/pictures.h"
#include "automation/tests/scene_fixture.h"
#include "engine/device.h"
#include "engine/error.h"
#include "engine/frame_buffer.h"

namespace {

using automation::GoldenCheck;
using automation::PictureTolerance;
using engine::Color32;
using engine::Texture2D;

class PicturesTest : public automation::testing::SceneTest {
 protected:
  static std::shared_ptr<Texture2D> Filled(int w, int h, Color32 c) {
    auto t = std::make_shared<Texture2D>(w, h);
    t->SetPixels32(std::vector<Color32>(static_cast<std::size_t>(w * h), c));
    return t;
  }
  // Gives each case its own pixels to change, so the expected picture stays as it was.
  static std::shared_ptr<Texture2D> Copy(const Texture2D& from) {
    auto t = std::make_shared<Texture2D>(from.width(), from.height());
    t->SetPixels32(from.pixels());
    return t;
  }
  static std::shared_ptr<Texture2D> Screen() {
    auto t = std::make_shared<Texture2D>(engine::Screen::width(), engine::Screen::height());
    t->ReadPixels({0, 0, double(engine::Screen::width()), double(engine::Screen::height())}, 0, 0);
    return t;
  }
  static bool Exists(const std::string& path) { return std::filesystem::exists(path); }
  // Binary mode keeps newline bytes as they are. The stream is a temporary that closes at the end
  // of the statement, so the file is complete when the next call reads it.
  static void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
};

TEST_F(PicturesTest, ThresholdAndToleranceDecideAndTheResultLocatesTheChange) {
  auto expectedPicture = Filled(10, 10, {100, 100, 100, 255});
  const Texture2D& expected = *expectedPicture;
  struct Case {
    const char* what;
    std::vector<std::pair<int, Color32>> changes;  // pixel index, new colour
    PictureTolerance tolerance;
    bool passed;
    long long changed;
  };
  // The threshold is the largest difference still ignored: 104 against 100 passes at 4 and 105
  // doesn't. The ratio is taken of all 100 pixels, so 0.02 allows 2 changed ones and 0.019 fewer
  // than 2. Either limit, count or ratio, is enough without the other being set.
  const std::vector<Case> cases = {
      {"same", {}, {}, true, 0},
      {"within the threshold", {{5, {104, 100, 100, 255}}}, {.threshold = 4}, true, 0},
      {"above the threshold", {{5, {105, 100, 100, 255}}}, {.threshold = 4}, false, 1},
      {"alpha counts", {{5, {100, 100, 100, 0}}}, {.threshold = 4}, false, 1},
      {"within the count", {{1, {0, 0, 0, 255}}, {2, {0, 0, 0, 255}}}, {.maxChangedPixels = 2}, true, 2},
      {"over the count", {{1, {0, 0, 0, 255}}, {2, {0, 0, 0, 255}}}, {.maxChangedPixels = 1}, false, 2},
      {"within the ratio", {{1, {0, 0, 0, 255}}, {2, {0, 0, 0, 255}}}, {.maxChangedRatio = 0.02}, true, 2},
      {"over the ratio", {{1, {0, 0, 0, 255}}, {2, {0, 0, 0, 255}}}, {.maxChangedRatio = 0.019}, false, 2},
  };
  for (const Case& c : cases) {
    auto actual = Copy(expected);
    // Index 5 is the pixel (5, 0); the picture is 10 wide.
    for (auto [i, colour] : c.changes) actual->SetPixel(i % 10, i / 10, colour);
    automation::PictureDiff d = automation::ComparePictures(expected, *actual, c.tolerance);
    EXPECT_EQ(d.passed, c.passed) << c.what;
    // The count is reported even when the tolerance lets it pass, while the diff picture and the
    // message come only with a failure.
    EXPECT_EQ(d.changedPixels, c.changed) << c.what;
    EXPECT_EQ(d.diff != nullptr, !c.passed) << c.what;
    EXPECT_EQ(d.message.empty(), c.passed) << c.what << ": " << d.message;
  }

  auto actual = Copy(expected);
  // Green differs by 60 here and red by 10 in the next, both above the threshold of 5. The larger
  // one is the "up to 60" of the message.
  actual->SetPixel(2, 3, {100, 160, 100, 255});
  actual->SetPixel(7, 5, {90, 100, 100, 255});
  actual->SetPixel(4, 4, {102, 100, 100, 255});  // within the threshold
  automation::PictureDiff d = automation::ComparePictures(expected, *actual, {.threshold = 5});
  EXPECT_EQ(d.message, "2 pixels differ by more than 5 (0 allowed), up to 60, within x 2..7, y 3..5");
  // The end of the box is exclusive, 8 and 6, while the message gives the last changed pixels, 7
  // and 5.
  EXPECT_EQ((std::vector<int>{d.x0, d.y0, d.x1, d.y1}), (std::vector<int>{2, 3, 8, 6}));
  // Red marks a pixel over the threshold and yellow one that differs within it.
  EXPECT_EQ(d.diff->GetPixel(2, 3), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(d.diff->GetPixel(4, 4), (Color32{255, 200, 0, 255}));
  EXPECT_EQ(d.diff->GetPixel(0, 0), (Color32{121, 121, 121, 255}));  // the expected, dimmed

  // Pictures of different sizes fail on that alone, and the message gives both sizes instead of a
  // pixel count.
  automation::PictureDiff sizes = automation::ComparePictures(expected, *Filled(10, 12, {}));
  EXPECT_FALSE(sizes.passed);
  EXPECT_EQ(sizes.message, "the picture is 10 x 12 pixels, the expected one 10 x 10");
}

// The whole round: no golden, update, match, a change that fails with the files beside the
// golden, and an update that makes it pass again.
TEST_F(PicturesTest, AGoldenOfTheRenderedScreenCatchesAChangeAndUpdatingAcceptsIt) {
  ui::Sprite* box = Box("Box", 0, 0, 200, 100);
  std::string folder = tempDir() + "/tests/__screenshots__";
  std::string golden = automation::GoldenPath(folder, "login");
  EXPECT_EQ(golden, folder + "/login.png");

  // The test makes no folder here, so the check itself has to provide one for the actual picture.
  // A missing golden is a failure, not a reason to write one.
  GoldenCheck missing = automation::CheckGolden(golden, *Screen());
  EXPECT_EQ(missing.outcome, GoldenCheck::Outcome::Missing);
  EXPECT_FALSE(missing.passed());
  EXPECT_TRUE(Exists(folder + "/login.actual.png"));
  EXPECT_EQ(automation::WriteGolden(golden, *Screen()).outcome, GoldenCheck::Outcome::Written);
  // Writing the golden clears away the actual picture that the failed check left.
  EXPECT_FALSE(Exists(folder + "/login.actual.png"));
  EXPECT_EQ(automation::CheckGolden(golden, *Screen()).outcome, GoldenCheck::Outcome::Matched);

  box->color({1, 0, 0, 1});  // white to red: green and blue drop by 255
  box->width(210);
  // The new colour and width have to be drawn before the screen is read again.
  runFrames(1);
  GoldenCheck changed = automation::CheckGolden(golden, *Screen(), {.threshold = 8});
  EXPECT_EQ(changed.outcome, GoldenCheck::Outcome::Differs);
  // The whole new box counts: the old part turns from white to red, and the 5 new columns on each
  // side from black to red. It spans x 640 - 105 = 535 to 745.
  EXPECT_EQ(changed.diff.changedPixels, 210 * 100);
  EXPECT_EQ((std::vector<int>{changed.diff.x0, changed.diff.y0, changed.diff.x1, changed.diff.y1}),
            (std::vector<int>{535, 310, 745, 410}));
  EXPECT_EQ(changed.actualPath, folder + "/login.actual.png");
  EXPECT_EQ(changed.diffPath, folder + "/login.diff.png");
  EXPECT_NE(changed.message.find("21000 pixels differ by more than 8"), std::string::npos) << changed.message;
  // Reads the diff back from disk, so the file a person would open is tested and not just the
  // picture in memory.
  std::ifstream in(changed.diffPath, std::ios::binary);
  std::string diffBytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto diff = Texture2D::FromPNG("diff", diffBytes);
  EXPECT_EQ(diff->GetPixel(640, 360), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(diff->GetPixel(10, 10), (Color32{96, 96, 96, 255}));  // the black background, dimmed

  automation::WriteGolden(golden, *Screen());
  EXPECT_FALSE(Exists(changed.actualPath));
  EXPECT_FALSE(Exists(changed.diffPath));
  EXPECT_TRUE(automation::CheckGolden(golden, *Screen()).passed());
}

TEST_F(PicturesTest, AGoldenFileIsOutsideInputAndIsCheckedBeforeItIsDecoded) {
  std::string folder = tempDir() + "/shots";
  std::filesystem::create_directories(folder);
  auto picture = Filled(8, 8, {1, 2, 3, 255});
  const Texture2D& actual = *picture;
  std::vector<std::uint8_t> png = actual.EncodeToPNG();
  std::string good(png.begin(), png.end());

  // A header that claims 100000 × 100000 pixels: refused on the size alone, nothing decoded.
  std::string huge = good;
  // A PNG header holds the width at byte 16 and the height at byte 20, high byte first: 00 01 86
  // A0 is 65536 + 34464 = 100000. The header's checksum isn't updated, yet the message expected is
  // the one about the size, so the sizes must be compared first.
  for (int i : {16, 20}) huge[i] = 0, huge[i + 1] = 1, huge[i + 2] = char(0x86), huge[i + 3] = char(0xA0);
  // Half a file still opens with the PNG signature, so it has to be called damaged and not "not a
  // PNG file".
  std::string damaged = good.substr(0, good.size() / 2);
  struct Case {
    const char* name;
    std::string bytes;
    std::string because;
  };
  const std::vector<Case> cases = {
      {"huge", huge, "the picture is 8 x 8 pixels, the golden 100000 x 100000"},
      {"damaged", damaged, "it is damaged: "},
      {"text", "not a picture", "it is not a PNG file"},
      {"empty", "", "it is not a PNG file"},
  };
  for (const Case& c : cases) {
    std::string golden = automation::GoldenPath(folder, c.name);
    WriteBytes(golden, c.bytes);
    GoldenCheck check = automation::CheckGolden(golden, actual);
    // A golden that can't be read counts as differing, not as missing, and the actual picture is
    // still written beside it.
    EXPECT_EQ(check.outcome, GoldenCheck::Outcome::Differs) << c.name;
    EXPECT_NE(check.message.find("does not match '" + golden + "': " + c.because), std::string::npos)
        << c.name << ": " << check.message;
    EXPECT_TRUE(Exists(check.actualPath)) << c.name;
  }
  // A folder can bear a golden's name too, and must give a message instead of a failed read.
  std::filesystem::create_directories(folder + "/dir.png");
  EXPECT_NE(automation::CheckGolden(folder + "/dir.png", actual).message.find("it is not a file"), std::string::npos);

  // Names that are empty, climb out of the folder, hold a slash or a space, or begin with a dot
  // are refused with an error, so a golden stays directly inside its folder.
  for (const char* bad : {"", "../up", "a/b", ".hidden", "sp ace"})
    EXPECT_THROW(automation::GoldenPath(folder, bad), engine::HostError) << bad;
  int w = 0, h = 0;
  EXPECT_TRUE(automation::ReadPngSize(good, w, h));
  // Checks both sizes in one number: 8 * 100 + 8.
  EXPECT_EQ(w * 100 + h, 808);
}

}  // namespace
