/*
 * Decides frame by frame whether the screen is due a picture, and saves it as a PNG file. Frame
 * compares the screen it is given with the one kept from the call before, End adds the closing
 * picture, and both go through Take, which builds the file's name from the kept screen. Without a
 * folder the constructor, Frame and End return at once. The options are copied at construction, so
 * they must be parsed by then.
 */
#include "apps/orbhost/boot_pictures.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/atomic_file.h"
#include "engine/device.h"
#include "engine/error.h"
#include "engine/texture.h"
#include "engine/time.h"

namespace fs = std::filesystem;

namespace orbhost {

void AddPictureOptions(CLI::App& command, PictureOptions& o) {
  auto* folder = command.add_option("--screenshots", o.folder,
                                    "Save pictures of the screen as PNG files in DIR: one whenever the loading screen's "
                                    "info text or step changes or a dialog comes up, and one at the end");
  command.add_option("--screenshot-at", o.at, "Save one picture only, SECONDS into the run (needs --screenshots)")
      ->check([](const std::string& text) {
        // NaN and infinities pass a plain range check; the run's clock takes only finite spans.
        double seconds = 0;
        if (CLI::detail::lexical_cast(text, seconds) && std::isfinite(seconds) && seconds >= 0 &&
            seconds <= engine::kMaxSeconds)
          return std::string();
        return "SECONDS must be a finite number from 0 to 1e9, got '" + text + "'";
      })
      ->needs(folder);
}

BootPictures::BootPictures(const PictureOptions& options, ProgressBar& bar) : options_(options), bar_(bar) {
  if (options_.folder.empty()) return;
  std::error_code error;
  fs::create_directories(options_.folder, error);
  if (error || !fs::is_directory(options_.folder))
    throw engine::HostError("cannot make the pictures folder '" + options_.folder + "'" +
                            (error ? ": " + error.message() : ": a file of that name is in the way"));
}

void BootPictures::Frame(const BootScreen& screen) {
  if (options_.folder.empty()) return;
  const char* why = nullptr;
  // With a time set, changes on the screen are not looked at. Otherwise the first match names the
  // picture, so a frame gives at most one: a step and an info text changing together give "step".
  // A dialog or terms panel counts when it appears, not when it goes.
  if (options_.at) why = !taken_ && engine::Time::realtimeSinceStartup() >= *options_.at ? "at" : nullptr;
  else if (screen.dialog && !last_.dialog) why = "dialog";
  else if (screen.terms && !last_.terms) why = "terms";
  else if (screen.step != last_.step) why = "step";
  else if (screen.info != last_.info) why = "info";
  // This must come before Take, which reads the step for the file name from last_, and must happen
  // on frames without a picture too, so that each change is seen once.
  last_ = screen;
  if (why) Take(why);
}

void BootPictures::End() {
  if (options_.folder.empty() || (options_.at && taken_)) return;
  // Reached with a time set only when no picture was taken, so the one asked for is still made.
  if (options_.at) {
    char line[96];
    std::snprintf(line, sizeof line, "the run ended before %g s: picturing its last frame", *options_.at);
    bar_.Line(line);
  }
  Take("end");
}

void BootPictures::Take(const std::string& why) {
  taken_ = true;
  char name[96];
  // Padding to six digits keeps the files in frame order when sorted by name, up to frame 999999.
  std::snprintf(name, sizeof name, "frame%06d-step%s-%s.png", engine::Time::frameCount(),
                last_.step.empty() ? "none" : last_.step.c_str(), why.c_str());
  fs::path path = fs::path(options_.folder) / name;
  int width = engine::Screen::width(), height = engine::Screen::height();
  engine::Texture2D picture(width, height);
  picture.ReadPixels({0, 0, static_cast<double>(width), static_cast<double>(height)}, 0, 0);
  auto png = picture.EncodeToPNG();
  engine::WriteFileAtomically(path.string(), std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
  bar_.Line("picture " + path.string());
}

}  // namespace orbhost
