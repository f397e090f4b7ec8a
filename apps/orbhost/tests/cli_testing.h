// What the CLI's tests share: a scratch folder per test, files read back whole, and the orbhost
// binary run as a user runs it (a separate process: a game that quits stays quit in its process).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace orbhost::testing {

inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Ran {
  int code = -1;
  std::string output;  // standard output and error
};

// A shell command's exit code and what it printed to its standard output.
inline Ran RunShell(const std::string& command) {
  Ran ran;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return ran;
  char buffer[4096];
  while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) ran.output.append(buffer, got);
  int status = pclose(pipe);
  ran.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ran;
}

// `orbhost ARGS` with no input; the outer timeout only keeps a broken build from hanging the suite.
inline Ran RunOrbhost(const std::string& args) {
  return RunShell(std::string("timeout 100 '") + ORBHOST_BINARY + "' " + args + " 2>&1 </dev/null");
}

// A fresh folder under /tmp for each test, removed after it.
class ScratchFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/orbhost-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  std::filesystem::path root_;
};

}  // namespace orbhost::testing
