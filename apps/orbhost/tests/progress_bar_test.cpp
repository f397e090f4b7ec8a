// The boot's progress off a terminal (a CI log): what the frames of a real boot show (the
// screen's text a frame behind its step) becomes one line per change, each once, with a space
// before the figures, and a step's bar drawn at its end when the step moves on, but not when a
// dialog came between (the step failed).
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "apps/orbhost/progress_bar.h"

namespace {

struct Frame {
  std::optional<double> progress;
  std::string label, stage;
};

// What the bar writes to a file (not a terminal) for `frames`, then Finish(`finish`); a frame
// whose stage is "LINE" writes its label with Line().
std::string Written(const std::vector<Frame>& frames, const std::string& finish) {
  std::FILE* file = std::tmpfile();
  {
    orbhost::ProgressBar bar(file);
    for (const Frame& f : frames) {
      if (f.stage == "LINE") bar.Line(f.label);
      else bar.Show(f.progress, f.label, f.stage);
    }
    bar.Finish(finish);
  }
  std::rewind(file);
  std::string out;
  char buffer[512];
  while (std::size_t got = std::fread(buffer, 1, sizeof buffer, file)) out.append(buffer, got);
  std::fclose(file);
  return out;
}

const std::string kFull = "[##############################] ";
const std::string kEmpty = "[..............................] ";

TEST(ProgressBarOffATerminal, ABootsFramesBecomeEachLineOnceWithBarsReachingTheirEnd) {
  const std::string content = "Downloading game content", load = "Loading game content",
                    scripts = "Downloading game scripts", loadScripts = "Loading game scripts";
  std::vector<Frame> frames = {
      {std::nullopt, "", ""},
      {std::nullopt, "Connecting…", "Connecting…"},
      {std::nullopt, "Connecting…", "Connecting…"},
      {std::nullopt, "Connecting…", content},  // the step moved on; the text follows a frame later
      {0.0, content + " 0K/1K", content},
      {0.0, content + " 0K/1K", content},
      {0.87, content + " 1K/1K", content},
      {0.87, content + " 1K/1K", load},
      {1.0, load + "100.0%", load},  // already at its end: drawn once
      {1.0, load + "100.0%", scripts},
      {0.0, scripts + " 0K/1K", scripts},
      {0.0, scripts + " 0K/1K", loadScripts},
      {std::nullopt, loadScripts, loadScripts},
      {std::nullopt, loadScripts, loadScripts},
  };
  EXPECT_EQ(Written(frames, loadScripts),
            "Connecting…\n" + kEmpty + content + " 0K/1K\n" + "[##########################....] " + content +
                " 1K/1K\n" + kFull + content + " 1K/1K\n" + kFull + load + " 100.0%\n" + kEmpty + scripts + " 0K/1K\n" +
                kFull + scripts + " 1K/1K\n" + loadScripts + "\n");
}

TEST(ProgressBarOffATerminal, AStepThatFailedKeepsItsBarWhereItWas) {
  const std::string content = "Downloading game content";
  std::vector<Frame> frames = {
      {0.0, content + " 0K/5M", content},
      {0.3, content + " 1M500K/5M", content},
      {std::nullopt, "dialog: Could not download the game content  [Retry]", "LINE"},
      {std::nullopt, "Connecting…", "Connecting…"},
      {0.5, "Loading game content50.0%", "Loading game content"},
  };
  EXPECT_EQ(Written(frames, "stopped"), kEmpty + content + " 0K/5M\n" + "[#########.....................] " + content +
                                            " 1M500K/5M\n" + "dialog: Could not download the game content  [Retry]\n" +
                                            "Connecting…\n" + "[###############...............] Loading game content 50.0%\n" +
                                            "stopped\n");
}

TEST(ProgressBarTidy, ASpaceGoesBetweenTheStageAndWhatFollowsIt) {
  struct Case {
    const char *label, *stage, *shown;
  } cases[] = {
      {"Loading game content100.0%", "Loading game content", "Loading game content 100.0%"},
      {"Downloading game content 1K/1K", "Downloading game content", "Downloading game content 1K/1K"},
      {"Loading game scripts", "Loading game scripts", "Loading game scripts"},
      {"Something else50%", "Loading game content", "Something else50%"},
      {"text", "", "text"},
  };
  for (const Case& c : cases) EXPECT_EQ(orbhost::ProgressBar::Tidy(c.label, c.stage), c.shown) << c.label;
}

}  // namespace
