// The orbhost binary as a user runs it, for what it must refuse or report before or instead of
// a boot: an unusable data folder (exit 1, naming the folder), screen sizes and picture times
// out of bounds (exit 2, naming the option), an account server it cannot reach (the URL tried and
// how to name another), the last line after a dialog's button quits, and where a new key goes.
// A separate process each: a game that quits stays quit for the rest of its process.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apps/orbhost/tests/cli_testing.h"

namespace fs = std::filesystem;

namespace {

std::string LastLine(const std::string& text) {
  std::string trimmed = text.substr(0, text.find_last_not_of('\n') + 1);
  return trimmed.substr(trimmed.rfind('\n') + 1);
}

class CliTest : public orbhost::testing::ScratchFolderTest {};

TEST_F(CliTest, RefusesWhatItCannotRunAtOnceNamingTheCauseAndTheFix) {
  fs::path blocked = root_ / "blocked";
  fs::create_directories(blocked / "persistent");
  std::ofstream(blocked / "persistent" / "BundleCache") << "not a folder";
  struct Case {
    std::string args;
    int code;
    std::vector<std::string> lastLineSays;
  };
  const std::string data = " --data-root " + (root_ / "data").string();
  // /proc takes no new files, whoever runs the test (a folder's mode does not stop root).
  const std::vector<Case> cases = {
      {"demo --data-root /proc", 1,
       {"orbhost demo: the data folder '/proc' cannot be written", "choose another --data-root"}},
      {"run --data-root /proc", 1, {"orbhost run: the data folder '/proc' cannot be written"}},
      {"demo --data-root " + blocked.string(), 1,
       {"'" + (blocked / "persistent" / "BundleCache").string() + "' is a file", "move the file away"}},
      {"demo --device width=100000 --device height=100000" + data, 2,
       {"--device width=100000", "from 1 to 8192"}},
      {"run --device height=99999999999999999999" + data, 2, {"--device height=", "from 1 to 8192"}},
      {"demo --device width=5000 --device height=5000 --screenshots " + (root_ / "pictures").string() + data, 2,
       {"--screenshots", "5000x5000", "smaller --device"}},
      {"demo --screenshots " + (root_ / "pictures").string() + " --screenshot-at nan" + data, 2,
       {"--screenshot-at", "finite", "'nan'"}},
      {"demo --screenshots " + (root_ / "pictures").string() + " --screenshot-at inf" + data, 2, {"finite", "'inf'"}},
      {"demo --fault hold --on-dialog ask" + data, 2, {"both wait for Enter", "use one of them"}},
      {"run --game " + root_.string() + data, 2, {"--game " + root_.string(), "has no builtin/ folder", "orbhost new"}},
      {"demo --until-log '([' " + data, 2, {"--until-log '(['", "is not a regular expression"}},
      // The run goes on after SetFinished for --run-for seconds of the game's clock, then fails.
      {"demo --virtual-time --until-log 'never logged' --run-for 2" + data, 1,
       {"no line of the engine log matched --until-log 'never logged' within 2 s of the game's clock"}},
      // Nothing listens on port 1: the run says where it went and how to name the server.
      {"run --server http://127.0.0.1:1/ --virtual-time --on-dialog quit" + data, 1,
       {"went to http://127.0.0.1:1/androidFullInfo", "from --server", "with --server URL"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    orbhost::testing::Ran ran = orbhost::testing::RunOrbhost(c.args);
    EXPECT_EQ(ran.code, c.code) << ran.output;
    std::string last = LastLine(ran.output);
    if (c.code == 2 && last.find("--help") != std::string::npos)  // a parse error's hint follows it
      last = LastLine(ran.output.substr(0, ran.output.rfind(last)));
    for (const auto& part : c.lastLineSays) EXPECT_NE(last.find(part), std::string::npos) << part << " in: " << last;
    EXPECT_FALSE(fs::exists(root_ / "pictures")) << "nothing was drawn";
  }
}

TEST_F(CliTest, ADialogButtonThatQuitsTheGameEndsOnALineSayingSo) {
  orbhost::testing::Ran ran = orbhost::testing::RunOrbhost("demo --virtual-time --fault deleted --data-root " + root_.string());
  EXPECT_EQ(ran.code, 1) << ran.output;
  std::string last = LastLine(ran.output);
  EXPECT_EQ(last.rfind("orbhost demo: ended on the dialog: ", 0), 0u) << last;
  EXPECT_NE(last.find("quit the game)"), std::string::npos) << last;
}

TEST_F(CliTest, KeygenNamesTheFileAndTheSettingThePublicKeyGoesIn) {
  const fs::path key = root_ / "keys" / "content.key";
  orbhost::testing::Ran ran = orbhost::testing::RunOrbhost("pack --keygen " + key.string());
  ASSERT_EQ(ran.code, 0) << ran.output;
  EXPECT_TRUE(fs::is_regular_file(key.string() + ".pub")) << ran.output;
  // The settings file this binary's client reads, by its path, and the field in it.
  const std::string settings = "/Build/settings.prefab.json";
  std::size_t at = ran.output.find(settings);
  ASSERT_NE(at, std::string::npos) << ran.output;
  std::size_t start = ran.output.rfind(' ', at) + 1;
  fs::path file = ran.output.substr(start, at + settings.size() - start);
  EXPECT_TRUE(fs::is_regular_file(file)) << file;
  EXPECT_NE(orbhost::testing::ReadAll(file).find("\"manifestPublicKey\""), std::string::npos) << file;
  for (const std::string& part : std::vector<std::string>{"\"manifestPublicKey\"", "GameBuildSettings", key.string() + ".pub",
                                                            "--sign " + key.string()})
    EXPECT_NE(ran.output.find(part), std::string::npos) << part << " in: " << ran.output;
}

TEST_F(CliTest, TestRunsEachFileInItsOwnClientAndReportsFailuresAndEarlyEndsWithoutStoppingTheOthers) {
  fs::path game = root_ / "game";
  ASSERT_EQ(orbhost::testing::RunOrbhost("new " + game.string()).code, 0);
  std::ofstream(game / "tests" / "broken_test.lua") << "it('fails', function() expect(1).to_be(2) end)\n"
                                                       "it('passes after it', function() expect(1).to_be(1) end)\n";
  std::ofstream(game / "tests" / "crash_test.lua") << "it('ends its client', function() os.exit(7) end)\n";
  // A Lua error of the game's own code (a button's handler) fails the test it happens in.
  std::ofstream(game / "tests" / "game_error_test.lua")
      << "it('presses a broken button', function()\n"
         "  local button = engine.GameObject.Find('PlayButton'):GetComponent('ui.Button')\n"
         "  ui.EventDelegate.Add(button.onClick, function() error('the handler broke') end)\n"
         "  button:OnClick()\n"
         "  wait(0.1)\n"
         "end)\n"
         "it('is not run after it', function() end)\n";
  fs::path junit = root_ / "results.xml";
  orbhost::testing::Ran ran = orbhost::testing::RunOrbhost("test " + game.string() + " -j 2 --junit " + junit.string() +
                                                           " --results " + (root_ / "results").string());
  EXPECT_EQ(ran.code, 1) << ran.output;
  for (const char* says : {"FAIL tests/broken_test.lua (2 tests", "tests/broken_test.lua:1: expected 1 to be 2",
                           "ok   passes after it", "FAIL tests/crash_test.lua",
                           "its client ended with exit code 7 and it wrote no results",
                           "PASS tests/screen_test.lua (4 tests", "the handler broke", "skip is not run after it",
                           "9 passed, 2 failed, 1 skipped, 1 file did not run to the end"})
    EXPECT_NE(ran.output.find(says), std::string::npos) << says << " in:\n" << ran.output;
  std::string xml = orbhost::testing::ReadAll(junit);
  EXPECT_NE(xml.find("<failure message=\"tests/broken_test.lua:1: expected 1 to be 2\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("<error message=\"its client ended with exit code 7"), std::string::npos) << xml;

  const std::pair<std::string, std::string> refusals[] = {
      {"test " + root_.string(), "is not a game's content folder"},
      {"test " + game.string() + " tests/none_test.lua", "test file 'tests/none_test.lua' does not exist"},
  };
  for (const auto& [args, says] : refusals) {
    orbhost::testing::Ran refused = orbhost::testing::RunOrbhost(args);
    EXPECT_EQ(refused.code, 2) << args << "\n" << refused.output;
    EXPECT_NE(refused.output.find(says), std::string::npos) << refused.output;
  }
}

// The starter's golden picture as a game team meets it: a changed label fails the picture test
// with a diff beside the golden and a folder with the screen and the tree of that moment; the
// golden taken again with --update-screenshots passes.
TEST_F(CliTest, TestComparesTheScreenWithItsGoldenAndKeepsWhatAFailureSaw) {
  fs::path game = root_ / "game";
  ASSERT_EQ(orbhost::testing::RunOrbhost("new " + game.string()).code, 0);
  std::ofstream(game / "bundles" / "texts" / "Text" / "strings.txt") << "welcome=Welcome! A line of our own.\nplay=Play\n";
  const std::string args = "test " + game.string() + " tests/screen_test.lua --results " + (root_ / "results").string();
  orbhost::testing::Ran failed = orbhost::testing::RunOrbhost(args);
  EXPECT_EQ(failed.code, 1) << failed.output;
  EXPECT_NE(failed.output.find("FAIL the first screen fades in and looks as it should"), std::string::npos) << failed.output;
  EXPECT_NE(failed.output.find("expect_screenshot: "), std::string::npos) << failed.output;
  fs::path shots = game / "tests" / "__screenshots__";
  EXPECT_TRUE(fs::is_regular_file(shots / "first-screen.diff.png"));
  EXPECT_TRUE(fs::is_regular_file(shots / "first-screen.actual.png"));
  fs::path kept = root_ / "results" / "screen_test";
  bool picture = false, tree = false;
  for (const auto& entry : fs::recursive_directory_iterator(kept)) {
    picture = picture || entry.path().filename() == "screen.png";
    tree = tree || (entry.path().filename() == "tree.json" &&
                    orbhost::testing::ReadAll(entry.path()).find("A line of our own.") != std::string::npos);
  }
  EXPECT_TRUE(picture && tree) << "the failed test's folder holds its screen and a tree with the new line";

  EXPECT_EQ(orbhost::testing::RunOrbhost(args + " --update-screenshots").code, 0);
  orbhost::testing::Ran passed = orbhost::testing::RunOrbhost(args);
  EXPECT_EQ(passed.code, 0) << passed.output;
  EXPECT_FALSE(fs::exists(shots / "first-screen.diff.png")) << "a passing check removes what a failure left";
}

// The same input as a player's, without a test file: the run goes on past SetFinished, applies
// the timed taps through the event camera and writes the tree at the end.
TEST_F(CliTest, DemoPlaysAnInputFileAfterTheBootAndDumpsTheTree) {
  fs::path game = root_ / "game";
  ASSERT_EQ(orbhost::testing::RunOrbhost("new " + game.string()).code, 0);
  std::ofstream(root_ / "taps.txt") << "0.6 tap Screen/PlayButton\n1 tap 640 340\n";
  fs::path tree = root_ / "tree.json";
  orbhost::testing::Ran ran = orbhost::testing::RunOrbhost("demo --content " + game.string() + " --virtual-time --input " +
                                                           (root_ / "taps.txt").string() + " --run-for 5 --dump-tree " +
                                                           tree.string() + " --data-root " + (root_ / "data").string());
  EXPECT_EQ(ran.code, 0) << ran.output;
  EXPECT_NE(ran.output.find("game: play pressed"), std::string::npos) << ran.output;
  EXPECT_NE(orbhost::testing::ReadAll(tree).find("\"Pressed 2 times\""), std::string::npos);

  std::ofstream(root_ / "miss.txt") << "0 tap Screen/Nowhere\n";
  orbhost::testing::Ran missed = orbhost::testing::RunOrbhost("demo --content " + game.string() + " --virtual-time --input " +
                                                              (root_ / "miss.txt").string() + " --data-root " +
                                                              (root_ / "data").string());
  EXPECT_EQ(missed.code, 1) << missed.output;
  EXPECT_NE(missed.output.find("input line 1 (tap): no object matches path 'Screen/Nowhere'"), std::string::npos)
      << missed.output;
}

}  // namespace
