// What `orbhost swarm` does once its options are read: with a content folder, the game packed
// once and the dev servers started for it (as `orbhost demo --content` does); then N client
// processes (this binary again, in the hidden `--client I` mode, swarm_client.h), at `ramp` a
// second or all at once, each with its own data folder. A live line once a second from the
// clients' result files; at the end their merge, a summary, the report and the thresholds'
// outcomes. A client that crashes, is killed or runs past its time (boot limit + duration + a
// margin, then stopped) counts as an error and the rest go on. Main thread only.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "loadtest/report.h"
#include "loadtest/threshold.h"

namespace orbhost {

struct SwarmRun {
  std::uint64_t clients = 1;
  double ramp = 0;            // clients started a second; 0: all at once
  double duration = 10;       // seconds of session after each client's boot
  std::string server;         // an account server's URL, or
  std::string content;        // a game's content folder to pack and serve
  std::vector<loadtest::Threshold> thresholds;
  std::string report;         // a folder for report.json and report.html; empty: none
  double requestEvery = 1;
  double requestTimeout = 2;
  double bootLimit = 60;
  int fps = 30;
  std::string dataRoot;       // the clients' data folders go under it; empty: a temporary folder
  bool stallSession = false;  // test hook: the session server never answers the swarm's requests
  std::int64_t crashClient = -1;  // test hook: this client aborts once it has booted
  std::FILE* out = stdout;    // the live line and the summary
};

struct SwarmOutcome {
  loadtest::RunResult run;
  std::vector<loadtest::Threshold::Outcome> outcomes;
  int code = 0;  // 0 every threshold held, 1 one failed (or the run could not start)
};

// Fails with a HostError for bad content or a server that cannot start.
SwarmOutcome RunSwarm(const SwarmRun& options);

}  // namespace orbhost
