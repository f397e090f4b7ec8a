// The demo's client path as `orbhost demo` runs it: from a fresh data folder to the game's
// SetFinished, again with everything cached, the maintenance fault ending on its dialog, the
// virtual clock against the dev servers and against a silent account server, and a held answer
// released by a line on the release input.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "apps/orbhost/demo_run.h"
#include "apps/orbhost/tests/cli_testing.h"
#include "devserver/fault.h"
#include "engine/prefs.h"
#include "engine/time.h"
#include "engine/world.h"
#include "resources/localize_label.h"

namespace {

class DemoRunTest : public orbhost::testing::ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    run_.client.dataRoot = root_.string();
    run_.onContentRequest = [this](const devserver::ContentServer::Request&) { ++contentRequests_; };
  }
  void TearDown() override {
    engine::PlayerPrefs::Close();
    ScratchFolderTest::TearDown();
  }

  orbhost::DemoRun run_;
  orbhost::ProgressBar bar_{stderr};
  // Atomic, so the count holds even if requests are reported from a server's thread.
  std::atomic<int> contentRequests_{0};
};

TEST_F(DemoRunTest, AFreshDataFolderBootsToTheGameAndASecondRunDownloadsNothing) {
  orbhost::BootOutcome first = orbhost::RunDemo(run_, bar_);
  ASSERT_TRUE(first.finished) << first.dialog << first.failure;
  // Shows that the counter works; without this the zero below would prove nothing.
  EXPECT_GT(contentRequests_.load(), 0);

  contentRequests_ = 0;
  orbhost::BootOutcome second = orbhost::RunDemo(run_, bar_);
  ASSERT_TRUE(second.finished) << second.dialog << second.failure;
  EXPECT_EQ(contentRequests_.load(), 0) << "no manifest or bundle fetched again";
}

TEST_F(DemoRunTest, MaintenanceEndsOnItsDialog) {
  run_.faults = {devserver::Maintenance()};
  run_.boot.onDialog = "quit";
  orbhost::BootOutcome outcome = orbhost::RunDemo(run_, bar_);
  EXPECT_FALSE(outcome.finished);
  std::string maintenance = LocalizeLabel::GetText("base_server_maintenance");
  // Compares the beginning only, as the dialog may carry more text after the message.
  EXPECT_EQ(outcome.dialog.substr(0, maintenance.size()), maintenance);
  EXPECT_EQ(orbhost::ReportOutcome("demo", outcome), 1);
}

// The clock the client ran on (the world outlives the run).
engine::SkippingClock* ClientClock() { return dynamic_cast<engine::SkippingClock*>(&engine::World::Get().clock()); }

TEST_F(DemoRunTest, TheVirtualClockBootsAgainstTheDevServersSkippingOnlyTheClientsOwnWaits) {
  run_.client.virtualTime = true;
  orbhost::BootOutcome outcome = orbhost::RunDemo(run_, bar_);
  ASSERT_TRUE(outcome.finished) << outcome.dialog << outcome.failure;
  engine::SkippingClock* clock = ClientClock();
  ASSERT_NE(clock, nullptr);
  EXPECT_GT(clock->skippedNanoseconds(), 0) << "frames and delays were not skipped";
  EXPECT_GT(clock->followedNanoseconds(), 0) << "the servers' answers were not waited for in real time";
  EXPECT_EQ(engine::OutsideWait::Outstanding(), 0) << "a wait left held after the run";
}

// A silent server must still take 6 s of real waiting to give up, not 6 s of skipped frames.
TEST_F(DemoRunTest, TheVirtualClockGivesASilentAccountServerSixRealSeconds) {
  run_.client.virtualTime = true;
  run_.faults = {devserver::Fault{.kind = devserver::FaultKind::Silence}};
  run_.boot.onDialog = "quit";
  std::atomic<int> asked{0};
  run_.onBootRequest = [&](const std::string&, const devserver::BootRequest&) { ++asked; };
  auto start = std::chrono::steady_clock::now();
  orbhost::BootOutcome outcome = orbhost::RunDemo(run_, bar_);
  auto real = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
  EXPECT_FALSE(outcome.finished);
  // A request given up with no error text of its own shows "NULL" after the dialog's text.
  EXPECT_NE(outcome.dialog.find("NULL"), std::string::npos) << outcome.dialog << outcome.failure;
  EXPECT_EQ(asked.load(), 1) << "the server met the request before the client gave up";
  engine::SkippingClock* clock = ClientClock();
  ASSERT_NE(clock, nullptr);
  // The 6 s ran while the request was outstanding, so on the real clock, and never ahead of it.
  EXPECT_GE(clock->followedNanoseconds(), 6'000'000'000LL);
  EXPECT_LE(clock->followedNanoseconds(), real);
}

TEST_F(DemoRunTest, ALineOnTheReleaseInputReleasesAHeldAnswer) {
  int lines[2];
  ASSERT_EQ(pipe(lines), 0);
  run_.client.virtualTime = true;
  run_.faults = {devserver::Fault{.kind = devserver::FaultKind::Hold, .times = 1}};
  run_.boot.onDialog = "quit";  // a held answer not released would be given up after 6 s
  run_.releaseInput = lines[0];
  run_.onBootRequest = [&](const std::string&, const devserver::BootRequest& request) {
    if (!request.fault.empty()) {
      EXPECT_EQ(write(lines[1], "\n", 1), 1);  // Enter, once the answer is held
    }
  };
  orbhost::BootOutcome outcome = orbhost::RunDemo(run_, bar_);
  close(lines[0]);
  close(lines[1]);
  EXPECT_TRUE(outcome.finished) << outcome.dialog << outcome.failure;
}

}  // namespace
