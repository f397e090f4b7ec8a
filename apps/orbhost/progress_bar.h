// A progress bar drawn in the terminal: redrawn in place on a TTY, one line per quarter
// otherwise (CI logs stay short).
#pragma once

#include <cstdio>
#include <string>

namespace orbhost {

class ProgressBar {
 public:
  explicit ProgressBar(std::FILE* out = stdout);
  // progress in 0..1; label says what is happening.
  void Show(double progress, const std::string& label);
  void Finish(const std::string& label);

 private:
  std::FILE* out_;
  bool tty_;
  int lastQuarter_ = -1;
  std::string lastLabel_;
};

}  // namespace orbhost
