// automation::ComparePictures and the golden pictures: a picture of the screen checked against
// a known-good one. Two RGBA pictures are compared pixel by pixel: a pixel has changed when one
// of its channels (alpha included) differs by more than the threshold; the comparison passes
// while no more pixels changed than the tolerance allows (a count, or a share of all pixels;
// the larger of the two). Pictures of different sizes never pass. On failure the diff picture
// shows the changed pixels in red, the pixels that differ within the threshold in yellow, over
// a dimmed copy of the expected picture.
//
// Golden files live beside each other: NAME.png, and on failure NAME.actual.png and NAME.diff.png
// (removed again once the picture matches or the golden is rewritten). A golden file is outside
// input: its size is read from its header and checked against the actual picture before any
// pixel is decoded, and a file larger than kMaxGoldenBytes is not read. Files are written
// atomically; one that cannot be written fails with a HostError saying which. Main thread only
// (the pictures are engine textures).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/texture.h"

namespace automation {

struct PictureTolerance {
  int threshold = 0;                // a channel may differ by this much (0..255) and not count
  long long maxChangedPixels = 0;   // changed pixels allowed
  double maxChangedRatio = 0;       // or this share (0..1) of all pixels, whichever allows more
};

struct PictureDiff {
  bool passed = false;
  bool sameSize = false;
  long long changedPixels = 0;
  long long allowedPixels = 0;
  int largestDifference = 0;  // the largest channel difference of any pixel
  // The box around the changed pixels, [x0, x1) × [y0, y1); empty when none changed.
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::string message;  // what differs, in one line; empty when passed
  std::shared_ptr<engine::Texture2D> diff;  // null when the sizes differ or it passed
};

PictureDiff ComparePictures(const engine::Texture2D& expected, const engine::Texture2D& actual,
                            const PictureTolerance& tolerance = {});

// The width and height a PNG file's header declares, read without decoding; false when the
// bytes do not start like a PNG file.
bool ReadPngSize(std::string_view bytes, int& width, int& height);

inline constexpr long long kMaxGoldenBytes = 64LL * 1024 * 1024;

// The golden file of picture NAME in `folder`: "<folder>/NAME.png". NAME is a file name of
// letters, digits, '-', '_' and '.' (not leading); anything else fails with a HostError, so a
// test's name cannot point outside the folder.
std::string GoldenPath(const std::string& folder, const std::string& name);

struct GoldenCheck {
  enum class Outcome { Matched, Differs, Missing, Written } outcome = Outcome::Differs;
  bool passed() const { return outcome == Outcome::Matched || outcome == Outcome::Written; }
  std::string message;      // for Differs and Missing: what failed and where the files are
  PictureDiff diff;         // the comparison, when one was made
  std::string actualPath;   // written on failure
  std::string diffPath;     // written when a diff picture was made
};

// Compares `actual` with the golden file at `goldenPath` (a path GoldenPath made). On a
// mismatch, or when the golden is missing or unreadable, writes NAME.actual.png (and
// NAME.diff.png when the sizes agree) beside it; on a match removes those left from before.
GoldenCheck CheckGolden(const std::string& goldenPath, const engine::Texture2D& actual,
                        const PictureTolerance& tolerance = {});
// Writes `actual` as the golden (update mode) and removes NAME.actual.png and NAME.diff.png.
GoldenCheck WriteGolden(const std::string& goldenPath, const engine::Texture2D& actual);

}  // namespace automation
