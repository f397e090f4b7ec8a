// Pictures of a headless boot, for `orbhost run` and `orbhost demo`: with --screenshots DIR, PNG
// files of the screen as the renderer draws it (render/), named by frame number, the boot's last
// step code ("none" before the first) and why: DIR/frame000042-step202-info.png. A picture is
// taken whenever the loading screen's info text or step changes, whenever a dialog or the terms
// panel has come up, and once at the end; with --screenshot-at SECONDS only one, at the first
// frame at or after SECONDS of the run's clock (the last frame if the run ends sooner). Without
// --screenshots (and without a capture by the game) nothing is drawn at all. Main thread only.
#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>

#include "apps/orbhost/progress_bar.h"

namespace orbhost {

struct PictureOptions {
  std::string folder;        // empty: no pictures
  std::optional<double> at;  // seconds of the run's clock
};

void AddPictureOptions(CLI::App& command, PictureOptions& options);

// What the loading screen shows in one frame.
struct BootScreen {
  std::string info;
  std::string step;
  bool dialog = false;  // a dialog has come up (faded in)
  bool terms = false;   // the terms panel is up
};

class BootPictures {
 public:
  // Makes the folder when pictures are asked for; fails with a HostError naming the folder when
  // it cannot be made. The client's set-up has installed the renderer.
  BootPictures(const PictureOptions& options, ProgressBar& bar);

  // Each frame of the boot, before the frame's choices are made (a dialog's picture shows the
  // dialog, not what its button leads to).
  void Frame(const BootScreen& screen);
  // Once the run has its outcome.
  void End();

 private:
  void Take(const std::string& why);

  PictureOptions options_;
  ProgressBar& bar_;
  BootScreen last_;
  bool taken_ = false;  // the one picture of --screenshot-at
};

}  // namespace orbhost
