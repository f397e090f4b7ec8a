// The loading screen's bar and info text drawn in the terminal: redrawn in place on a TTY; one
// line per stage and quarter otherwise (CI logs stay short). Also the CLI's own lines (pack).
#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace orbhost {

class ProgressBar {
 public:
  explicit ProgressBar(std::FILE* out = stdout);
  // `progress` in 0..1, none when the screen shows no bar; `label` is the text shown; `stage`
  // names the step (off a terminal a new line is written when it or the quarter changes).
  void Show(std::optional<double> progress, const std::string& label, const std::string& stage);
  // A line of its own.
  void Line(const std::string& text);
  void Finish(const std::string& label);

 private:
  std::FILE* out_;
  bool tty_;
  bool drawn_ = false;  // a line is being redrawn in place
  int lastQuarter_ = -2;
  std::string lastStage_;
  std::string lastLabel_;
};

}  // namespace orbhost
