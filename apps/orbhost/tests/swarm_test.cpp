// orbhost swarm run as a user runs it: client processes of a game from `orbhost new` against the
// dev servers of its folder, the report they make and the exit code the thresholds decide.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "apps/orbhost/tests/cli_testing.h"

namespace {

using orbhost::testing::ReadAll;
using orbhost::testing::RunOrbhost;

// The folder root_ comes from the base fixture; each path these tests make, the game's and the
// report's, is built under it.
class SwarmTest : public orbhost::testing::ScratchFolderTest {
 protected:
  // Returns the new game's path for --content. It checks with EXPECT because ASSERT needs a
  // function returning void, so a failed `orbhost new` is recorded and the test still goes on with
  // the path.
  std::string NewGame() {
    const std::string game = (root_ / "game").string();
    EXPECT_EQ(RunOrbhost("new " + game).code, 0);
    return game;
  }
};

TEST_F(SwarmTest, FiveClientsBootKeepSessionsAndReportWithinTheThreshold) {
  const std::string game = NewGame();
  const auto report = root_ / "report";
  auto ran = RunOrbhost("swarm --clients 5 --duration 3 --content " + game +
                        " --threshold 'session.p99<2000ms' --threshold 'errors<1' --report " + report.string());
  // ASSERT, not EXPECT: the rest reads the report's files, and parsing the JSON throws if a failed
  // run left none.
  ASSERT_EQ(ran.code, 0) << ran.output;
  EXPECT_NE(ran.output.find("threshold held: session.p99"), std::string::npos) << ran.output;
  EXPECT_NE(ran.output.find("started 5/5"), std::string::npos) << ran.output;  // the live line

  const auto json = nlohmann::json::parse(ReadAll(report / "report.json"));
  const auto& result = json["result"];
  // All three counts are 5 because each client boots once: a boot started but not finished would
  // leave boots below boots_started.
  EXPECT_EQ(result["clients"], 5);
  EXPECT_EQ(result["boots"], 5);
  EXPECT_EQ(result["boots_started"], 5);
  // Each client sends about one request a second for 3 s after its boot.
  EXPECT_GE(result["requests"].get<int>(), 10);
  EXPECT_TRUE(json["passed"].get<bool>());
  // The steps of a boot have histograms of their own beside the whole boot's, and contains()
  // checks the name without needing any samples in it.
  for (const char* h : {"boot", "session", "boot.login", "boot.account", "boot.game"})
    EXPECT_TRUE(result["histograms"].contains(h)) << h;
  EXPECT_EQ(result["histograms"]["boot"]["count"], 5);
  const std::string html = ReadAll(report / "report.html");
  EXPECT_NE(html.find("<svg"), std::string::npos);
  EXPECT_NE(html.find("session.p99"), std::string::npos);
}

TEST_F(SwarmTest, ASessionServerThatNeverAnswersFailsTheThresholdByName) {
  const std::string game = NewGame();
  // The threshold on boots shows that the stall touches sessions alone: both clients still boot,
  // so 2>=2 holds and session.p99 is the one that fails.
  auto ran = RunOrbhost("swarm --clients 2 --duration 2 --request-timeout 1 --content " + game + " --stall-session --threshold 'boots>=2'" +
                        " --threshold 'session.p99<2000ms'");
  // Exit code 1 means that the swarm ran and missed a threshold; a refused command line gives 2.
  EXPECT_EQ(ran.code, 1) << ran.output;
  EXPECT_NE(ran.output.find("threshold held: boots"), std::string::npos) << ran.output;
  EXPECT_NE(ran.output.find("threshold FAILED: session.p99"), std::string::npos) << ran.output;
  EXPECT_NE(ran.output.find("error timeout"), std::string::npos) << ran.output;
}

TEST_F(SwarmTest, AClientThatCrashesIsCountedAndTheOthersGoOn) {
  const std::string game = NewGame();
  // One crash is enough to miss this threshold, since 1<1 is false.
  auto ran = RunOrbhost("swarm --clients 3 --duration 1 --content " + game + " --crash-client 1 --threshold 'errors<1'");
  EXPECT_EQ(ran.code, 1) << ran.output;
  // The crashing client is among the three that booted, so its crash comes after its boot and must
  // not take the boot back out of the count.
  EXPECT_NE(ran.output.find("3 booted"), std::string::npos) << ran.output;
  EXPECT_NE(ran.output.find("error crash: 1 x ended with signal"), std::string::npos) << ran.output;
  EXPECT_NE(ran.output.find("threshold FAILED: errors was 1"), std::string::npos) << ran.output;
  // The other two kept their sessions.
  EXPECT_NE(ran.output.find("peak live sessions 2"), std::string::npos) << ran.output;
}

// Clients that end on a dialog are counted as errors by kind and text, and the run still ends.
TEST_F(SwarmTest, AnAccountServerThatIsNotThereCountsEachClientsDialog) {
  // With --server there is no game to make, so NewGame() is not called. Nothing is expected to
  // listen on port 1 of the local machine.
  auto ran = RunOrbhost("swarm --clients 2 --duration 1 --server http://127.0.0.1:1/ --threshold 'errors.dialog<1'");
  EXPECT_EQ(ran.code, 1) << ran.output;
  EXPECT_NE(ran.output.find("0 booted"), std::string::npos) << ran.output;
  EXPECT_NE(ran.output.find("error dialog: 2 x"), std::string::npos) << ran.output;
  EXPECT_NE(ran.output.find("threshold FAILED: errors.dialog"), std::string::npos) << ran.output;
}

TEST_F(SwarmTest, BadUsageIsRefusedBeforeAnythingStarts) {
  const std::string report = (root_ / "report").string();
  // `says` is a piece of the output that must name the mistake. Giving neither --server nor
  // --content is refused, and so is giving both: exactly one is needed.
  struct Case {
    std::string args, says;
  } cases[] = {
      {"--clients 2 --server http://127.0.0.1:1/ --threshold 'session.p99<<2ms'", "bad threshold 'session.p99<<2ms'"},
      {"--clients 2 --server http://127.0.0.1:1/ --threshold 'latency<2ms'", "latency"},
      {"--clients 2", "--server URL"},
      {"--clients 2 --server http://127.0.0.1:1/ --content " + root_.string(), "--server URL"},
      {"--clients 0 --server http://127.0.0.1:1/", "--clients"},
  };
  for (const auto& c : cases) {
    auto ran = RunOrbhost("swarm " + c.args + " --report " + report);
    EXPECT_EQ(ran.code, 2) << c.args << "\n" << ran.output;
    EXPECT_NE(ran.output.find(c.says), std::string::npos) << c.args << "\n" << ran.output;
    // The cases share one report path, so a folder left by one of them would fail the later ones
    // too.
    EXPECT_FALSE(std::filesystem::exists(report)) << c.args;
  }
}

}  // namespace
