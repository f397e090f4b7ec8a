// The demo's client path as `orbhost demo` runs it: from a fresh data folder to the game's
// SetFinished, again with everything cached, and the maintenance fault ending on its dialog.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

#include "apps/orbhost/demo_run.h"
#include "devserver/fault.h"
#include "engine/prefs.h"
#include "resources/localize_label.h"

namespace {

// Runs the demo on a temporary data folder and counts content requests. Runs within one test share
// that folder, which is what lets the second find the first one's downloads.
class DemoRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/orbhost-demo-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    run_.client.dataRoot = root_.string();
    run_.onContentRequest = [this](const devserver::ContentServer::Request&) { ++contentRequests_; };
  }
  void TearDown() override {
    // PlayerPrefs is shared by the whole process, so it is closed before the folder goes and isn't
    // left open for the next test.
    engine::PlayerPrefs::Close();
    std::filesystem::remove_all(root_);
  }

  std::filesystem::path root_;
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

}  // namespace
