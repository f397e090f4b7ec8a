/*
 * Turns progress updates into terminal output in one of two ways, chosen once from whether the
 * stream is a terminal. On a terminal, Show overwrites a single line until Line or Finish ends it.
 * Elsewhere it prints a line only when both the quarter and the text have changed, and a change of
 * step first completes the old step's bar through EndBar.
 */
#include "apps/orbhost/progress_bar.h"

#include <algorithm>
#include <unistd.h>

namespace orbhost {
namespace {

constexpr int kWidth = 30;

std::string Bar(double p) {
  std::string bar(static_cast<std::size_t>(p * kWidth + 0.5), '#');
  bar.resize(kWidth, '.');
  return "[" + bar + "] ";
}

}  // namespace

ProgressBar::ProgressBar(std::FILE* out) : out_(out), tty_(isatty(fileno(out)) != 0) {}

std::string ProgressBar::Tidy(const std::string& label, const std::string& stage) {
  // The size test comes before the indexing, so label[stage.size()] is a real character.
  if (stage.empty() || label.size() <= stage.size() || !label.starts_with(stage) || label[stage.size()] == ' ')
    return label;
  return stage + " " + label.substr(stage.size());
}

void ProgressBar::Show(std::optional<double> progress, const std::string& given, const std::string& stage) {
  std::string label = Tidy(given, stage);
  std::string bar;
  int quarter = -1;
  if (progress) {
    double p = std::clamp(*progress, 0.0, 1.0);
    bar = Bar(p);
    quarter = static_cast<int>(p * 4);
  }
  if (tty_) {
    stage_ = stage;
    if (label == lastLabel_ && drawn_) return;
    std::fprintf(out_, "\r%s%-60.60s", bar.c_str(), label.c_str());
    std::fflush(out_);
    drawn_ = true;
    lastLabel_ = label;
    return;
  }
  // The step whose text this is: the screen's text lags the step by a frame.
  const std::string& step = stage_.empty() || given.starts_with(stage) ? stage : stage_;
  // EndBar must run before stage_ changes, since it builds the final label from the old step's
  // name. Resetting the quarter to -2 lets the new step print even without a bar, whose quarter is
  // -1.
  if (step != stage_) {
    EndBar();
    stage_ = step;
    lastQuarter_ = -2;
  }
  if (progress) barLabel_ = label;
  if (quarter == lastQuarter_ || label == lastLabel_) return;
  lastQuarter_ = quarter;
  if (progress) barAtEnd_ = quarter == 4;
  Print(bar, label);
}

void ProgressBar::Print(const std::string& bar, const std::string& label) {
  lastLabel_ = label;
  std::fprintf(out_, "%s%s\n", bar.c_str(), label.c_str());
}

void ProgressBar::EndBar() {
  if (!barLabel_.empty() && !barAtEnd_) {
    // A download's "done/total" reads "total/total" at its end; a percentage reads 100.0%.
    std::string label = barLabel_;
    // With the step "Loading", "Loading 12/40" becomes "Loading 40/40" and "Loading 62.5%" becomes
    // "Loading 100.0%". Other texts are printed unchanged beside the full bar.
    std::string rest = label.starts_with(stage_ + " ") ? label.substr(stage_.size() + 1) : "";
    std::size_t slash = rest.find('/');
    if (slash != std::string::npos && rest.find(' ') == std::string::npos)
      label = stage_ + " " + rest.substr(slash + 1) + "/" + rest.substr(slash + 1);
    else if (!rest.empty() && rest.back() == '%')
      label = stage_ + " 100.0%";
    Print(Bar(1), label);
  }
  barLabel_.clear();
  barAtEnd_ = false;
}

void ProgressBar::Line(const std::string& text) {
  if (drawn_) std::fputc('\n', out_);
  drawn_ = false;
  barLabel_.clear();
  std::fprintf(out_, "%s\n", text.c_str());
  std::fflush(out_);
}

void ProgressBar::Finish(const std::string& given) {
  std::string label = Tidy(given, stage_);
  if (tty_) {
    std::fprintf(out_, "\r%-90.90s\n", label.c_str());
    drawn_ = false;
  } else if (label != lastLabel_) {  // off a terminal the line may be the last one written
    Print("", label);
  }
  std::fflush(out_);
}

}  // namespace orbhost
