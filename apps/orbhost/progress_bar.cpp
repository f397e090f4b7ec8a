#include "apps/orbhost/progress_bar.h"

#include <algorithm>
#include <unistd.h>

namespace orbhost {

ProgressBar::ProgressBar(std::FILE* out) : out_(out), tty_(isatty(fileno(out)) != 0) {}

void ProgressBar::Show(double progress, const std::string& label) {
  progress = std::clamp(progress, 0.0, 1.0);
  constexpr int kWidth = 30;
  int filled = static_cast<int>(progress * kWidth + 0.5);
  std::string bar(static_cast<std::size_t>(filled), '#');
  bar.resize(kWidth, '.');
  int percent = static_cast<int>(progress * 100 + 0.5);
  if (tty_) {
    std::fprintf(out_, "\r[%s] %3d%% %-40.40s", bar.c_str(), percent, label.c_str());
    std::fflush(out_);
    return;
  }
  int quarter = static_cast<int>(progress * 4);
  if (quarter == lastQuarter_ && label == lastLabel_) return;
  lastQuarter_ = quarter;
  lastLabel_ = label;
  std::fprintf(out_, "[%s] %3d%% %s\n", bar.c_str(), percent, label.c_str());
}

void ProgressBar::Finish(const std::string& label) {
  Show(1.0, label);
  if (tty_) std::fputc('\n', out_);
  std::fflush(out_);
}

}  // namespace orbhost
