// orbhost serve: the dev servers alone, on loopback, for a folder of packed groups: the account
// server (with its faults), the content server, the session server, and when a redirect fault
// asks for it the second account server. Prints the URLs, then one line per request, until
// interrupted (Ctrl-C or SIGTERM). With "hold" or "refused" faults a line on standard input
// (Enter) releases the held answers and ends a refusal.
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "apps/orbhost/commands.h"
#include "devserver/dev_servers.h"
#include "devserver/fault.h"
#include "engine/error.h"

namespace orbhost {
namespace {

struct ServeOptions {
  std::string content;
  int accountPort = 0;
  int sessionPort = 0;
  int contentPort = 0;
  std::vector<std::string> faults;
};

bool Has(const std::vector<devserver::Fault>& faults, devserver::FaultKind kind) {
  return std::any_of(faults.begin(), faults.end(), [kind](const auto& f) { return f.kind == kind; });
}

// Gives a line such as "Bundles version 3: 2 bundles, 4096 bytes", with the sizes of all bundles
// in the group added up.
std::string GroupLine(const devserver::PackedGroup& group) {
  std::uint64_t bytes = 0;
  for (const auto& b : group.bundles) bytes += b.size;
  std::size_t count = group.bundles.size();
  return group.name + " version " + std::to_string(group.version) + ": " + std::to_string(count) +
         (count == 1 ? " bundle, " : " bundles, ") + std::to_string(bytes) + " bytes";
}

// Takes running servers, because the addresses must show the ports in use, which differ from the
// options where those asked for port 0.
void PrintServers(devserver::DevServers& servers, const std::vector<devserver::Fault>& faults) {
  std::printf("account server:  %s  (full info: POST androidFullInfo, serverFullInfo)\n", servers.account().url().c_str());
  std::printf("content server:  %s\n", servers.content().url().c_str());
  // Goes by the boot groups and not by what the folder holds, so a group that is absent gets a
  // line of its own. It is a notice only: serving goes on without the group.
  for (const char* name : devserver::kBootGroups) {
    auto& groups = servers.groups();
    auto group = std::find_if(groups.begin(), groups.end(), [name](const auto& g) { return g.name == name; });
    if (group != groups.end())
      std::printf("                 %s\n", GroupLine(*group).c_str());
    else
      std::printf("                 %s: not in the folder (a client's boot stops at its manifest)\n", name);
  }
  std::printf("session server:  %s\n", servers.session().address().c_str());
  if (Has(faults, devserver::FaultKind::Redirect)) {
    int port = servers.secondAccount().port();
    std::printf("second account:  %s  (redirect:7 names it \"%s\", redirect:8 \"%s\")\n", servers.secondAccount().url().c_str(),
                devserver::ShortLoopbackUrl(port, 7).c_str(), devserver::ShortLoopbackUrl(port, 8).c_str());
  }
  if (!faults.empty()) {
    std::string names;
    // Keeps the order of the command line, as the order of faults matters: two faults read as "A,
    // then B".
    for (const auto& f : faults) names += (names.empty() ? "" : ", then ") + devserver::FaultName(f);
    std::printf("faults:          %s\n", names.c_str());
  }
}

// Waits for SIGINT or SIGTERM (blocked in every thread); with `releaseOnEnter`, each line read
// from standard input releases held answers and ends a refusal.
void WaitForStop(const sigset_t& stopSignals, devserver::DevServers& servers, bool releaseOnEnter) {
  // The descriptor becomes readable when one of these signals is pending. That works only while
  // they are blocked; otherwise their default action would end the process before poll could
  // report them.
  int signals = signalfd(-1, &stopSignals, SFD_CLOEXEC);
  pollfd fds[2] = {{signals, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
  // This is how many entries of fds poll looks at. With 1, standard input is left alone and
  // whatever is typed there stays unread.
  nfds_t watched = releaseOnEnter ? 2 : 1;
  for (;;) {
    if (poll(fds, watched, -1) < 0) {
      // A signal outside the set can interrupt the wait; that is no reason to stop serving.
      if (errno == EINTR) continue;
      break;
    }
    // Checked before standard input, so a stop request wins when both are ready. The signal itself
    // needn't be read, since the loop ends here.
    if (fds[0].revents != 0) break;
    if (watched == 2 && fds[1].revents != 0) {
      char line[256];
      ssize_t got = read(STDIN_FILENO, line, sizeof line);
      // End of input or a read error. A closed input stays ready, so watching it further would
      // make poll return at once every time and the loop spin.
      if (got <= 0) {
        watched = 1;  // standard input closed: only a signal stops now
        continue;
      }
      // Without a newline the line isn't finished, so these bytes are dropped and the wait goes
      // on. Several lines that arrive in one read cause one release.
      if (std::find(line, line + got, '\n') == line + got) continue;
      servers.account().Release();
      servers.secondAccount().Release();
      std::printf("released held answers; refusals ended\n");
      std::fflush(stdout);
    }
  }
  close(signals);
}

// Runs the whole command and gives its exit code: 0 after a stop signal, 2 for a HostError, such
// as a fault that can't be parsed, and 1 for any other exception.
int RunServe(const ServeOptions& options) {
  std::vector<devserver::Fault> faults;
  try {
    // Faults are parsed before signals are blocked or a server starts, so a mistyped one ends the
    // command with nothing to undo. The order given is kept.
    for (const auto& faultText : options.faults) faults.push_back(devserver::ParseFault(faultText));
  } catch (const engine::HostError& e) {
    std::fprintf(stderr, "orbhost serve: %s", e.what());
    return 2;
  }
  // The servers' threads inherit the blocked signals, so only WaitForStop sees them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  devserver::DevServers::Options serve;
  serve.content = options.content;
  serve.accountPort = options.accountPort;
  serve.sessionPort = options.sessionPort;
  serve.contentPort = options.contentPort;
  serve.faults = faults;
  // A status of 0 stands for a request that got no reply, and an empty fault name for one answered
  // normally. The flush makes the line appear at once even when output goes to a pipe or a file,
  // where it would otherwise sit in the buffer.
  serve.onBootRequest = [](const std::string& server, const devserver::BootRequest& request) {
    std::string answer = request.fault.empty() ? "the normal answer" : "fault " + request.fault;
    std::printf("%s: POST %s -> %s (%s)\n", server.c_str(), request.path.c_str(), answer.c_str(),
                request.status == 0 ? "no answer" : std::to_string(request.status).c_str());
    std::fflush(stdout);
  };
  serve.onContentRequest = [](const devserver::ContentServer::Request& request) {
    std::printf("content: GET %s -> %d (%llu bytes)\n", request.path.c_str(), request.status,
                static_cast<unsigned long long>(request.bytes));
    std::fflush(stdout);
  };
  serve.onExceptionReport = [](const std::string& report) {
    std::printf("exception report: %s\n", report.c_str());
    std::fflush(stdout);
  };
  try {
    // Built only after the signals are blocked. The object lives to the end of this block, so the
    // servers are still up while "stopping" is printed and are taken down on return, or when an
    // exception leaves the block.
    devserver::DevServers servers(serve);
    PrintServers(servers, faults);
    // Only these two kinds leave something for Enter to release; with other faults, or none,
    // standard input isn't watched.
    bool releaseOnEnter = Has(faults, devserver::FaultKind::Hold) || Has(faults, devserver::FaultKind::Refused);
    std::printf("serving until interrupted (Ctrl-C)%s\n",
                releaseOnEnter ? "; press Enter to release held answers and end a refusal" : "");
    std::fflush(stdout);
    WaitForStop(stopSignals, servers, releaseOnEnter);
    std::printf("stopping\n");
    return 0;
  } catch (const engine::HostError& e) {
    std::fprintf(stderr, "orbhost serve: %s\n", e.what());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orbhost serve: %s\n", e.what());
    return 1;
  }
}

}  // namespace

// The options sit in a shared object because parsing fills them after this function has returned;
// the callback holds the other reference. The fault list in the help comes from FaultHelp, so the
// text about faults is kept in one place with the dev servers.
void AddServeCommand(CLI::App& app, const Choose& choose) {
  auto options = std::make_shared<ServeOptions>();
  CLI::App* cmd = app.add_subcommand("serve", "Run the dev servers (account, content, session) on loopback");
  cmd->footer(
      "The content folder holds one folder per packed group, as orbhost pack writes it:\n"
      "  orbhost pack SOURCE/bundles -o DIR/Bundles\n"
      "  orbhost pack SOURCE/plugins --manifest LuaPlugins -o DIR/LuaPlugins --sign KEY\n"
      "The account server announces both groups (manifest versions, URLs and sizes) and the session\n"
      "server. Faults, in the order given, change the account server's full-info answers (404:NAME\n"
      "is the content server's); Enter on standard input releases held answers and ends a refusal:\n" +
      devserver::FaultHelp() +
      "Examples:\n"
      "  orbhost serve --content DIR --fault maintenance\n"
      "  orbhost serve --content DIR --fault http500@2 --fault 404:LuaPlugins@1");
  cmd->add_option("--content", options->content, "Folder of packed groups (Bundles/, LuaPlugins/) to serve and announce")
      ->required()
      ->check(CLI::ExistingDirectory);
  cmd->add_option("--account-port", options->accountPort, "TCP port of the account server (0: any free port)")
      ->check(CLI::Range(0, 65535));
  cmd->add_option("--session-port", options->sessionPort, "TCP port of the session server (0: any free port)")
      ->check(CLI::Range(0, 65535));
  cmd->add_option("--content-port", options->contentPort, "TCP port of the content server (0: any free port)")
      ->check(CLI::Range(0, 65535));
  // Each use of the option adds to the vector, so faults reach RunServe in the order they were
  // typed.
  cmd->add_option("--fault", options->faults, "A fault of the servers (repeatable; see below)");
  cmd->callback(choose([options] { return RunServe(*options); }));
}

}  // namespace orbhost
