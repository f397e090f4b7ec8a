// `orbhost new` and a developer's own content under `orbhost demo --content`: the folder `new`
// writes boots as it stands (its bundle and plugin show in the run), `new` never writes over
// something, and a damaged content folder stops before anything is served, naming the file and
// the fix.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "apps/orbhost/commands.h"
#include "apps/orbhost/demo_run.h"
#include "apps/orbhost/new_content.h"
#include "apps/orbhost/tests/cli_testing.h"
#include "engine/error.h"
#include "engine/prefs.h"

namespace fs = std::filesystem;

namespace {

using orbhost::testing::ReadAll;

// Makes missing parent folders and replaces an existing file. The temporary stream closes with the
// statement, so the text is on disk when the call returns.
void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

class NewContentTest : public orbhost::testing::ScratchFolderTest {
 protected:
  // The runs happen in this process with their data under root_, so the preferences are closed
  // before the base class tears the scratch folder down.
  void TearDown() override {
    engine::PlayerPrefs::Close();
    ScratchFolderTest::TearDown();
  }

  // The command line as main() runs it, in this process; its exit code.
  int Orbhost(std::vector<std::string> args) {
    // A new app for each call, so no option parsed for one command line carries over to the next.
    CLI::App app;
    app.require_subcommand(1);
    orbhost::Commands commands = orbhost::AddCommands(app);
    std::reverse(args.begin(), args.end());  // CLI11 takes the arguments last first
    app.parse(args);
    return commands.Run();
  }

};

TEST_F(NewContentTest, WhatNewWritesBootsUnderDemoContentWithItsBundleAndPluginInTheRun) {
  fs::path game = root_ / "mygame";
  ASSERT_EQ(Orbhost({"new", game.string()}), 0);
  for (const char* file : {"README.md", "bundles/texts/Text/hello.txt", "plugins/game/Assets/LuaPlugins/game/main.lua.txt",
                           "builtin/Scenes/Game.json", ".luarc.json"})
    EXPECT_TRUE(fs::is_regular_file(game / file)) << file;
  // The editor's settings name the annotation files of the host that wrote them.
  nlohmann::json editor = nlohmann::json::parse(ReadAll(game / ".luarc.json"));
  // The key is one flat name with a dot in it, not a path into nested objects.
  ASSERT_TRUE(editor["workspace.library"].is_array()) << editor;
  fs::path annotations = editor["workspace.library"][0].get<std::string>();
  EXPECT_TRUE(annotations.is_absolute()) << annotations;
  EXPECT_TRUE(fs::is_regular_file(annotations / "classes.lua")) << annotations;

  fs::path log = root_ / "engine.log";
  // Logs to a file, because the run is in this process and its lines are checked afterwards.
  ASSERT_EQ(Orbhost({"demo", "--content", game.string(), "--data-root", (root_ / "data").string(), "--log-file", log.string()}), 0);
  std::string text = ReadAll(log);
  std::string hello = "Hello from a new game.";
  EXPECT_NE(text.find("game: the bundle says: " + hello), std::string::npos) << text;
  EXPECT_NE(text.find("game: the server answered: " + hello), std::string::npos) << "the session server echoes the bundle's text";
}

// Changes the starter content in three places: a bundle, a plugin that reads from it, and the
// scene that launches the plugin. The fetched paths show what was served, and the log shows that
// the script ran.
TEST_F(NewContentTest, ADevelopersOwnBundleAndPluginAreServedAndLaunched) {
  fs::path game = root_ / "game";
  orbhost::WriteNewContent(game);
  // A plugin of their own, under its own name, beside the starter's, and a bundle of theirs.
  Write(game / "bundles" / "story" / "Text" / "intro.txt", "Once upon a time.");
  // The script logs the text it loads from the bundle of the same name, so that one line in the
  // log proves both the plugin and the bundle.
  Write(game / "plugins" / "story" / "Assets" / "LuaPlugins" / "story" / "main.lua.txt",
        "local story = plugin.define('story')\n"
        "local loader = AssetBundleGroup.GetManager('Bundles'):GetBundleLoader('story')\n"
        "engine.Debug.Log('story: ' .. loader:LoadAsset('Text/intro.txt', 'TextAsset').text)\n");
  // The game's own scene launches the plugins it lists, in that order.
  fs::path scene = game / "builtin" / "Scenes" / "Game.json";
  std::string text = ReadAll(scene);
  std::string listed = "\"game\"";
  // Stops here if the scene lists no "game", since replace would throw on the npos that find
  // returns.
  ASSERT_NE(text.find(listed), std::string::npos) << text;
  Write(scene, text.replace(text.find(listed), listed.size(), "\"story\", \"game\""));
  orbhost::DemoRun run;
  run.client.dataRoot = (root_ / "data").string();
  run.client.logFile = (root_ / "engine.log").string();
  run.content = game.string();
  std::vector<std::string> fetched;
  // Guards the list against requests reported from several threads; the test reads it after
  // RunDemo has returned.
  std::mutex mutex;
  run.onContentRequest = [&](const devserver::ContentServer::Request& r) {
    std::lock_guard lock(mutex);
    fetched.push_back(r.path);
  };
  orbhost::ProgressBar bar(stderr);
  orbhost::BootOutcome outcome = orbhost::RunDemo(run, bar);
  ASSERT_TRUE(outcome.finished) << outcome.dialog << outcome.failure;
  for (const char* path : {"/Bundles/story", "/Bundles/texts", "/LuaPlugins/game", "/LuaPlugins/story"})
    EXPECT_NE(std::find(fetched.begin(), fetched.end(), path), fetched.end()) << path;
  text = ReadAll(root_ / "engine.log");
  EXPECT_NE(text.find("story: Once upon a time."), std::string::npos) << text;
  EXPECT_NE(text.find("game: the server answered"), std::string::npos) << text;
}

// Differs from the damaged folders below: this script compiles, so the fault appears when main
// runs, and it comes back in the outcome's failure text instead of as an exception.
TEST_F(NewContentTest, APluginWhoseMainRaisesEndsTheRunAtOnceNamingThePlugin) {
  fs::path game = root_ / "game";
  orbhost::WriteNewContent(game);
  fs::path script = game / "plugins" / "game" / "Assets" / "LuaPlugins" / "game" / "main.lua.txt";
  std::string text = ReadAll(script);
  // 15 is the length of "function main()". The added lines assign a field on a nil local, which
  // raises a Lua error as main starts.
  text.replace(text.find("function main()"), 15, "function main()\n  local broken = nil\n  broken.field = 1");
  Write(script, text);
  orbhost::DemoRun run;
  run.client.dataRoot = (root_ / "data").string();
  run.client.logFile = (root_ / "engine.log").string();
  run.content = game.string();
  orbhost::ProgressBar bar(stderr);
  orbhost::BootOutcome outcome = orbhost::RunDemo(run, bar);
  EXPECT_FALSE(outcome.finished);
  EXPECT_NE(outcome.failure.find("the plugin 'game' failed to start"), std::string::npos) << outcome.failure;
}

TEST_F(NewContentTest, NewWritesOnlyIntoANewOrEmptyFolder) {
  fs::path empty = root_ / "empty";
  fs::create_directory(empty);
  // The inode number identifies the folder itself, so a folder removed and made again, or renamed
  // into place, would usually show a different number. A path that cannot be read gives 0.
  auto inode = [](const fs::path& p) {
    struct stat st {};
    return stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
  };
  auto before = inode(empty);
  // This fills the folder, which is why the same path serves below as a case that is refused.
  EXPECT_EQ(Orbhost({"new", empty.string()}), 0);
  EXPECT_TRUE(fs::is_regular_file(empty / "README.md"));
  EXPECT_EQ(inode(empty), before) << "an empty folder is filled, not replaced (a shell may be in it)";
  EXPECT_EQ(Orbhost({"new", (root_ / "deeper" / "still" / "game").string()}), 0) << "missing parents are made";

  fs::path taken = root_ / "taken";
  Write(taken / "notes.txt", "mine");
  fs::path file = root_ / "file";
  Write(file, "not a folder");
  struct Case {
    fs::path dir;
    std::string says;
  };
  // Covers a folder with a foreign file, a plain file, and the folder that `new` has just filled,
  // so a second run over its own output is refused too.
  for (const Case& c : {Case{taken, "already exists and is not empty; nothing was written"},
                        Case{file, "exists and is not a folder"}, Case{empty, "already exists and is not empty"}}) {
    SCOPED_TRACE(c.dir.string());
    try {
      // Each refusal is checked twice: the function throws a HostError with the reason, and the
      // command line turns it into exit code 1.
      orbhost::WriteNewContent(c.dir);
      ADD_FAILURE() << "wrote into " << c.dir;
    } catch (const engine::HostError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
    EXPECT_EQ(Orbhost({"new", c.dir.string()}), 1);
  }
  EXPECT_EQ(ReadAll(taken / "notes.txt"), "mine");
  // One entry means that notes.txt is still alone: the refusal came before anything was written
  // beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(taken), fs::directory_iterator()), 1);
  EXPECT_EQ(ReadAll(file), "not a folder");
  // Looks at the direct children of root_, where a staging folder for these targets would stand
  // beside them.
  for (const auto& entry : fs::directory_iterator(root_))
    EXPECT_EQ(entry.path().filename().string().find(".new-"), std::string::npos) << "no staging folder is left behind";
}

// Each case writes fresh starter content, damages one thing and expects RunDemo to throw a
// HostError whose message holds all the listed parts, with nothing packed or fetched.
TEST_F(NewContentTest, ADamagedContentFolderStopsBeforeServingNamingTheFileAndTheFix) {
  const std::string main = "plugins/game/Assets/LuaPlugins/game/main.lua.txt";
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> damage;
    // Each part is searched for on its own, so their order in the message is not checked.
    std::vector<std::string> says;  // the file, then the fix
  };
  std::vector<Case> cases = {
      {"a script that does not compile", [&](const fs::path& d) { Write(d / main, "local x = \nfunction end\n"); },
       {main + ":2:", "fix it"}},
      {"an entry script out of place",
       [&](const fs::path& d) { fs::rename(d / main, d / "plugins/game/main.lua.txt"); },
       {"plugins/game/Assets/LuaPlugins/game/main.lua.txt", "found '", "plugins/game/main.lua.txt': move it there"}},
      {"a plugin name in capitals",
       [](const fs::path& d) { fs::rename(d / "plugins/game", d / "plugins/Game"); },
       {"plugins/Game", "rename it 'game'"}},
      {"a script without .txt",
       [](const fs::path& d) { Write(d / "plugins/game/Assets/LuaPlugins/game/util.lua", "return {}\n"); },
       {"util.lua", "rename it 'util.lua.txt'"}},
      {"a damaged sound", [](const fs::path& d) { Write(d / "bundles/texts/Sounds/ping.wav", "RIFF...."); },
       {"bundles/texts/Sounds/ping.wav", "does not read as a WAV sound", "replace it"}},
      {"a damaged object template", [](const fs::path& d) { Write(d / "bundles/texts/ui.prefab.json", "{\"name\": "); },
       {"bundles/texts/ui.prefab.json", "object template"}},
      {"a bundle folder name with a space",
       [](const fs::path& d) { fs::rename(d / "bundles/texts", d / "bundles/my texts"); },
       {"bundles/my texts'", "part of its URL", "rename it 'my_texts'"}},
      {"a plugin folder name with a space",
       [](const fs::path& d) { fs::rename(d / "plugins/game", d / "plugins/my game"); },
       {"plugins/my game'", "part of its URL", "rename it 'my_game'"}},
      {"a scene listing a plugin the folder lacks",
       [](const fs::path& d) {
         // The 6 characters replaced are the name with its quotes; the misspelt name matches no
         // plugin folder.
         std::string text = ReadAll(d / "builtin/Scenes/Game.json");
         Write(d / "builtin/Scenes/Game.json", text.replace(text.find("\"game\""), 6, "\"gmae\""));
       },
       {"builtin/Scenes/Game.json' launches the plugin \"gmae\"", "name a plugin folder there"}},
      {"no plugins folder", [](const fs::path& d) { fs::remove_all(d / "plugins"); }, {"no 'plugins/' folder", "orbhost new"}},
      {"no plugin in it", [](const fs::path& d) { fs::remove_all(d / "plugins/game"); }, {"plugins", "holds no plugin", "main.lua.txt"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A numbered folder for each case, game0, game1 and so on, keeps one case's damage out of the
    // next.
    fs::path game = root_ / ("game" + std::to_string(n++));
    orbhost::WriteNewContent(game);
    c.damage(game);
    orbhost::DemoRun run;
    // The data folder is shared by the cases, so anything packed by one would also fail the check
    // at the end of those after it.
    run.client.dataRoot = (root_ / "data").string();
    run.content = game.string();
    int fetched = 0;
    run.onContentRequest = [&](const devserver::ContentServer::Request&) { ++fetched; };
    orbhost::ProgressBar bar(stderr);
    try {
      orbhost::RunDemo(run, bar);
      // Reached if RunDemo returns at all: even an unfinished outcome is a failure here, because
      // the folder must be refused by an exception.
      ADD_FAILURE() << "the damaged folder booted";
    } catch (const engine::HostError& e) {
      std::string message = e.what();
      for (const auto& part : c.says) EXPECT_NE(message.find(part), std::string::npos) << part << " in: " << message;
    }
    // Checked after the exception, so a folder refused only after packing had begun would still
    // fail the case.
    EXPECT_FALSE(fs::exists(root_ / "data" / "demo-server" / "served")) << "nothing was packed";
    EXPECT_EQ(fetched, 0);
  }
}

}  // namespace
