// The loading screen's bar and info text drawn in the terminal: redrawn in place on a TTY; one
// line per stage and quarter otherwise (CI logs stay short), each line once, and a step's bar
// drawn at its end when the step moves on. Also the CLI's own lines (pack).
#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace orbhost {

class ProgressBar {
 public:
  explicit ProgressBar(std::FILE* out = stdout);
  // `progress` in 0..1, none when the screen shows no bar; `label` is the text shown; `stage`
  // names the step (off a terminal a new line is written when it or the quarter changes). A
  // label that does not begin with its stage is the screen's text of the step before (the
  // screen redraws a frame later than the step changes).
  void Show(std::optional<double> progress, const std::string& label, const std::string& stage);
  // A line of its own. A step's bar shown before it is not drawn at its end afterwards (the line
  // may be the dialog of its failure).
  void Line(const std::string& text);
  void Finish(const std::string& label);

  // `label` as the terminal shows it: a space between the stage's text and what follows it
  // ("Loading game content 100.0%").
  static std::string Tidy(const std::string& label, const std::string& stage);

 private:
  void Print(const std::string& bar, const std::string& label);
  // Off a terminal: the step `stage_` moved on, so its bar, when not yet drawn full, is drawn so.
  void EndBar();

  std::FILE* out_;
  bool tty_;
  bool drawn_ = false;  // a line is being redrawn in place
  int lastQuarter_ = -2;
  std::string stage_;  // the step the screen's text belongs to
  std::string lastLabel_;
  std::string barLabel_;        // the last label shown with a bar in this step; empty: none
  bool barAtEnd_ = false;       // that bar was written full
};

}  // namespace orbhost
