// One test file of `orbhost test`, in the process of its own client: the game's content served
// on loopback and booted as `orbhost demo --content` does, then the file's tests run in the game's
// Lua state (the test framework's globals in a table of their own, over the game's globals, so
// a test reads the plugins' state and may spy on their functions), one step each frame, so
// waits let the game run on the client's clock. Main thread only.
#pragma once

#include <filesystem>
#include <string>

#include "apps/orbhost/demo_run.h"
#include "apps/orbhost/test_natives.h"
#include "apps/orbhost/test_results.h"

namespace orbhost {

struct TestFileRun {
  DemoRun demo;                  // the client and its servers (content: the game's folder)
  std::filesystem::path file;    // the test file
  std::string name;              // its name in results and tracebacks ("tests/login_test.lua")
  std::filesystem::path testing;  // the test framework's folder (empty: the one shipped)
  double testLimit = 30;         // game seconds one test may take
  TestNativesOptions natives;    // golden pictures and where failures are kept
};

// Runs the file's tests; a boot that does not finish, or a file that does not load, is the
// result's error. Fails with a HostError for bad options or content, as RunDemo does.
TestFileResult RunTestFile(const TestFileRun& run, ProgressBar& bar);

}  // namespace orbhost
