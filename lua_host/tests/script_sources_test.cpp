// Where a plugin's scripts lie on disk, as errors name them, and the scripts' own log lines
// with the plugin they came from, run through the real manager, bundles and plugin environment.
#include <filesystem>
#include <fstream>
#include <tuple>
#include <vector>

#include "lua_host/lua_manager.h"
#include "lua_host/plugin_log.h"
#include "lua_host/script_sources.h"
#include "lua_host/tests/lua_host_fixture.h"
#include "luabridge/lua_error.h"

namespace fs = std::filesystem;

namespace {

using luahost::ScriptSources;
using luahost::testing::LuaHostTest;

class ScriptSourcesTest : public LuaHostTest {
 protected:
  void TearDown() override {
    ScriptSources::Clear();
    luahost::SetPluginLineSink(nullptr);
    LuaHostTest::TearDown();
  }
};

TEST_F(ScriptSourcesTest, ScriptNamesMapToTheFilesOfAContentFolder) {
  fs::path content = fs::path(tempDir()) / "game";
  fs::path root = content / "plugins" / "game" / "Assets" / "LuaPlugins" / "game";
  fs::path other = content / "plugins" / "net" / "Assets" / "Network" / "LuaCode" / "net";
  for (const fs::path& file : {root / "main.lua.txt", root / "ui" / "menu.lua.txt", other / "main.lua.txt"}) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "-- a script\n";
  }
  fs::create_directories(content / "plugins" / "bare");
  ScriptSources::MapContentFolder(content, {"game", "net", "bare"});

  const std::vector<std::tuple<std::string, std::optional<fs::path>>> rows = {
      {"plug://game/main.lua", root / "main.lua.txt"},
      {"plug://game/main", root / "main.lua.txt"},
      {"plug://Game/ui.menu", root / "ui" / "menu.lua.txt"},  // any letter case, dots as folders
      {"plug://net/main.lua", other / "main.lua.txt"},        // the second search root
      {"plug://game/ui.missing", std::nullopt},               // no such file
      {"plug://bare/main.lua", std::nullopt},                 // a folder without its scripts
      {"plug://else/main.lua", std::nullopt},                 // not mapped
      {"plug://game", std::nullopt},
      {"LuaEnv/plugin", std::nullopt},
  };
  for (const auto& [name, path] : rows) EXPECT_EQ(ScriptSources::DiskPath(name), path) << name;

  // Shown relative to the current folder when under it, else absolute.
  const fs::path here = fs::current_path();
  fs::current_path(content);
  EXPECT_EQ(ScriptSources::DiskName("plug://game/main.lua"), "plugins/game/Assets/LuaPlugins/game/main.lua.txt");
  fs::current_path(other);
  EXPECT_EQ(ScriptSources::DiskName("plug://game/main.lua"), (root / "main.lua.txt").string());
  fs::current_path(here);

  // And back, for an editor that names the file.
  EXPECT_EQ(ScriptSources::ScriptNameOf(root / "ui" / "menu.lua.txt"), "plug://game/ui.menu");
  EXPECT_EQ(ScriptSources::ScriptNameOf(root / "main.lua.txt"), "plug://game/main");
  EXPECT_EQ(ScriptSources::ScriptNameOf(content / "README.md"), std::nullopt);
  EXPECT_EQ(ScriptSources::ScriptNameOf(root / ".." / "elsewhere.lua.txt"), std::nullopt);

  ScriptSources::Clear();
  EXPECT_EQ(ScriptSources::DiskPath("plug://game/main.lua"), std::nullopt);
  EXPECT_EQ(lua::NameSources("plug://game/main.lua:1: x"), "plug://game/main.lua:1: x");
}

TEST_F(ScriptSourcesTest, ErrorsAndLogLinesOfAPluginNameItAndItsFileOnDisk) {
  PackPlugins({{"core/Assets/LuaPlugins/core/talk.lua.txt",
                "engine.Debug.Log('core: hello')\n"
                "engine.Debug.LogWarning('careful\\n')\n"
                "engine.Debug.LogError('two\\nlines')\n"
                "return { fail = function() error('talked out') end }\n"}});
  SetUpState();
  ScriptSources::MapPlugin("core", fs::path(contentDir_) / "core" / "Assets" / "LuaPlugins" / "core");
  std::vector<std::string> lines;
  luahost::SetPluginLineSink([&](engine::LogLevel level, const std::string& owner, std::string_view text) {
    lines.push_back(luahost::PluginLine(level, owner, text));
  });

  Run("talk = require('plug://core/talk')");
  Run("engine.Debug.Log('from no plugin')");
  EXPECT_EQ(lines, (std::vector<std::string>{"core: hello", "core: warning: careful", "core: error: two\n  lines",
                                             "lua: from no plugin"}));
  EXPECT_TRUE(log().Contains("core: hello")) << "still in the engine's log";

  EXPECT_FALSE(EvalValue("talk.fail").Call());
  const std::optional<std::string> file = ScriptSources::DiskName("plug://core/talk");
  ASSERT_TRUE(file);
  EXPECT_TRUE(file->ends_with("core/Assets/LuaPlugins/core/talk.lua.txt")) << *file;
  EXPECT_EQ(ErrorsContaining(*file + ":4: talked out"), 1) << *file;
  EXPECT_EQ(ErrorsContaining("plug://core/talk"), 0);
}

}  // namespace
