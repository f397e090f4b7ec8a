/*
 * Draws progress in one of two ways, chosen once in the constructor by whether the stream is a
 * terminal. Show remembers what it last wrote and skips repeats, and Line and Finish end a line
 * that is being redrawn.
 */
#include "apps/orbhost/progress_bar.h"

#include <algorithm>
#include <unistd.h>

namespace orbhost {

ProgressBar::ProgressBar(std::FILE* out) : out_(out), tty_(isatty(fileno(out)) != 0) {}

void ProgressBar::Show(std::optional<double> progress, const std::string& label, const std::string& stage) {
  std::string bar;
  int quarter = -1;
  if (progress) {
    double p = std::clamp(*progress, 0.0, 1.0);
    constexpr int kWidth = 30;
    // Rounds to the nearest cell: 0.5 gives 15.5, cut to 15 marks, and the resize adds 15 dots.
    bar.assign(static_cast<std::size_t>(p * kWidth + 0.5), '#');
    bar.resize(kWidth, '.');
    bar = "[" + bar + "] ";
    quarter = static_cast<int>(p * 4);
  }
  if (tty_) {
    if (label == lastLabel_ && drawn_) return;
    // Padding to 60 wipes the rest of a longer label.
    std::fprintf(out_, "\r%s%-60.60s", bar.c_str(), label.c_str());
    std::fflush(out_);
    drawn_ = true;
    lastLabel_ = label;
    return;
  }
  if ((quarter == lastQuarter_ && stage == lastStage_) || label == lastLabel_) return;
  lastQuarter_ = quarter;
  lastStage_ = stage;
  lastLabel_ = label;
  std::fprintf(out_, "%s%s\n", bar.c_str(), label.c_str());
}

void ProgressBar::Line(const std::string& text) {
  if (drawn_) std::fputc('\n', out_);
  // Makes the next Show draw again even if its label is unchanged.
  drawn_ = false;
  std::fprintf(out_, "%s\n", text.c_str());
  std::fflush(out_);
}

void ProgressBar::Finish(const std::string& label) {
  if (tty_) {
    std::fprintf(out_, "\r%-90.90s\n", label.c_str());
    drawn_ = false;
  } else {
    std::fprintf(out_, "%s\n", label.c_str());
  }
  std::fflush(out_);
}

}  // namespace orbhost
