// One client of `orbhost swarm`: this binary again, started by the coordinator in its hidden
// `--client I` mode. It boots as `orbhost run` does (the terms accepted, the channel SDK
// answering ok, a dialog ends the client), timing each step of the loading screen and the whole
// boot, then keeps a session of its own to the session server the boot's answer names, sending
// one request every `requestEvery` seconds until `duration` seconds have passed since its boot,
// timing each round trip. What it measured goes to its result file (loadtest's form), written
// again once a second so the coordinator can show the run live. Real time throughout: a load
// test measures real latency. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orbhost {

// The opcode of the swarm's session requests (the coordinator's stall hook ignores it).
inline constexpr const char* kSwarmRequestOpCode = "swarm.request";

struct SwarmClientOptions {
  std::uint64_t index = 0;       // 0-based; the player id is "swarm-<index>"
  std::string run;               // the run's id
  std::uint64_t clients = 1;     // clients of the whole run
  std::uint64_t startMs = 0;     // the run's start (Unix ms): second 0 of the result's series
  std::string server;            // the account server's URL
  std::string content;           // the game's content folder, when the coordinator packed one
  std::vector<std::string> plugins;  // launched when the content has no game scene of its own
  std::string publicKey;         // the manifests' signing key (hex); empty: the build settings'
  std::string dataRoot;          // the client's own data folder
  std::string out;               // its result file
  double duration = 10;          // seconds of session after the boot
  double requestEvery = 1;       // seconds between requests
  double requestTimeout = 2;     // seconds before a request counts as timed out
  double bootLimit = 60;         // real seconds the boot may take
  int fps = 30;                  // the client's frame rate
  bool crashAfterBoot = false;   // test hook: the process aborts once it has booted
};

// The player id of client `index`.
std::string SwarmPlayerId(std::uint64_t index);

// Runs the client; 0 once its result file is written (whatever it measured, errors included),
// 1 when even that failed.
int RunSwarmClient(const SwarmClientOptions& options);

}  // namespace orbhost
