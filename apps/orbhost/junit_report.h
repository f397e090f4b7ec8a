// The results of `orbhost test` as JUnit XML, the form CI systems read: one <testsuite> per test
// file, one <testcase> per test, a <failure> with the message and the traceback for a failed
// test, an <error> for a file whose client ended before its tests did (a crash, a limit).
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
};

struct TestFileResult {
  std::string file;  // as given, e.g. "tests/login_test.lua"
  double seconds = 0;
  std::vector<TestCaseResult> tests;
  std::string error;  // the file did not run to its end: why (its tests so far are kept)
  std::string output;  // what its client printed (kept for a failed file)
};

// Text made safe for XML character data and attribute values: markup characters escaped, and
// bytes XML cannot hold (control characters, invalid UTF-8) replaced by U+FFFD.
std::string XmlText(const std::string& text);

std::string JUnitXml(const std::vector<TestFileResult>& files);

}  // namespace orbhost
