// `orbhost demo --watch` on the starter's content: after the boot the client keeps running, an
// edit of the screen's script relaunches the plugin with the new title in the same Lua state, a
// syntax error is refused with its file and line while the old screen stays, and a changed
// bundle file reloads its group for the relaunched plugin to read. Driven through RunDemo's watch hooks on the virtual clock; each
// step waits on the reload's own report.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "apps/orbhost/demo_run.h"
#include "apps/orbhost/new_content.h"
#include "apps/orbhost/tests/cli_testing.h"
#include "engine/game_object.h"
#include "engine/prefs.h"
#include "engine/transform.h"
#include "lua_host/lua_manager.h"
#include "uikit/label.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kScreenScript = "plugins/game/Assets/LuaPlugins/game/ui/screen.lua.txt";

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Written as editors save: a new file renamed over the old one.
void Save(const fs::path& path, const std::string& text) {
  fs::path temporary = path.parent_path() / ("." + path.filename().string() + ".tmp");
  std::ofstream(temporary, std::ios::binary | std::ios::trunc) << text;
  fs::rename(temporary, path);
}

// The text of the running screen's title, or "(none)".
std::string Title() {
  engine::GameObject* screen = engine::GameObject::Find("Screen");
  engine::Transform* title = screen ? screen->transform()->Find("Title") : nullptr;
  auto* label = title ? title->gameObject()->GetComponent<ui::Label>() : nullptr;
  return label ? label->text() : "(none)";
}

class ContentWatchTest : public orbhost::testing::ScratchFolderTest {
 protected:
  void TearDown() override {
    engine::PlayerPrefs::Close();
    ScratchFolderTest::TearDown();
  }
};

TEST_F(ContentWatchTest, AnEditedScriptRelaunchesItsPluginAndABrokenOneKeepsTheOldCode) {
  fs::path game = root_ / "game";
  orbhost::WriteNewContent(game);
  const std::string original = ReadAll(game / kScreenScript);
  const std::string hello = ReadAll(game / "bundles/texts/Text/hello.txt");
  const std::string titleLine = "hello and hello.text or \"(no text)\"";
  ASSERT_NE(original.find(titleLine), std::string::npos) << "the starter's title line moved";

  orbhost::DemoRun run;
  run.client.dataRoot = (root_ / "data").string();
  run.client.virtualTime = true;
  run.client.luaErrors = "log";
  run.content = game.string();
  run.watch = true;
  std::vector<orbhost::ContentReload> reloads;
  run.onReload = [&](const orbhost::ContentReload& r) { reloads.push_back(r); };

  std::string edited = original;
  edited.replace(edited.find(titleLine), titleLine.size(), "\"Edited while running\"");
  std::string broken = edited;
  broken.replace(broken.find("local screen = {}"), 17, "local screen = = {}");
  const int brokenLine = 1 + static_cast<int>(std::count(broken.begin(), broken.begin() + broken.find("= = {}"), '\n'));

  std::vector<std::string> titles;
  int step = 0;
  std::size_t seen = 0;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);  // a hang guard only
  run.watchStop = [&] {
    if (std::chrono::steady_clock::now() > giveUp) {
      ADD_FAILURE() << "no reload came at step " << step;
      return true;
    }
    if (reloads.size() == seen && step > 0) return false;
    seen = reloads.size();
    titles.push_back(Title());
    switch (step++) {
      case 0: Save(game / kScreenScript, edited); return false;
      case 1: Save(game / kScreenScript, broken); return false;
      case 2:  // the first script again, which shows the bundle's text
        Save(game / kScreenScript, original);
        Save(game / "bundles/texts/Text/hello.txt", "A new hello.");
        return false;
      default: return true;
    }
  };
  orbhost::ProgressBar bar(stderr);
  orbhost::BootOutcome outcome = orbhost::RunDemo(run, bar);
  ASSERT_TRUE(outcome.finished) << outcome.dialog << outcome.failure;
  ASSERT_EQ(reloads.size(), 3u);
  ASSERT_EQ(titles.size(), 4u);
  EXPECT_EQ(titles[0], hello);

  EXPECT_TRUE(reloads[0].ok) << reloads[0].line;
  EXPECT_EQ(reloads[0].plugins, std::vector<std::string>{"game"});
  EXPECT_EQ(reloads[0].line.rfind("reloaded plugin 'game' (screen.lua.txt changed) in ", 0), 0u) << reloads[0].line;
  EXPECT_EQ(titles[1], "Edited while running") << "the relaunch did not read the changed module";

  EXPECT_FALSE(reloads[1].ok);
  EXPECT_NE(reloads[1].line.find(kScreenScript + std::string(":") + std::to_string(brokenLine) + ":"), std::string::npos)
      << reloads[1].line;
  EXPECT_EQ(titles[2], "Edited while running") << "a refused change replaced the running code";

  EXPECT_TRUE(reloads[2].ok) << reloads[2].line;
  EXPECT_TRUE(reloads[2].bundles);
  EXPECT_EQ(reloads[2].plugins, std::vector<std::string>{"game"});
  EXPECT_NE(reloads[2].line.find("bundle 'texts' (hello.txt changed)"), std::string::npos) << reloads[2].line;
  EXPECT_EQ(titles[3], "A new hello.") << "the relaunched plugin did not read the reloaded bundle";
  LuaManager::EndOfProcess();
}

}  // namespace

namespace {

// The binary as a developer runs it: `demo --watch` stays up after the boot until Ctrl-C, which
// ends the run with exit 0.
TEST_F(ContentWatchTest, TheBinaryWatchesUntilSigintAndThenExitsZero) {
  fs::path game = root_ / "game";
  orbhost::WriteNewContent(game);
  const std::string data = (root_ / "data").string(), content = game.string();
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(out[1], STDERR_FILENO);
    close(out[0]);
    execl(ORBHOST_BINARY, ORBHOST_BINARY, "demo", "--content", content.c_str(), "--virtual-time", "--data-root",
          data.c_str(), "--watch", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  std::string output;
  bool watching = false;
  for (;;) {
    pollfd fd{out[0], POLLIN, 0};
    if (poll(&fd, 1, 100'000) <= 0) break;  // a hang guard only
    char buffer[4096];
    ssize_t got = read(out[0], buffer, sizeof buffer);
    if (got <= 0) break;
    output.append(buffer, static_cast<std::size_t>(got));
    if (!watching && output.find("for changes (Ctrl-C ends the run)") != std::string::npos) {
      watching = true;
      kill(pid, SIGINT);
    }
  }
  if (!watching) kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  close(out[0]);
  EXPECT_TRUE(watching) << output;
  ASSERT_TRUE(WIFEXITED(status)) << output;
  EXPECT_EQ(WEXITSTATUS(status), 0) << output;
  EXPECT_NE(output.find("the game finished loading"), std::string::npos) << output;
}

}  // namespace
