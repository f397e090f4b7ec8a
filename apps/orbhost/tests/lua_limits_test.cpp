// The Lua limits as a user meets them: the real `orbhost demo --content` binary with a plugin
// whose main never ends (compiled or interpreted) or never stops allocating ends with exit code
// 1 and the limit's text, instead of running at full CPU or taking the machine's memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "apps/orbhost/new_content.h"
#include "apps/orbhost/tests/cli_testing.h"
#include "luabridge/lua_api.h"

namespace fs = std::filesystem;

namespace {

class LuaLimitsTest : public orbhost::testing::ScratchFolderTest {
 protected:
  // The starter content with the plugin "game"'s main replaced by `body`.
  fs::path ContentWithMain(const std::string& name, const std::string& body) {
    fs::path game = root_ / name;
    orbhost::WriteNewContent(game);
    fs::path script = game / "plugins" / "game" / "Assets" / "LuaPlugins" / "game" / "main.lua.txt";
    std::ofstream(script, std::ios::trunc) << "local game = plugin.define('game')\nfunction main()\n" << body << "\nend\n";
    return game;
  }

  // `orbhost demo` on the content with the extra options.
  orbhost::testing::Ran Demo(const fs::path& content, const std::string& options) {
    return orbhost::testing::RunOrbhost("demo --content '" + content.string() + "' --data-root '" +
                                        (root_ / (content.filename().string() + "-data")).string() + "' " + options);
  }
};

TEST_F(LuaLimitsTest, AMainThatNeverEndsEndsTheRunWithTheBudget) {
  const std::string budget =
      "the call ran past its time budget of 0.2 s and was stopped (set with --lua-time-budget)";
  struct Case {
    const char* name;
    const char* body;
    const char* how;  // what the output says besides the budget
  };
  const Case cases[] = {
      // compiled under LuaJIT: the watchdog ends the run after the grace (Lua 5.1 interprets it)
      {"compiled", "while true do end",
       lua::kLuaJit ? "the running code was compiled and never returned to the interpreter"
                    : "the run ends: a Lua call passed its time budget"},
      // a closure a turn keeps the loop in the interpreter: the budget's Lua error ends the run
      {"interpreted", "while true do local f = function() end end", "the run ends: a Lua call passed its time budget"},
  };
  for (const Case& c : cases) {
    const orbhost::testing::Ran ran = Demo(ContentWithMain(c.name, c.body), "--lua-time-budget 0.2");
    const std::string& err = ran.output;
    EXPECT_EQ(ran.code, 1) << c.name << "\n" << err;
    EXPECT_NE(err.find(budget), std::string::npos) << c.name << "\n" << err;
    EXPECT_NE(err.find("main of '"), std::string::npos) << c.name << ": the call is named\n" << err;
    EXPECT_NE(err.find(c.how), std::string::npos) << c.name << "\n" << err;
  }
}

TEST_F(LuaLimitsTest, AMainThatAllocatesForeverEndsTheRunWithTheMemoryLimit) {
  fs::path content = ContentWithMain(
      "hoard", "local kept = {} while true do kept[#kept + 1] = string.rep('x', 1024 * 1024) .. #kept end");
  const orbhost::testing::Ran ran = Demo(content, "--lua-memory-limit 64");
  const std::string& err = ran.output;
  EXPECT_EQ(ran.code, 1) << err;
  EXPECT_NE(err.find("the Lua state reached its memory limit of 64 MB (set with --lua-memory-limit)"),
            std::string::npos)
      << err;
}

}  // namespace
