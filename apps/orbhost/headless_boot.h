// The client's whole boot run headless, from the built-in scene "Boot" to the game scene with the
// loading screen gone: the choices a player would make (the terms panel, the channel SDK's
// answers, the dialog's button) come from options, and the terminal shows the loading screen's
// own bar and info text. Shared by `orbhost run` and `orbhost demo`. Main thread only.
#pragma once

#include <CLI/CLI.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apps/orbhost/boot_pictures.h"
#include "apps/orbhost/client_setup.h"
#include "apps/orbhost/log_lines.h"
#include "apps/orbhost/progress_bar.h"
#include "engine/android/fake_phone.h"

namespace orbhost {

struct BootChoices {
  std::string consent = "stored";   // stored | accept | decline
  std::string sdk = "ok";           // ok | never | fail | switch (every SDK step)
  std::string onDialog = "retry:3"; // retry[:N] | quit | ask
  std::string server;               // empty: the URLs of the build settings
  std::vector<std::string> plugins;  // the plugins the game scene launches; empty: the scene's own list
  PictureOptions pictures;
  // After the boot has finished, the run goes on for runFor seconds of the game's clock, or with
  // untilLog until a line of the engine log (since the start) matches it (an ECMAScript regular
  // expression), for at most runFor seconds (30 when not given).
  double runFor = 0;
  std::string untilLog;
  // After the boot: the timed actions of an input file (input_script.h), played before the run
  // ends; the widget tree written as JSON to dumpTree at the end, or at dumpAt seconds after the boot.
  std::string input;
  std::string dumpTree;
  std::optional<double> dumpAt;
  std::shared_ptr<LogLines> log;  // what untilLog reads (WatchLog sets it)
};

struct BootOutcome {
  bool finished = false;  // SetFinished ran and the loading screen is gone
  double finishedAfter = 0;  // real seconds from the load of "Boot" to the frame SetFinished was seen in
  std::string dialog;     // the text of the dialog the run ended on, if it did
  std::string failure;    // why the run ended otherwise; with a dialog, what ended the run on it
  // When it ended on the dialog of a failed boot request: the URL the request went to, and
  // whether --server named the server (else the build settings did).
  std::string accountUrl;
  bool serverGiven = false;
};

void AddBootChoices(CLI::App& command, BootChoices& choices);

// With --until-log, gives `client` the log reader `choices` waits on (before SetUpClient).
void WatchLog(BootChoices& choices, ClientOptions& client);

// Points every build mode's account server base URL at `url` (the run's copy of the URL table).
void UseAccountServer(const std::string& url);

// Loads "Boot" and runs frames until the boot is finished or has ended on a dialog, the player
// quits, or `timeLimitSeconds` of real time pass without a dialog asking the terminal. Fails
// with a HostError for a bad choice.
BootOutcome RunBoot(const BootChoices& choices, engine::android::FakePhone& phone, ProgressBar& bar,
                    double timeLimitSeconds = 120);

// Prints how the run ended on standard error (for `run` on the account check's dialog, also the
// URL tried and how to name another); the exit code (0 finished, 1 otherwise).
int ReportOutcome(const char* command, const BootOutcome& outcome);

}  // namespace orbhost
