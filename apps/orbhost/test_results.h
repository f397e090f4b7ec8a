// The results of one test file as `orbhost test` keeps them: each test's outcome, time, message
// and traceback, and why a file ended early. A file's client process hands them to the runner
// as JSON (a result file), so a client that crashes loses only what it had not written.
#pragma once

#include <string>
#include <vector>

namespace orbhost {

struct TestCaseResult {
  std::string name;
  enum class Status { Passed, Failed, Skipped } status = Status::Passed;
  double seconds = 0;
  std::string message;    // why it failed
  std::string traceback;  // the Lua traceback, with the failing frame's locals
  std::string artifacts;  // the folder with the picture and the tree of the failure, if any
};

struct TestFileResult {
  std::string file;  // as given, e.g. "tests/login_test.lua"
  double seconds = 0;
  std::vector<TestCaseResult> tests;
  std::string error;  // the file did not run to its end: why (its tests so far are kept)
  std::string output;  // what its client printed (kept for a failed file)
};

// The JSON of a result file, and back; FromJson fails with a HostError naming what is wrong.
std::string TestFileResultJson(const TestFileResult& result);
TestFileResult TestFileResultFromJson(const std::string& json);

}  // namespace orbhost
