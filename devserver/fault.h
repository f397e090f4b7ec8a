// devserver::Fault: what the dev servers do wrong on purpose, for a number of requests. The
// account server's faults change or withhold the answer of the full-info endpoint; "404:NAME"
// makes the content server answer 404 for one manifest or bundle. A test builds them directly;
// `orbhost serve --fault` parses their command-line names (FaultHelp lists them). Plain values.
#pragma once

#include <string>
#include <string_view>

namespace devserver {

enum class FaultKind {
  ServerCode,   // rstInfo.serverCode = number, msg = text
  Guid,         // guid = number
  ForceUpdate,  // rstInfo.forceUpdate (and hasUpdate) true
  Redirect,     // rstInfo.serverUrl: `number` (7 or 8) characters naming the second instance
  Http500,      // status 500
  Close,        // the connection closes without an answer
  Silence,      // no answer until the server stops
  Refused,      // connections are refused until released (a refused request never arrives, so
                // it is not counted)
  Hold,         // the normal answer, held until released
  BadJson,      // an answer cut short: not JSON
  NoRstInfo,    // the answer without rstInfo
  NoManifests,  // rstInfo without bundleManifest and luaManifest
  Missing,      // the content server answers 404 for the manifest or bundle named `text`
};

struct Fault {
  static constexpr int kEveryRequest = 0;

  FaultKind kind = FaultKind::Http500;
  int number = 0;
  std::string text;
  // How many requests meet it; kEveryRequest: every request from then on.
  int times = kEveryRequest;
};

// The account server's normal serverCode: not a fault.
inline constexpr int kServerUp = 1;

// "maintenance": a server code the client shows the maintenance text for, with a message.
Fault Maintenance();
// "deleted": the deleted-account code, -2, with a message.
Fault DeletedAccount();

// Parses NAME[:ARG][@N] (FaultHelp). Fails with an engine::HostError saying what is wrong and
// listing the names.
Fault ParseFault(std::string_view faultText);
// The command-line form of `fault` ("code:2:down@3").
std::string FaultName(const Fault& fault);
// One line per fault name, for --help.
std::string FaultHelp();

}  // namespace devserver
