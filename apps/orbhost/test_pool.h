// The client processes of `orbhost test`: each test file runs in a process of its own (this
// executable again, with the arguments given), at most `jobs` at once, each ended after a limit
// of real seconds. A process hands its results over in a result file (test_results.h); one that
// crashes, is killed or writes none becomes its file's error, with the end of what it printed.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "apps/orbhost/test_results.h"

namespace orbhost {

struct TestProcess {
  std::string name;                    // the test file's name
  std::vector<std::string> args;       // after the executable's own name
  std::filesystem::path result;        // where it writes its result file
  std::filesystem::path log;           // where its standard output and error go
};

// Runs every process; `done(index, result)` is called as each ends, in the order they end.
void RunTestProcesses(const std::vector<TestProcess>& processes, int jobs, double limitSeconds,
                      const std::function<void(std::size_t, TestFileResult)>& done);

}  // namespace orbhost
