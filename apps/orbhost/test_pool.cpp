/*
 * Runs test files in parallel as child processes and turns each one's end into a TestFileResult.
 * RunTestProcesses keeps up to `jobs` children going from a single thread: it fills free slots
 * through Start, polls for an ended child, and otherwise checks time limits and sleeps briefly.
 * Collect then joins the result file with the exit status. A child stays in the running map until
 * waitpid has reaped it, also after it was killed.
 */
#include "apps/orbhost/test_pool.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "engine/error.h"

namespace fs = std::filesystem;

namespace orbhost {
namespace {

using Clock = std::chrono::steady_clock;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The last lines of what a process printed, for its file's error.
std::string Tail(const std::string& text, std::size_t lines = 40) {
  // Walks back over lines + 1 line ends, because printed output normally ends with one itself.
  // With 40 lines wanted it stops at the 41st from the end; shorter text comes back whole.
  std::size_t at = text.size();
  for (std::size_t n = 0; at > 0 && n <= lines; --at)
    if (text[at - 1] == '\n') ++n;
  return text.substr(at);
}

pid_t Start(const TestProcess& p) {
  std::vector<std::string> args{"orbhost"};
  args.insert(args.end(), p.args.begin(), p.args.end());
  // These pointers lead into the strings of `args`, so `args` must not change from here on. All of
  // it is prepared before fork, leaving the child nothing but plain system calls.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int log = open(p.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (log < 0) throw engine::HostError("cannot write '" + p.log.string() + "': " + std::strerror(errno));
  pid_t pid = fork();
  if (pid == 0) {
    int none = open("/dev/null", O_RDONLY);
    dup2(none, STDIN_FILENO);
    // The copies made by dup2 do not inherit O_CLOEXEC, so output stays open across execv while
    // the original descriptor closes.
    dup2(log, STDOUT_FILENO);
    dup2(log, STDERR_FILENO);
    execv("/proc/self/exe", argv.data());
    // Reached only if execv failed. _exit skips the exit handlers and stream buffers inherited
    // from the parent.
    _exit(127);
  }
  close(log);
  if (pid < 0) throw engine::HostError(std::string("cannot start a test process: ") + std::strerror(errno));
  return pid;
}

TestFileResult Collect(const TestProcess& p, int status, bool killed, double limit, double seconds) {
  TestFileResult result;
  std::string problem;
  std::error_code error;
  if (fs::exists(p.result, error)) {
    try {
      result = TestFileResultFromJson(Read(p.result));
    } catch (const engine::HostError& e) {
      problem = e.what();
    }
  } else {
    problem = "it wrote no results";
  }
  // The caller's name and the time measured here replace those in the file, which also fills them
  // in when no file could be read.
  result.file = p.name;
  result.seconds = seconds;
  // Checked first, since a child stopped with SIGKILL also counts as ended by a signal. Tests read
  // from the file are kept beside the error, and the exit code matters only when the file was
  // missing or unreadable.
  if (killed) result.error = "its client ran past the limit of " + std::to_string(static_cast<int>(limit)) + " real seconds and was stopped";
  else if (WIFSIGNALED(status))
    result.error = "its client ended with signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
  else if (!problem.empty())
    result.error = "its client ended with exit code " + std::to_string(WEXITSTATUS(status)) + " and " + problem;
  bool failed = !result.error.empty();
  for (const auto& t : result.tests) failed = failed || t.status == TestCaseResult::Status::Failed;
  if (failed) result.output = Tail(Read(p.log));
  return result;
}

}  // namespace

void RunTestProcesses(const std::vector<TestProcess>& processes, int jobs, double limitSeconds,
                      const std::function<void(std::size_t, TestFileResult)>& done) {
  struct Running {
    std::size_t index;
    Clock::time_point started;
    bool killed = false;
  };
  std::map<pid_t, Running> running;
  std::size_t next = 0;
  while (next < processes.size() || !running.empty()) {
    // A job count of 0 or less is taken as 1, or the loop would never start anything.
    while (next < processes.size() && static_cast<int>(running.size()) < std::max(jobs, 1)) {
      pid_t pid = Start(processes[next]);
      running[pid] = {next++, Clock::now()};
    }
    int status = 0;
    pid_t ended = waitpid(-1, &status, WNOHANG);
    if (ended > 0 && running.count(ended)) {
      Running r = running[ended];
      running.erase(ended);
      double seconds = std::chrono::duration<double>(Clock::now() - r.started).count();
      done(r.index, Collect(processes[r.index], status, r.killed, limitSeconds, seconds));
      // Goes round again without sleeping, so the free slot is refilled and other ended children
      // are collected at once.
      continue;
    }
    for (auto& [pid, r] : running)
      if (!r.killed && limitSeconds > 0 && Clock::now() - r.started > std::chrono::duration<double>(limitSeconds)) {
        kill(pid, SIGKILL);
        // Keeps the signal from being sent twice and tells Collect why the child ended. A limit of
        // 0 or less turns the check off.
        r.killed = true;
      }
    // A process's end is noticed within this; nothing else waits on it.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace orbhost
