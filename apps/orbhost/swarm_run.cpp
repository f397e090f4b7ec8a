#include "apps/orbhost/swarm_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <thread>

#include "apps/orbhost/demo_content.h"
#include "apps/orbhost/swarm_client.h"
#include "devserver/dev_servers.h"
#include "engine/error.h"
#include "loadtest/merge.h"

extern char** environ;

namespace fs = std::filesystem;

namespace orbhost {
namespace {

using Clock = std::chrono::steady_clock;
using loadtest::ErrorKind;

std::uint64_t UnixMs() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

std::string RunId() {
  std::random_device random;
  char text[40];
  std::snprintf(text, sizeof text, "swarm-%llx-%08x", static_cast<unsigned long long>(UnixMs()), random());
  return text;
}

std::string Ms(std::uint64_t micros) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f ms", static_cast<double>(micros) / 1000.0);
  return text;
}

// One client process, from its start to its end.
struct Client {
  std::uint64_t index = 0;
  fs::path folder, resultFile;
  pid_t pid = -1;
  Clock::time_point started, deadline;
  bool running = false, ended = false, stopped = false;
  loadtest::Result last;  // what its file said when last read
  bool read = false;
};

pid_t Spawn(const std::vector<std::string>& args, const fs::path& log) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = -1;
  int error = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) throw engine::HostError(std::string("cannot start a swarm client: ") + std::strerror(error));
  return pid;
}

// A client's result as its file has it; a client without one (it died before writing) is one
// client whose boot started.
loadtest::Result ReadClient(const Client& c, const loadtest::Result& empty, std::string* problem) {
  try {
    loadtest::Result r = loadtest::ReadResultFile(c.resultFile.string());
    r.clients = 1;
    return r;
  } catch (const engine::HostError& e) {
    if (problem) *problem = e.what();
    loadtest::Result r = empty;
    r.clients = 1;
    r.bootsStarted = 1;
    return r;
  }
}

std::uint32_t SecondSince(std::uint64_t startMs) {
  const std::uint64_t now = UnixMs();
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(now > startMs ? (now - startMs) / 1000 : 0, loadtest::kMaxSeconds - 1));
}

}  // namespace

