/*
 * Compares two pictures pixel by pixel and builds the golden-file check on top of that.
 * CheckGolden runs its tests from cheap to costly: existence, file type, byte size, PNG header,
 * dimensions, decoding, and last the pixel comparison. The first test that fails settles the
 * outcome, and the failure paths leave this run's picture beside the golden for a person to look
 * at. WriteGolden replaces the golden instead and clears those leftovers. Both report through a
 * GoldenCheck, while a failed write surfaces as an exception.
 */
#include "automation/pictures.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/atomic_file.h"
#include "engine/error.h"

namespace automation {
namespace {

std::string SizeText(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

// The largest single-channel gap, not a sum: (10, 20, 30, 255) against (13, 18, 30, 255) gives 3.
int Difference(engine::Color32 a, engine::Color32 b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
}

// Squeezes each channel into 96..159 (0 gives 96, 255 gives 96 + 63), so the pure red and yellow
// marks stand out against it. Alpha is forced opaque, so transparent areas of the expected picture
// show as well.
engine::Color32 Dimmed(engine::Color32 c) {
  auto dim = [](std::uint8_t v) { return static_cast<std::uint8_t>(96 + v / 4); };
  return {dim(c.r), dim(c.g), dim(c.b), 255};
}

// "<folder>/NAME.png" → "<folder>/NAME<suffix>".
std::string Beside(const std::string& goldenPath, const std::string& suffix) {
  // "shots/login.png" with ".diff.png" becomes "shots/login.diff.png"; a path without the ".png"
  // ending keeps its whole name and gets the suffix appended.
  std::string base = goldenPath;
  if (base.size() >= 4 && base.compare(base.size() - 4, 4, ".png") == 0) base.resize(base.size() - 4);
  return base + suffix;
}

void WritePng(const std::string& path, const engine::Texture2D& picture) {
  std::vector<std::uint8_t> png = picture.EncodeToPNG();
  engine::WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
}

// The error_code overload reports failure without throwing, and a file that is not there is no
// error. A leftover that cannot be deleted therefore does not change the outcome of a check.
void RemoveQuietly(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

}  // namespace

PictureDiff ComparePictures(const engine::Texture2D& expected, const engine::Texture2D& actual,
                            const PictureTolerance& tolerance) {
  PictureDiff d;
  if (expected.width() != actual.width() || expected.height() != actual.height()) {
    d.message = "the picture is " + SizeText(actual.width(), actual.height()) + " pixels, the expected one " +
                SizeText(expected.width(), expected.height());
    return d;
  }
  d.sameSize = true;
  // Out-of-range tolerances are pulled into range rather than refused. At 255 no pixel can count
  // as changed, since no channel gap is larger.
  int threshold = std::clamp(tolerance.threshold, 0, 255);
  const long long total = static_cast<long long>(expected.width()) * expected.height();
  // An infinite or NaN share counts as 0, the strict side; clamp would let NaN through, and
  // converting that to an integer below is undefined.
  double ratio = std::isfinite(tolerance.maxChangedRatio) ? std::clamp(tolerance.maxChangedRatio, 0.0, 1.0) : 0.0;
  // For 640 x 360 pixels, a share of 0.001 is 230.4, floored to 230; with maxChangedPixels at 100
  // the result is 230. The 0 keeps a negative count from failing identical pictures.
  d.allowedPixels = std::max(std::max(0LL, tolerance.maxChangedPixels), static_cast<long long>(std::floor(ratio * total)));

  const auto& want = expected.pixels();
  const auto& got = actual.pixels();
  const int width = expected.width();
  std::vector<engine::Color32> diff(want.size());
  // Starts the box inside out, so the first changed pixel sets all four edges through min and max.
  // x1 and y1 are exclusive, hence the + 1 in the loop.
  d.x0 = INT_MAX, d.y0 = INT_MAX, d.x1 = 0, d.y1 = 0;
  for (std::size_t i = 0; i < want.size(); ++i) {
    int delta = Difference(want[i], got[i]);
    // Taken before the threshold test, so it also covers pixels that differ too little to count.
    d.largestDifference = std::max(d.largestDifference, delta);
    if (delta == 0) {
      diff[i] = Dimmed(want[i]);
    } else if (delta <= threshold) {
      diff[i] = {255, 200, 0, 255};
    } else {
      diff[i] = {255, 0, 0, 255};
      ++d.changedPixels;
      int x = static_cast<int>(i % width), y = static_cast<int>(i / width);
      d.x0 = std::min(d.x0, x), d.y0 = std::min(d.y0, y);
      d.x1 = std::max(d.x1, x + 1), d.y1 = std::max(d.y1, y + 1);
    }
  }
  // Without a changed pixel the low edges would still be INT_MAX; zeroing them gives the empty box
  // 0, 0, 0, 0.
  if (d.changedPixels == 0) d.x0 = d.y0 = 0;
  d.passed = d.changedPixels <= d.allowedPixels;
  if (d.passed) return d;
  // Getting here means more pixels changed than a limit of at least 0, so the box holds at least
  // one pixel. The message prints inclusive ends: x0 = 10 and x1 = 20 read as "x 10..19".
  d.message = std::to_string(d.changedPixels) + " pixels differ by more than " + std::to_string(threshold) + " (" +
              std::to_string(d.allowedPixels) + " allowed), up to " + std::to_string(d.largestDifference) +
              ", within x " + std::to_string(d.x0) + ".." + std::to_string(d.x1 - 1) + ", y " + std::to_string(d.y0) +
              ".." + std::to_string(d.y1 - 1);
  d.diff = std::make_shared<engine::Texture2D>(expected.width(), expected.height());
  d.diff->SetPixels32(diff);
  return d;
}

bool ReadPngSize(std::string_view bytes, int& width, int& height) {
  static constexpr unsigned char kStart[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  // 16 fixed bytes (the signature, then the length and type of the IHDR chunk) plus two 4-byte
  // sizes make 24.
  if (bytes.size() < 24) return false;
  for (std::size_t i = 0; i < sizeof kStart; ++i)
    if (static_cast<unsigned char>(bytes[i]) != kStart[i]) return false;
  // PNG stores numbers big-endian: the bytes 0, 0, 2, 128 give 2 * 256 + 128 = 640. The cast to
  // unsigned char stops bytes from 128 up being sign-extended.
  auto word = [&](std::size_t at) {
    unsigned long long v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  unsigned long long w = word(16), h = word(20);
  // Both outputs are written only after this check, so a false return leaves the caller's
  // variables untouched.
  if (w == 0 || h == 0 || w > INT_MAX || h > INT_MAX) return false;
  width = static_cast<int>(w), height = static_cast<int>(h);
  return true;
}

std::string GoldenPath(const std::string& folder, const std::string& name) {
  // No separator is in the allowed set, so the name stays a single path component, and barring a
  // leading dot rules out "." and "..". Dots inside are fine: "login.v2" gives "login.v2.png".
  bool ok = !name.empty() && name.size() <= 200 && name.front() != '.';
  for (char c : name)
    ok = ok && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
                c == '.');
  if (!ok)
    throw engine::HostError("cannot use '" + name +
                            "' as a picture name: use letters, digits, '-', '_' and '.' (not first), at most 200");
  return (std::filesystem::path(folder) / (name + ".png")).string();
}

GoldenCheck CheckGolden(const std::string& goldenPath, const engine::Texture2D& actual,
                        const PictureTolerance& tolerance) {
  GoldenCheck check;
  check.actualPath = Beside(goldenPath, ".actual.png");
  const std::string diffPath = Beside(goldenPath, ".diff.png");
  // The shared exit for every Differs result. It always writes the actual picture, but a diff only
  // if the comparison made one; otherwise it deletes the diff of an earlier run, which would not
  // belong to this picture.
  auto failWith = [&](GoldenCheck::Outcome outcome, const std::string& why) {
    check.outcome = outcome;
    WritePng(check.actualPath, actual);
    if (check.diff.diff) {
      WritePng(diffPath, *check.diff.diff);
      check.diffPath = diffPath;
    } else {
      RemoveQuietly(diffPath);
    }
    check.message = "the picture does not match '" + goldenPath + "': " + why + "; this run's picture is in '" +
                    check.actualPath + "'" + (check.diffPath.empty() ? "" : ", the differences in '" + diffPath + "'");
    return check;
  };

  std::error_code ec;
  if (!std::filesystem::exists(goldenPath, ec)) {
    check.outcome = GoldenCheck::Outcome::Missing;
    WritePng(check.actualPath, actual);
    RemoveQuietly(diffPath);
    check.message = "there is no golden picture '" + goldenPath + "': this run's picture is in '" + check.actualPath +
                    "'; update the goldens to keep it";
    return check;
  }
  if (!std::filesystem::is_regular_file(goldenPath, ec))
    return failWith(GoldenCheck::Outcome::Differs, "it is not a file");
  auto size = std::filesystem::file_size(goldenPath, ec);
  if (ec) return failWith(GoldenCheck::Outcome::Differs, "cannot read it: " + ec.message());
  if (static_cast<long long>(size) > kMaxGoldenBytes)
    return failWith(GoldenCheck::Outcome::Differs, "it is " + std::to_string(size) + " bytes, more than the " +
                                                       std::to_string(kMaxGoldenBytes) + " a picture may hold");
  std::ifstream in(goldenPath, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Catches a file that could not be opened: the failed open sets failbit, and the loop over the
  // buffer then yields no bytes.
  if (!in.good() && !in.eof()) return failWith(GoldenCheck::Outcome::Differs, "cannot read it");
  int width = 0, height = 0;
  if (!ReadPngSize(bytes, width, height))
    return failWith(GoldenCheck::Outcome::Differs, "it is not a PNG file");
  // Must come before FromPNG: a small file can declare huge dimensions, and decoding it would
  // allocate for them.
  if (width != actual.width() || height != actual.height())
    return failWith(GoldenCheck::Outcome::Differs, "the picture is " + SizeText(actual.width(), actual.height()) +
                                                       " pixels, the golden " + SizeText(width, height));
  std::shared_ptr<engine::Texture2D> golden;
  try {
    golden = engine::Texture2D::FromPNG(goldenPath, bytes);
  } catch (const engine::HostError& e) {
    return failWith(GoldenCheck::Outcome::Differs, std::string("it is damaged: ") + e.what());
  }
  // Stored in check before the verdict, because failWith reads the diff picture from there.
  check.diff = ComparePictures(*golden, actual, tolerance);
  if (!check.diff.passed) return failWith(GoldenCheck::Outcome::Differs, check.diff.message);
  check.outcome = GoldenCheck::Outcome::Matched;
  RemoveQuietly(check.actualPath);
  RemoveQuietly(diffPath);
  // The path was filled in at the start for the failure cases; on a match that file has just been
  // removed, so the result must not name it.
  check.actualPath.clear();
  return check;
}

GoldenCheck WriteGolden(const std::string& goldenPath, const engine::Texture2D& actual) {
  GoldenCheck check;
  // Written first: if this throws, the pictures from the last failure are still there.
  WritePng(goldenPath, actual);
  RemoveQuietly(Beside(goldenPath, ".actual.png"));
  RemoveQuietly(Beside(goldenPath, ".diff.png"));
  check.outcome = GoldenCheck::Outcome::Written;
  return check;
}

}  // namespace automation
