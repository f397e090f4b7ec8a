// Lua errors and the plugins' own lines as a game developer meets them: the real `orbhost demo
// --content` binary on a small game whose callback raises, during the boot or after
// SetFinished. With --lua-errors fatal (the default) the run ends on that frame with exit 1,
// naming the plugin and the file on disk with its line; with log it goes on as before. The
// plugin's log lines are on standard output with its name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "apps/orbhost/new_content.h"
#include "apps/orbhost/tests/cli_testing.h"

namespace fs = std::filesystem;

namespace {

// The plugin "game"'s entry script; `body` is its main's line 11.
std::string GameScript(const std::string& body) {
  return "local game = plugin.define('game')\n"                                            // 1
         "local function finish()\n"                                                       // 2
         "  local screen = engine.GameObject.Find('LoadingScreen')\n"                      // 3
         "  screen:GetComponent('VersionUpdater'):SetFinished()\n"                         // 4
         "end\n"                                                                           // 5
         "local function nextFrame(f)\n"                                                   // 6
         "  engine.GameObject('Later'):AddComponent('LuaCoroutine'):ExecuteWhen(nil, f, nil)\n"  // 7
         "end\n"                                                                           // 8
         "function main()\n"                                                               // 9
         "  engine.Debug.Log('started')\n"                                                 // 10
         "  " + body + "\n"                                                                // 11
         "end\n";
}

constexpr const char* kScript = "plugins/game/Assets/LuaPlugins/game/main.lua.txt";

class LuaErrorsTest : public orbhost::testing::ScratchFolderTest {
 protected:
  // A game folder whose plugin runs `body` in main.
  fs::path Game(const std::string& name, const std::string& body) {
    fs::path game = root_ / name;
    orbhost::WriteNewContent(game);
    std::ofstream(game / kScript, std::ios::trunc) << GameScript(body);
    return game;
  }

  // `orbhost demo --content .` run from inside the game's folder; `streams` picks what is read
  // ("2>&1": both, "2>/dev/null": standard output only).
  orbhost::testing::Ran Demo(const fs::path& game, const std::string& options, const std::string& streams = "2>&1") {
    std::string command = "cd '" + game.string() + "' && timeout 100 '" + ORBHOST_BINARY +
                          "' demo --content . --virtual-time --data-root '" + (root_ / (game.filename().string() + "-data")).string() +
                          "' " + options + " " + streams + " </dev/null";
    return orbhost::testing::RunShell(command);
  }
};

TEST_F(LuaErrorsTest, AnErrorInACallbackEndsTheRunAtOnceNamingThePluginAndTheFileOnDisk) {
  struct Case {
    const char* name;
    const char* body;
    const char* message;
  };
  const Case cases[] = {
      {"during-boot", "nextFrame(function() error('broken during the boot') end)", "broken during the boot"},
      {"after-finish", "finish() nextFrame(function() error('broken after SetFinished') end)",
       "broken after SetFinished"},
  };
  for (const Case& c : cases) {
    const orbhost::testing::Ran ran = Demo(Game(c.name, c.body), "");
    const std::string& out = ran.output;
    EXPECT_EQ(ran.code, 1) << c.name << "\n" << out;
    EXPECT_NE(out.find("a Lua error in the plugin 'game' ends the run"), std::string::npos) << c.name << "\n" << out;
    EXPECT_NE(out.find("\n  what: Lua error in ExecuteWhen on 'Later'\n  at: " + std::string(kScript) + ":11\n"),
              std::string::npos)
        << c.name << "\n" << out;
    EXPECT_NE(out.find(std::string(kScript) + ":11: " + c.message + "\nstack traceback:"), std::string::npos)
        << c.name << "\n" << out;
    EXPECT_EQ(out.find("plug://game/main.lua:"), std::string::npos) << c.name << ": the disk name throughout\n" << out;
    EXPECT_EQ(out.find("did not finish"), std::string::npos) << c.name << ": ended on the error's frame\n" << out;
    EXPECT_EQ(out.find("finished loading"), std::string::npos) << c.name << "\n" << out;
  }
}

TEST_F(LuaErrorsTest, LogModeKeepsRunningAndThePluginsLinesAreOnStandardOutputWithItsName) {
  const fs::path game = Game("logged", "finish() nextFrame(function() error('only logged') end)");
  const orbhost::testing::Ran both = Demo(game, "--lua-errors log");
  EXPECT_EQ(both.code, 0) << both.output;
  EXPECT_NE(both.output.find("ERROR Lua error in ExecuteWhen on 'Later': " + std::string(kScript) + ":11: only logged"),
            std::string::npos)
      << both.output;
  EXPECT_NE(both.output.find("the game finished loading"), std::string::npos) << both.output;

  const orbhost::testing::Ran out = Demo(game, "--lua-errors log", "2>/dev/null");
  EXPECT_NE(out.output.find("\ngame: started\n"), std::string::npos) << out.output;
  EXPECT_EQ(out.output.find("only logged"), std::string::npos) << "errors stay on standard error\n" << out.output;

  const orbhost::testing::Ran bad = Demo(game, "--lua-errors sometimes");
  EXPECT_EQ(bad.code, 2) << bad.output;
  EXPECT_NE(bad.output.find("--lua-errors"), std::string::npos) << bad.output;
}

}  // namespace
