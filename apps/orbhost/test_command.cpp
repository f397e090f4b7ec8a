// orbhost test DIR [FILE...]: runs a game's test files (DIR/tests/*_test.lua, or those named),
// each in a client of its own booted against the dev servers with the game's content (as
// `orbhost demo --content DIR` does), several at once (-j). Prints a line per test, writes JUnit
// XML with --junit, exits 0 when every test passed, 1 when one failed, 2 for bad usage.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "apps/orbhost/commands.h"
#include "apps/orbhost/junit_report.h"
#include "apps/orbhost/shipped_folders.h"
#include "apps/orbhost/test_file_run.h"
#include "apps/orbhost/test_files.h"
#include "apps/orbhost/test_pool.h"
#include "engine/error.h"

namespace fs = std::filesystem;

namespace orbhost {
namespace {

struct TestOptions {
  std::string game;
  std::vector<std::string> files;
  int jobs = 0;
  std::string junit;
  bool realTime = false;
  double testLimit = 30;
  double fileLimit = 600;
  bool updateScreenshots = false;
  std::string results = "test-results";
  ClientOptions client;  // only what a client process takes over: resources, platform, device, limits
  // A client process of the runner: runs this one file and writes its results here.
  std::string child;
  std::string result;
};

int RunChild(const TestOptions& o) {
  TestFileRun run;
  run.demo.client = o.client;
  run.demo.client.virtualTime = !o.realTime;
  run.demo.content = o.game;
  run.file = o.child;
  run.name = FindTestFiles(o.game, {o.child}).front().name;
  run.testLimit = o.testLimit;
  run.natives.goldens = (fs::path(o.game) / "tests" / "__screenshots__").string();
  run.natives.updateGoldens = o.updateScreenshots;
  run.natives.results = o.results;
  ProgressBar bar(stderr);
  TestFileResult result;
  try {
    result = RunTestFile(run, bar);
  } catch (const std::exception& e) {
    result.file = run.name;
    result.error = e.what();
  }
  std::ofstream(o.result) << TestFileResultJson(result);
  bool failed = !result.error.empty();
  for (const auto& t : result.tests) failed = failed || t.status == TestCaseResult::Status::Failed;
  return failed ? 1 : 0;
}

// `text` with every line after the first indented as the first.
std::string Indented(std::string text, const std::string& indent) {
  for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += indent.size() + 1)
    text.replace(at, 1, "\n" + indent);
  return indent + text;
}

void Print(const TestFileResult& r) {
  for (const auto& t : r.tests) {
    const char* label = t.status == TestCaseResult::Status::Passed    ? "ok  "
                        : t.status == TestCaseResult::Status::Skipped ? "skip"
                                                                       : "FAIL";
    std::printf("  %s %s (%.2f s)\n", label, t.name.c_str(), t.seconds);
    if (t.status == TestCaseResult::Status::Passed) continue;
    std::printf("%s\n", Indented(t.message, "       ").c_str());
    if (!t.traceback.empty()) std::printf("%s\n", Indented(t.traceback, "       ").c_str());
    if (!t.artifacts.empty()) std::printf("       the screen and the tree then: %s/ (screen.png, tree.json)\n", t.artifacts.c_str());
  }
  if (!r.error.empty()) {
    std::printf("  FAIL %s\n", r.error.c_str());
    if (!r.output.empty()) std::printf("  --- what its client printed, at the end:\n%s\n", r.output.c_str());
  }
  std::fflush(stdout);
}

int RunParent(const TestOptions& o) {
  std::vector<TestFile> files;
  try {
    files = FindTestFiles(o.game, o.files);
  } catch (const engine::HostError& e) {
    std::fprintf(stderr, "orbhost test: %s\n", e.what());
    return 2;
  }
  char pattern[] = "/tmp/orbhost-test-XXXXXX";
  if (!mkdtemp(pattern)) {
    std::fprintf(stderr, "orbhost test: cannot create a temporary folder\n");
    return 1;
  }
  fs::path work = pattern;
  std::vector<TestProcess> processes;
  for (std::size_t i = 0; i < files.size(); ++i) {
    fs::path folder = work / std::to_string(i);
    fs::create_directories(folder / "data");
    std::vector<std::string> args{"test", o.game, "--child", files[i].path.string(), "--result", (folder / "result.json").string(),
                                  "--data-root", (folder / "data").string(), "--test-limit", std::to_string(o.testLimit),
                                  "--platform", o.client.platform};
    if (o.realTime) args.push_back("--real-time");
    if (o.updateScreenshots) args.push_back("--update-screenshots");
    // Each file's failures go to RESULTS/<file's stem>, emptied first so it holds this run's only.
    fs::path kept = fs::absolute(o.results) / fs::path(files[i].name).stem();
    std::error_code cleared;
    fs::remove_all(kept, cleared);
    args.insert(args.end(), {"--results", kept.string()});
    if (!o.client.resources.empty()) args.insert(args.end(), {"--resources", o.client.resources});
    for (const auto& fact : o.client.deviceFacts) args.insert(args.end(), {"--device", fact});
    if (o.client.verbose) args.push_back("-v");
    if (!o.client.debug.address.empty()) args.insert(args.end(), {"--debug", o.client.debug.address});
    if (o.client.debug.wait) args.push_back("--debug-wait");
    processes.push_back({files[i].name, args, folder / "result.json", folder / "output.log"});
  }
  int jobs = o.jobs > 0 ? o.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  if (!o.client.debug.address.empty()) jobs = 1;  // one editor attaches to one file's client at a time
  std::printf("running %zu test file%s, %d at a time\n", files.size(), files.size() == 1 ? "" : "s", jobs);
  std::fflush(stdout);
  std::vector<TestFileResult> results(files.size());
  std::size_t passed = 0, failed = 0, skipped = 0, broken = 0;
  RunTestProcesses(processes, jobs, o.fileLimit, [&](std::size_t index, TestFileResult r) {
    bool ok = r.error.empty();
    for (const auto& t : r.tests) {
      if (t.status == TestCaseResult::Status::Failed) ok = false, ++failed;
      else if (t.status == TestCaseResult::Status::Passed) ++passed;
      else ++skipped;
    }
    broken += r.error.empty() ? 0 : 1;
    std::printf("%s %s (%zu test%s, %.1f s)\n", ok ? "PASS" : "FAIL", r.file.c_str(), r.tests.size(),
                r.tests.size() == 1 ? "" : "s", r.seconds);
    Print(r);
    results[index] = std::move(r);
  });
  if (!o.junit.empty()) {
    std::ofstream out(o.junit, std::ios::binary);
    out << JUnitXml(results);
    if (!out) std::fprintf(stderr, "orbhost test: cannot write '%s'\n", o.junit.c_str());
  }
  std::error_code ignored;
  fs::remove_all(work, ignored);
  std::string tail = skipped ? ", " + std::to_string(skipped) + " skipped" : "";
  if (broken) tail += ", " + std::to_string(broken) + " file" + (broken == 1 ? "" : "s") + " did not run to the end";
  std::printf("%zu passed, %zu failed%s\n", passed, failed, tail.c_str());
  return failed == 0 && broken == 0 ? 0 : 1;
}

}  // namespace

