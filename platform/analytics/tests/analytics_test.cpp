/*
 * Checks the analytics wrappers by driving them against a fake phone and comparing what comes out
 * at the far end: the exact Java calls, the attribution events or the log text. Each test first
 * sets the platform, the channel or the failure mode, since the wrappers give different results
 * under each, then calls the static entry points. The Java call log grows in call order until it
 * is cleared, so an expected list covers everything sent since the test began or since the last
 * clear.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/android/fake_phone.h"
#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/prefs.h"
#include "engine/testing/phone_test.h"
#include "platform/analytics/adjust_tokens.h"
#include "platform/analytics/adjust_util.h"
#include "platform/analytics/appsflyer_util.h"
#include "platform/analytics/countly_wrapper.h"
#include "platform/analytics/idle_services.h"
#include "platform/analytics/umeng_util.h"
#include "platform/identity/player_util.h"
#include "sdk/attribution.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Adds two helpers to the phone fixture: one sets the channel that token lookup depends on, the
// other reads back the Java calls made so far.
class Analytics : public engine::testing::PhoneTest {
 protected:
  void Channel(const std::string& channel) {
    // The facts are read, changed in one entry and written back, so the rest of the phone's
    // metadata stays as the fixture set it.
    auto facts = phone.systemUtil->facts();
    facts.metadata["CHANNEL"] = channel;
    phone.systemUtil->facts(facts);
  }
  // Each entry is one call as text, "Class.Method(arg, arg)", oldest first. Reading does not empty
  // the log.
  std::vector<std::string> Events() { return phone.analytics->log().calls(); }
};

TEST_F(Analytics, EventTokensFollowTheChannelOnAndroidAndPassOnIPhone) {
  // The first key of one table is also looked up in the other with at(), so both tables must hold
  // it; otherwise at() throws while the cases are built.
  const std::string incoming = AdjustTokens::zeltravon().begin()->first;
  struct Case {
    engine::RuntimePlatform platform;
    std::string channel;
    std::string token;
    std::string expected;
  };
  // The rows fix the matching rules: letter case is ignored ("TAPTAP"), the channel name may have
  // more text around the match ("Zeltravon_CN"), and a name that fits both tables takes the
  // zeltravon one. An unmatched channel or an unlisted token gives "", while on iPhone "abc123"
  // comes back unchanged even though the channel matches no table.
  const Case cases[] = {
      {engine::RuntimePlatform::Android, "Zeltravon_CN", incoming, AdjustTokens::zeltravon().at(incoming)},
      {engine::RuntimePlatform::Android, "TAPTAP", incoming, AdjustTokens::taptap().at(incoming)},
      {engine::RuntimePlatform::Android, "zeltravon_taptap", incoming, AdjustTokens::zeltravon().at(incoming)},
      {engine::RuntimePlatform::Android, "googleplay", incoming, ""},
      {engine::RuntimePlatform::Android, "taptap", "absent", ""},
      {engine::RuntimePlatform::IPhonePlayer, "googleplay", "abc123", "abc123"},
  };
  for (const auto& c : cases) {
    engine::Application::platform(c.platform);
    Channel(c.channel);
    EXPECT_EQ(AdjustUtil::getEventToken(c.token), c.expected) << c.channel << " " << c.token;
  }
  // Pins the table sizes, so an entry lost or added by accident fails here even if the looked-up
  // token still works.
  EXPECT_EQ(AdjustTokens::zeltravon().size(), 21u);
  EXPECT_EQ(AdjustTokens::taptap().size(), 21u);
}

TEST_F(Analytics, AttributionEventsCarryRevenueAndPartnerDataButNoLogDoes) {
  // The pair is one row of the taptap table: the code passes in the key, and the events must carry
  // the value.
  const std::string incoming = AdjustTokens::taptap().begin()->first;
  const std::string token = AdjustTokens::taptap().begin()->second;
  Channel("taptap");
  AdjustUtil::Purchase(incoming, 6, "gem_pack");
  AdjustUtil::Common(incoming);
  AdjustUtil::UploadUser(incoming, "Anna Berg", "anna@example.org", "+49 170 555");
  Channel("googleplay");
  AdjustUtil::Common(incoming);  // translates to empty: never sent
  AdjustUtil::SetDeviceToken("push-1");
  // ElementsAre also fixes the number of events: four calls that carry a token were made, but only
  // three events may appear. The purchase of 6 arrives as revenue 6.0 in "CNY", the plain event
  // has no revenue and an empty currency, and the user's details travel only as partner data.
  EXPECT_THAT(sdk::Attribution::events(),
              ElementsAre(sdk::AttributionEvent{token, 6.0, "CNY", {}}, sdk::AttributionEvent{token, {}, "", {}},
                          sdk::AttributionEvent{token, {}, "", {{"name", "Anna Berg"}, {"email", "anna@example.org"},
                                                               {"phone", "+49 170 555"}}}));
  EXPECT_THAT(sdk::Attribution::deviceTokens(), ElementsAre("push-1"));
  // This upload goes in before the log scan so that its log lines are searched for personal data
  // too.
  AppsflyerUtil::UploadUser("Anna Berg", "anna@example.org", "+49 170 555");
  // The fragments are parts of the name, the mail address and the phone number, so a log line that
  // holds only a piece of one still fails.
  for (const auto& text : log().texts())
    for (const char* secret : {"Anna", "anna@", "170 555"}) EXPECT_THAT(text, Not(HasSubstr(secret)));
}

TEST_F(Analytics, SegmentationJoinsPairsAndKeepsEachPipeInsideItsPair) {
  struct Case {
    Segmentation seg;
    std::string keys, values;
  };
  // An empty list gives two empty texts, not a lone separator. In the last row the pipes inside
  // "a|b" and "x|y|z" become slashes, so each side still splits into two parts: "a/b|c" and
  // "1|x/y/z".
  const Case cases[] = {
      {{}, "", ""},
      {{{"step", "3"}}, "step", "3"},
      {{{"step", "3"}, {"url", "/full"}}, "step|url", "3|/full"},
      {{{"a|b", "1"}, {"c", "x|y|z"}}, "a/b|c", "1|x/y/z"},
  };
  for (const auto& c : cases) {
    CountlyWrapper::RecordSegEvent("ev", c.seg);
    UmengUtil::RecordSegEvent("ev", c.seg);
    // Both wrappers must send the same joined texts; only the Java class and method names differ.
    EXPECT_THAT(Events(), ElementsAre("CountlyUtil.ZV_Countly_RecordSegEvent(ev, " + c.keys + ", " + c.values + ")",
                                      "UmengUtil.RecordSegEvent(ev, " + c.keys + ", " + c.values + ")"));
    // Without this the next round would still see this round's two calls and its exact match would
    // fail.
    phone.analytics->log().Clear();
  }
}

TEST_F(Analytics, LuaEventsStopWhenDisabledButTheBootsStepReportsGoOn) {
  // The flag is static and outlives this test's objects; it is set back to true halfway through,
  // which also lets the second half check the enabled state.
  CountlyWrapper::isFullEnabled = false;
  CountlyWrapper::RecordSimpleEvent("tap");
  CountlyWrapper::RecordSumEvent("spent", 2.5);
  CountlyWrapper::RecordSegEvent("ev", {{"k", "v"}});
  CountlyWrapper::RecordSegSumEvent("ev", {{"k", "v"}}, 1);
  // Step events ignore the flag. They share the Java method of the segmented events, so only the
  // event name "loadstep" shows that the one logged call came from here.
  CountlyWrapper::RecordStepEvent("loadstep", {{"step", "4"}});
  EXPECT_THAT(Events(), ElementsAre("CountlyUtil.ZV_Countly_RecordSegEvent(loadstep, step, 4)"));
  CountlyWrapper::isFullEnabled = true;
  CountlyWrapper::RecordSumEvent("spent", 2.5);
  CountlyWrapper::RecordSegSumEvent("ev", {{"k", "v"}}, 0.99);
  UmengUtil::RecordPay(6, 60, 2);
  UmengUtil::RecordSimpleEvent("open");
  AppsflyerUtil::Purchase(6, "gem");
  AppsflyerUtil::Common("level");
  // The log was not cleared, so the step event from the disabled half is still first, followed by
  // the seven calls made since.
  EXPECT_THAT(Events(), ElementsAre("CountlyUtil.ZV_Countly_RecordSegEvent(loadstep, step, 4)",
                                    "CountlyUtil.ZV_Countly_RecordSumEvent(spent, 2.5)",
                                    "CountlyUtil.ZV_Countly_RecordSegSumEvent(ev, k, v, 0.99)",
                                    "UmengUtil.RecordPay(6, 60, 2)", "UmengUtil.RecordSimpleEvent(open)",
                                    "AppsflyerUtil.Appsflyer_Purchase(6, gem)", "AppsflyerUtil.Appsflyer_Common(level)"));
}

TEST_F(Analytics, JavaErrorsNeverStopTheBootButReachLua) {
  // From here on calls to the analytics Java side fail, which splits the wrappers in two: boot
  // calls log the error and go on, the others throw HostError to their caller.
  phone.analytics->failing(true);
  EXPECT_NO_THROW(CountlyWrapper::RecordStepEvent("httpfail", {{"url", "x"}}));
  EXPECT_TRUE(log().Contains("Countly event 'httpfail' failed"));
  // Adding the component runs its initialisation, so the Java failure happens inside AddComponent
  // and must end as a log line.
  EXPECT_NO_THROW(engine::GameObject::Create("Countly")->AddComponent<CountlyWrapper>());  // the boot creates it
  EXPECT_TRUE(log().Contains("CountlyWrapper.Init failed"));
  EXPECT_THROW(CountlyWrapper::RecordSimpleEvent("tap"), engine::HostError);
  EXPECT_THROW(UmengUtil::RecordSimpleEvent("tap"), engine::HostError);
}

TEST_F(Analytics, SingleInstancesStartOnceAndSurviveSceneLoads) {
  auto* first = engine::GameObject::Create("Countly")->AddComponent<CountlyWrapper>();
  auto* second = engine::GameObject::Create("Countly2")->AddComponent<CountlyWrapper>();
  engine::GameObject::Create("Appsflyer")->AddComponent<AppsflyerUtil>();
  // The checks wait one frame, after which the duplicate's object must be gone.
  runFrames(1);
  EXPECT_EQ(CountlyWrapper::Instance(), first);
  EXPECT_EQ(engine::GameObject::Find("Countly2"), nullptr);
  (void)second;
  // Three components were created, yet one Init call is expected: the duplicate must not start the
  // SDK again, and the Appsflyer component makes no Java call on creation. The argument is the
  // stored player id.
  EXPECT_THAT(Events(), ElementsAre("CountlyUtil.ZV_Countly_Init(" + PlayerUtil::uuid() + ")"));
  // No scene is loaded here; survival is judged by the object's scene id being 0.
  EXPECT_EQ(first->gameObject()->sceneId(), 0);
}

TEST_F(Analytics, OnIPhoneNothingReachesTheJavaSide) {
  // The platform is set before the calls because the wrappers read it at the time of each call.
  engine::Application::platform(engine::RuntimePlatform::IPhonePlayer);
  CountlyWrapper::Init();
  CountlyWrapper::RecordStepEvent("loadstep", {{"step", "1"}});
  UmengUtil::RecordPay(1, 1, 1);
  AppsflyerUtil::Common("x");
  EXPECT_TRUE(Events().empty());
}

TEST_F(Analytics, IdleServicesAnswerTheirFixedValues) {
  int failedCalls = 0, successCalls = 0;
  // Register and Reregister each report failure once, which gives 2. The third call passes a null
  // failed callback, which must be tolerated and adds nothing to either count.
  FacebookUtil::Register([&] { ++successCalls; }, [&] { ++failedCalls; });
  FacebookUtil::Reregister([&] { ++successCalls; }, [&] { ++failedCalls; });
  FacebookUtil::Register([&] { ++successCalls; }, nullptr);
  EXPECT_EQ(failedCalls, 2);
  EXPECT_EQ(successCalls, 0);
  EXPECT_FALSE(FacebookUtil::isLoggedIn);
  EXPECT_EQ(FacebookUtil::userID, "");
}

}  // namespace
