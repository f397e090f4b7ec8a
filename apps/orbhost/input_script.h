// The timed input of `run --input FILE` and `demo --input FILE`: what a player does after the
// boot, one action a line, at a time in seconds of the game's clock after the boot finished:
//   0.5  tap Screen/PlayButton      # an object by path (it is waited for, as a test's find)
//   1    tap 640 360                # a point, in pixels from the top-left corner
//   2    drag Screen/Slider 120 0   # an object (or x y) and the move in pixels
//   3    type hello there           # the rest of the line, typed
//   3.5  key Return                 # a key by name
//   4    keyboard done              # the on-screen keyboard's done (or cancel)
// Blank lines and text after '#' are ignored; times may not go back. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace orbhost {

struct InputAction {
  int line = 0;  // in the file
  double at = 0;
  std::string verb;  // tap, drag, type, key, keyboard
  std::string target;  // an object's path; empty for a point
  double x = 0, y = 0, dx = 0, dy = 0;
  std::string text;  // type's text, key's name, keyboard's done or cancel
};

// Fails with a HostError naming the file, the line and what is wrong with it.
std::vector<InputAction> ParseInputScript(const std::string& text, const std::string& fileName);
std::vector<InputAction> ReadInputScript(const std::string& path);

// Plays a script frame by frame: Frame() after each frame; true once every action is done, or
// one failed (error() names its line and why).
class InputPlayer {
 public:
  InputPlayer(std::vector<InputAction> actions, double startTime);
  ~InputPlayer();
  bool Frame(double now);
  const std::string& error() const { return error_; }

 private:
  struct Running;
  std::vector<InputAction> actions_;
  double start_;
  std::size_t next_ = 0;
  std::unique_ptr<Running> running_;
  std::string error_;
};

}  // namespace orbhost