void AddTestCommand(CLI::App& app, const Choose& choose) {
  auto o = std::make_shared<TestOptions>();
  CLI::App* cmd = app.add_subcommand("test", "Run a game's test files, each in a client of its own");
  cmd->footer(
      "Each file of DIR/tests/*_test.lua (or each FILE named) runs in its own client process, booted\n"
      "against the dev servers with DIR's content as orbhost demo --content DIR does; its tests run\n"
      "after the boot, in order, on the virtual clock (--real-time: on real time). A test file uses\n"
      "describe/it/before_each/after_each, expect(value).to_be(x) and the other matchers, spies,\n"
      "wait(seconds) and wait_for(fn).\n"
      "Exit 0 when every test passed, 1 when one failed or a file did not run to its end, 2 for bad usage.\n"
      "Example:\n"
      "  orbhost test mygame -j 4 --junit results.xml");
  cmd->add_option("dir", o->game, "The game's content folder")->required()->check(CLI::ExistingDirectory);
  cmd->add_option("files", o->files, "Test files to run (default: every DIR/tests/*_test.lua)");
  cmd->add_option("-j,--jobs", o->jobs, "Test files run at once (default: the machine's cores)")->check(CLI::Range(1, 1024));
  cmd->add_option("--junit", o->junit, "Write the results as JUnit XML to this file");
  cmd->add_flag("--real-time", o->realTime, "Run the clients on real time instead of the virtual clock");
  cmd->add_flag("--update-screenshots", o->updateScreenshots,
                "Write the screen as the golden picture of each expect_screenshot (tests/__screenshots__/NAME.png)");
  cmd->add_option("--results", o->results,
                  "Folder for what each failed test leaves (RESULTS/<file>/<test>/: its screen's picture and the tree "
                  "dump; each file's folder is emptied first)")
      ->capture_default_str();
  cmd->add_option("--test-limit", o->testLimit, "Game seconds one test may take")->check(CLI::Range(0.001, 86400.0))
      ->capture_default_str();
  cmd->add_option("--file-limit", o->fileLimit, "Real seconds one file's client may take before it is stopped")
      ->check(CLI::Range(1.0, 86400.0))
      ->capture_default_str();
  cmd->add_option("--resources", o->client.resources, "Built-in resources folder")
      ->default_str("share/orbhost/builtin beside the binary's bin/ folder");
  cmd->add_option("--platform", o->client.platform, "Platform the clients behave as: android, ios or linux")
      ->capture_default_str();
  cmd->add_option("--device", o->client.deviceFacts, "A device fact as name=value (repeatable)");
  cmd->add_flag("-v,--verbose", o->client.verbose, "Show each client's engine log (in its output)");
  cmd->add_option("--debug", o->client.debug.address,
                  "[HOST:]PORT: each file's client in turn takes an editor's debugger there (files run one at a time)");
  cmd->add_flag("--debug-wait", o->client.debug.wait, "With --debug: each client waits for the editor before its plugins run");
  cmd->add_option("--child", o->child)->group("");
  cmd->add_option("--result", o->result)->group("");
  cmd->add_option("--data-root", o->client.dataRoot)->group("");
  cmd->callback(choose([o] {
    try {
      return o->child.empty() ? RunParent(*o) : RunChild(*o);
    } catch (const engine::HostError& e) {
      std::fprintf(stderr, "orbhost test: %s\n", e.what());
      return 2;
    }
  }));
}

}  // namespace orbhost
