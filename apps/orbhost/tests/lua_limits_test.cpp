// The Lua limits as a user meets them: the real `orbhost demo --content` binary with a plugin
// whose main never ends (compiled or interpreted) or never stops allocating ends with exit code
// 1 and the limit's text on stderr, instead of running at full CPU or taking the machine's memory.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "apps/orbhost/new_content.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class LuaLimitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/orbhost-lua-limits-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }

  // The starter content with the plugin "game"'s main replaced by `body`.
  fs::path ContentWithMain(const std::string& name, const std::string& body) {
    fs::path game = root_ / name;
    orbhost::WriteNewContent(game);
    fs::path script = game / "plugins" / "game" / "Assets" / "LuaPlugins" / "game" / "main.lua.txt";
    std::ofstream(script, std::ios::trunc) << "local game = plugin.define('game')\nfunction main()\n" << body << "\nend\n";
    return game;
  }

  // Runs `orbhost demo` on the content with the extra options; its exit code, stderr in `err`.
  // The outer timeout only keeps a broken build from hanging the suite.
  int Demo(const fs::path& content, const std::string& options, std::string& err) {
    fs::path errFile = root_ / (content.filename().string() + ".stderr");
    std::string command = std::string("timeout 100 '") + ORBHOST_BINARY + "' demo --content '" + content.string() +
                          "' --data-root '" + (root_ / (content.filename().string() + "-data")).string() + "' " +
                          options + " > /dev/null 2> '" + errFile.string() + "'";
    int status = std::system(command.c_str());
    err = ReadAll(errFile);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path root_;
};

TEST_F(LuaLimitsTest, AMainThatNeverEndsEndsTheRunWithTheBudget) {
  const std::string budget =
      "the call ran past its time budget of 0.2 s and was stopped (set with --lua-time-budget)";
  struct Case {
    const char* name;
    const char* body;
    const char* how;  // what stderr says besides the budget
  };
  const Case cases[] = {
      // compiled: the watchdog ends the run after the grace
      {"compiled", "while true do end", "the running code was compiled and never returned to the interpreter"},
      // a closure a turn keeps the loop in the interpreter: the budget's Lua error ends the run
      {"interpreted", "while true do local f = function() end end", "the run ends: a Lua call passed its time budget"},
  };
  for (const Case& c : cases) {
    std::string err;
    EXPECT_EQ(Demo(ContentWithMain(c.name, c.body), "--lua-time-budget 0.2", err), 1) << c.name << "\n" << err;
    EXPECT_NE(err.find(budget), std::string::npos) << c.name << "\n" << err;
    EXPECT_NE(err.find("main of '"), std::string::npos) << c.name << ": the call is named\n" << err;
    EXPECT_NE(err.find(c.how), std::string::npos) << c.name << "\n" << err;
  }
}

TEST_F(LuaLimitsTest, AMainThatAllocatesForeverEndsTheRunWithTheMemoryLimit) {
  std::string err;
  fs::path content = ContentWithMain(
      "hoard", "local kept = {} while true do kept[#kept + 1] = string.rep('x', 1024 * 1024) .. #kept end");
  EXPECT_EQ(Demo(content, "--lua-memory-limit 64", err), 1) << err;
  EXPECT_NE(err.find("the Lua state reached its memory limit of 64 MB (set with --lua-memory-limit)"),
            std::string::npos)
      << err;
}

}  // namespace