SwarmOutcome RunSwarm(const SwarmRun& o) {
  // The clients' folders: under --data-root, else a temporary folder removed afterwards.
  fs::path root = o.dataRoot;
  bool temporary = root.empty();
  if (temporary) {
    char pattern[] = "/tmp/orbhost-swarm-XXXXXX";
    if (!mkdtemp(pattern)) throw engine::HostError("cannot create a temporary folder for the swarm");
    root = pattern;
  }
  struct Cleanup {
    fs::path root;
    bool on;
    ~Cleanup() {
      std::error_code ignored;
      if (on) fs::remove_all(root, ignored);
    }
  } cleanup{root, temporary};

  // --content: packed once, served by the dev servers for the whole run.
  std::unique_ptr<devserver::DevServers> servers;
  std::string server = o.server;
  std::vector<std::string> contentArgs;
  if (!o.content.empty()) {
    ProgressBar bar(o.out);
    PackedContent packed = PackGameContent(o.content, root / "server", bar);
    devserver::DevServers::Options serve;
    serve.content = packed.served;
    servers = std::make_unique<devserver::DevServers>(serve);
    if (o.stallSession) servers->session().Ignore(kSwarmRequestOpCode);
    server = servers->account().url();
    std::fprintf(o.out, "account server %s, content server %s, session server %s\n", server.c_str(),
                 servers->content().url().c_str(), servers->session().address().c_str());
    contentArgs = {"--content", fs::absolute(o.content).string(), "--public-key", packed.publicKey};
    for (const auto& p : packed.plugins) contentArgs.insert(contentArgs.end(), {"--plugin", p});
  }

  loadtest::Result empty;
  empty.run = RunId();
  empty.clientsTotal = o.clients;
  empty.startedMs = UnixMs();
  const auto start = Clock::now();
  const double margin = o.requestTimeout + 15;
  const auto limit = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.bootLimit + o.duration + margin));

  std::vector<Client> clients(o.clients);
  for (std::uint64_t i = 0; i < o.clients; ++i) {
    clients[i].index = i;
    clients[i].folder = root / "clients" / std::to_string(i);
    clients[i].resultFile = clients[i].folder / loadtest::kResultFileName;
  }
  loadtest::Result total = empty;
  total.clients = 0;
  std::uint64_t next = 0, running = 0, finished = 0;
  auto nextLine = start + std::chrono::seconds(1);

  auto end = [&](Client& c, int status) {
    c.running = false;
    c.ended = true;
    --running;
    ++finished;
    std::string problem;
    loadtest::Result r = ReadClient(c, empty, &problem);
    const std::uint32_t second = SecondSince(empty.startedMs);
    if (c.stopped) r.RecordError(second, ErrorKind::kHang, "ran past its boot limit, duration and margin and was stopped");
    else if (WIFSIGNALED(status))
      r.RecordError(second, ErrorKind::kCrash, std::string("ended with signal ") + strsignal(WTERMSIG(status)));
    else if (!problem.empty() || WEXITSTATUS(status) != 0)
      r.RecordError(second, ErrorKind::kCrash,
                    "ended with exit code " + std::to_string(WEXITSTATUS(status)) + (problem.empty() ? "" : " and no result"));
    total.Add(r);
  };

  while (finished < o.clients) {
    const auto now = Clock::now();
    // Start the clients that are due: all at once, or `ramp` a second.
    while (next < o.clients &&
           (o.ramp <= 0 || now - start >= std::chrono::duration<double>(static_cast<double>(next) / o.ramp))) {
      Client& c = clients[next++];
      fs::create_directories(c.folder);
      std::vector<std::string> args = {"orbhost", "swarm", "--client", std::to_string(c.index), "--run", empty.run,
                                       "--clients", std::to_string(o.clients), "--start-ms", std::to_string(empty.startedMs),
                                       "--server", server, "--data-root", c.folder.string(), "--out", c.resultFile.string(),
                                       "--duration", Number(o.duration), "--request-every", Number(o.requestEvery),
                                       "--request-timeout", Number(o.requestTimeout), "--boot-limit", Number(o.bootLimit),
                                       "--fps", std::to_string(o.fps)};
      args.insert(args.end(), contentArgs.begin(), contentArgs.end());
      if (static_cast<std::int64_t>(c.index) == o.crashClient) args.push_back("--crash-after-boot");
      c.started = Clock::now();
      c.deadline = c.started + limit;
      try {
        c.pid = Spawn(args, c.folder / "log.txt");
        c.running = true;
        ++running;
      } catch (const engine::HostError& e) {
        loadtest::Result r = empty;
        r.clients = 1;
        r.RecordError(SecondSince(empty.startedMs), ErrorKind::kCrash, e.what());
        total.Add(r);
        c.ended = true;
        ++finished;
      }
    }
    // Reap the ended ones.
    for (;;) {
      int status = 0;
      pid_t pid = waitpid(-1, &status, WNOHANG);
      if (pid <= 0) break;
      for (auto& c : clients)
        if (c.running && c.pid == pid) {
          end(c, status);
          break;
        }
    }
    // Stop the hung ones (their end is reaped above, next time round).
    for (auto& c : clients)
      if (c.running && !c.stopped && now > c.deadline) {
        kill(c.pid, SIGKILL);
        c.stopped = true;
      }
    if (now >= nextLine) {
      nextLine += std::chrono::seconds(1);
      loadtest::Result live = total;
      std::uint64_t booted = 0, sessions = 0;
      const std::uint32_t second = SecondSince(empty.startedMs);
      for (auto& c : clients) {
        if (!c.running) continue;
        try {
          c.last = loadtest::ReadResultFile(c.resultFile.string());
          c.read = true;
        } catch (const engine::HostError&) {
          // not written yet, or being replaced: the last read stands
        }
        if (!c.read) continue;
        live.Add(c.last);
        const auto& series = c.last.series;
        if (!series.empty() && series.size() + 2 >= second && series.back().sessions > 0) ++sessions;
      }
      booted = live.boots;
      const auto& session = live.HistogramOf(loadtest::kSessionHistogram);
      std::fprintf(o.out, "swarm %3u s: started %llu/%llu, booted %llu, live sessions %llu, session p50 %s p99 %s, errors %llu\n",
                   second, static_cast<unsigned long long>(next), static_cast<unsigned long long>(o.clients),
                   static_cast<unsigned long long>(booted), static_cast<unsigned long long>(sessions),
                   Ms(session.Percentile(0.5)).c_str(), Ms(session.Percentile(0.99)).c_str(),
                   static_cast<unsigned long long>(live.errors.Total()));
      std::fflush(o.out);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }

  SwarmOutcome outcome;
  outcome.run.result = total;
  outcome.run.shards = {loadtest::ShardStatus{0, "", false, o.clients}};
  outcome.outcomes = loadtest::EvaluateAll(o.thresholds, total);
  const auto& session = total.HistogramOf(loadtest::kSessionHistogram);
  const auto& boot = total.HistogramOf(loadtest::kBootHistogram);
  std::fprintf(o.out,
               "swarm: %llu clients, %llu booted (%.1f boots/s; boot p50 %s p99 %s), %llu session requests "
               "(session p50 %s p95 %s p99 %s max %s), peak live sessions %llu, errors %llu\n",
               static_cast<unsigned long long>(o.clients), static_cast<unsigned long long>(total.boots), total.BootsPerSecond(),
               Ms(boot.Percentile(0.5)).c_str(), Ms(boot.Percentile(0.99)).c_str(),
               static_cast<unsigned long long>(total.requests), Ms(session.Percentile(0.5)).c_str(),
               Ms(session.Percentile(0.95)).c_str(), Ms(session.Percentile(0.99)).c_str(), Ms(session.Max()).c_str(),
               static_cast<unsigned long long>(total.PeakSessions()), static_cast<unsigned long long>(total.errors.Total()));
  for (ErrorKind kind : loadtest::kErrorKinds)
    for (const auto& [text, n] : total.errors.Details(kind))
      std::fprintf(o.out, "  error %s: %llu x %s\n", std::string(loadtest::ErrorKindName(kind)).c_str(),
                   static_cast<unsigned long long>(n), text.empty() ? "(no text)" : text.c_str());
  for (const auto& t : outcome.outcomes) {
    std::fprintf(o.out, "threshold %s: %s\n", t.held ? "held" : "FAILED", t.message.c_str());
    if (!t.held) outcome.code = 1;
  }
  if (!o.report.empty()) {
    loadtest::WriteReport(o.report, outcome.run, outcome.outcomes);
    std::fprintf(o.out, "report: %s\n", (fs::path(o.report) / "report.html").c_str());
  }
  std::fflush(o.out);
  return outcome;
}

}  // namespace orbhost
