// orbhost swarm: load-tests a game's servers with its real client: N headless clients, each a
// process of its own booting as `orbhost run` does and keeping a live session, measured into
// mergeable histograms; thresholds over the merged figures decide the exit code.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "apps/orbhost/commands.h"
#include "apps/orbhost/swarm_client.h"
#include "apps/orbhost/swarm_run.h"
#include "engine/error.h"

namespace orbhost {
namespace {

struct SwarmOptions {
  SwarmRun run;
  std::vector<std::string> thresholds;
  // The hidden client mode.
  std::int64_t client = -1;
  SwarmClientOptions one;
};

int RunSwarmCommand(SwarmOptions& options) {
  if (options.client >= 0) {
    SwarmClientOptions& c = options.one;
    c.index = static_cast<std::uint64_t>(options.client);
    c.clients = options.run.clients;
    c.server = options.run.server;
    c.content = options.run.content;
    c.dataRoot = options.run.dataRoot;
    c.duration = options.run.duration;
    c.requestEvery = options.run.requestEvery;
    c.requestTimeout = options.run.requestTimeout;
    c.bootLimit = options.run.bootLimit;
    c.fps = options.run.fps;
    if (c.out.empty() || c.dataRoot.empty() || c.server.empty()) {
      std::fprintf(stderr, "orbhost swarm: --client needs --out, --data-root and --server (the coordinator gives them)\n");
      return 2;
    }
    return RunSwarmClient(c);
  }
  SwarmRun& run = options.run;
  // Everything is checked before anything starts.
  if (run.server.empty() == run.content.empty()) {
    std::fprintf(stderr, "orbhost swarm: give the servers to load: --server URL (an account server) or --content DIR (a "
                         "game's folder, served by the dev servers on loopback)\n");
    return 2;
  }
  try {
    for (const auto& text : options.thresholds) run.thresholds.push_back(loadtest::Threshold::Parse(text));
  } catch (const engine::HostError& e) {
    std::fprintf(stderr, "orbhost swarm: %s\n", e.what());
    return 2;
  }
  try {
    return RunSwarm(run).code;
  } catch (const engine::HostError& e) {
    std::fprintf(stderr, "orbhost swarm: %s\n", e.what());
    return 1;
  }
}

}  // namespace

void AddSwarmCommand(CLI::App& app, const Choose& choose) {
  auto options = std::make_shared<SwarmOptions>();
  SwarmRun& run = options->run;
  CLI::App* cmd = app.add_subcommand("swarm", "Load-test a game's servers with N headless clients of the real game");
  cmd->footer(
      "Each client is a process of its own (this binary again) with its own data folder and player id\n"
      "(swarm-<I>): it boots as orbhost run does (the terms accepted, the channel SDK ok; a dialog ends\n"
      "it and counts as an error), then keeps a session to the session server the boot's answer names,\n"
      "sending one request every --request-every seconds until --duration seconds have passed since\n"
      "its boot. Latencies are real time, from the send to the answer on the client's main thread (so\n"
      "they include up to one frame at --fps). A client that crashes, or runs past its boot limit, the\n"
      "duration and a margin (then it is stopped), counts as an error; the rest go on.\n"
      "Thresholds: METRIC OP NUMBER [UNIT], e.g. session.p99<200ms, boot.p95<=3s, boot.login.max<500ms,\n"
      "errors<0.1%, errors.timeout<5, boots>=100, boots_per_second>10, sessions>=100.\n"
      "Exit 0 when every threshold held, 1 when one failed (named, with its value), 2 for bad usage.\n"
      "Examples:\n"
      "  orbhost swarm --clients 50 --duration 20 --content mygame --threshold 'session.p99<500ms'\n"
      "  orbhost swarm --clients 200 --ramp 50 --duration 60 --server http://127.0.0.1:9375/ --report out/");
  cmd->add_option("--clients", run.clients, "How many clients")->check(CLI::Range(1, 100000));
  cmd->add_option("--ramp", run.ramp, "Clients started a second (default: all at once)")->check(CLI::Range(0.0, 100000.0));
  cmd->add_option("--duration", run.duration, "Seconds of session each client keeps after its boot")
      ->check(CLI::Range(0.0, 7.0 * 24 * 3600))
      ->capture_default_str();
  cmd->add_option("--server", run.server, "The account server's URL (it names the content and session servers)");
  cmd->add_option("--content", run.content, "A game's content folder: packed once and served on loopback for the run")
      ->check(CLI::ExistingDirectory);
  cmd->add_option("--threshold", options->thresholds, "A pass/fail rule over the merged figures (repeatable)");
  cmd->add_option("--report", run.report, "Write report.json and report.html to this folder");
  cmd->add_option("--request-every", run.requestEvery, "Seconds between a client's session requests")
      ->check(CLI::Range(0.01, 3600.0))
      ->capture_default_str();
  cmd->add_option("--request-timeout", run.requestTimeout, "Seconds before a request counts as timed out")
      ->check(CLI::Range(1.0, 600.0))
      ->capture_default_str();
  cmd->add_option("--boot-limit", run.bootLimit, "Real seconds a client's boot may take")
      ->check(CLI::Range(1.0, 3600.0))
      ->capture_default_str();
  cmd->add_option("--fps", run.fps, "The clients' frame rate (a bot needs no more than it reacts at)")
      ->check(CLI::Range(1, 120))
      ->capture_default_str();
  cmd->add_option("--data-root", run.dataRoot,
                  "Where the clients' data folders go, one per client (default: a temporary folder, removed afterwards)");
  // Test hook and the client mode, not for users.
  cmd->add_flag("--stall-session", run.stallSession, "The session server never answers the swarm's requests")->group("");
  cmd->add_option("--crash-client", run.crashClient, "Client I aborts once it has booted")->group("");
  cmd->add_flag("--crash-after-boot", options->one.crashAfterBoot)->group("");
  cmd->add_option("--client", options->client, "Run as client I of a swarm")->group("");
  cmd->add_option("--run", options->one.run)->group("");
  cmd->add_option("--start-ms", options->one.startMs)->group("");
  cmd->add_option("--out", options->one.out)->group("");
  cmd->add_option("--public-key", options->one.publicKey)->group("");
  cmd->add_option("--plugin", options->one.plugins)->group("");
  cmd->callback(choose([options] { return RunSwarmCommand(*options); }));
}

}  // namespace orbhost
