/*
 * Drives the attribution record and the scripted sign-in through their public calls, running
 * frames by hand where an answer has to be delivered.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/error.h"
#include "engine/testing/world_test.h"
#include "sdk/attribution.h"
#include "sdk/social_platform.h"

namespace {

// The SDKs' records are the process's: each test starts as a new run does.
class Sdk : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    sdk::Attribution::ResetForTests();
    sdk::SocialPlatform::ResetForTests();
  }
};

TEST_F(Sdk, AttributionRecordsInOrderAndFailsWhenScripted) {
  sdk::Attribution::TrackEvent({.token = "abc123", .revenue = 6, .currency = "CNY"});
  sdk::Attribution::failWith("no network");
  EXPECT_THROW(sdk::Attribution::TrackEvent({.token = "zzz999"}), engine::HostError);
  EXPECT_THROW(sdk::Attribution::SetDeviceToken("t"), engine::HostError);
  // The empty message lifts the failure. Both calls that threw stored nothing, so one event and
  // only "t2" remain.
  sdk::Attribution::failWith("");
  sdk::Attribution::SetDeviceToken("t2");
  ASSERT_EQ(sdk::Attribution::events().size(), 1u);
  EXPECT_EQ(sdk::Attribution::events()[0].token, "abc123");
  EXPECT_THAT(sdk::Attribution::deviceTokens(), ::testing::ElementsAre("t2"));
}

TEST_F(Sdk, SocialPlatformSignInAnswersInALaterFrameOrNever) {
  // Captured by reference, so it must outlive the frames that run the callbacks.
  std::vector<bool> answers;
  sdk::SocialPlatform::outcome(sdk::SocialPlatform::Outcome::Never);
  sdk::SocialPlatform::Authenticate([&](bool ok) { answers.push_back(ok); });
  runFrames(3);
  EXPECT_TRUE(answers.empty());
  sdk::SocialPlatform::outcome(sdk::SocialPlatform::Outcome::SignIn);
  sdk::SocialPlatform::player("G:1", "Ann");
  sdk::SocialPlatform::Authenticate([&](bool ok) { answers.push_back(ok); });
  // Still empty right after the call, because the answer is posted rather than given inline; the
  // next frame delivers it.
  EXPECT_TRUE(answers.empty());
  runFrames(1);
  EXPECT_THAT(answers, ::testing::ElementsAre(true));
  EXPECT_EQ(sdk::SocialPlatform::localUser().userName, "Ann");
  // The unanswered call counts too, since the counter rises before the outcome is looked at: 1 + 1
  // = 2.
  EXPECT_EQ(sdk::SocialPlatform::authenticateCalls(), 2);
}

}  // namespace
