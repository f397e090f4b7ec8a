/*
 * Tests the player's stored identity, the channel SDK bridge and game service sign-in against a
 * fake phone. A test scripts how the fakes answer, calls the static entry points and then runs
 * frames, because answers to SDK and sign-in requests arrive in later frames. Results are read
 * from recorded events, the fakes' call logs, the preferences and the engine log. The bridge's
 * state is static and outlives a test, so the shared fixture resets it before and after each one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "engine/android/fake_phone.h"
#include "engine/application.h"
#include "engine/prefs.h"
#include "engine/secure_store.h"
#include "engine/testing/phone_test.h"
#include "engine/utf16.h"
#include "platform/identity/player_util.h"
#include "platform/identity/quick_util.h"
#include "platform/identity/tools.h"
#include "sdk/social_platform.h"

namespace {

using engine::android::FakeChannelSdk;
using engine::android::SdkAnswer;
using ::testing::ElementsAre;

class Identity : public engine::testing::PhoneTest {
 protected:
  // The channel SDK's state lives for the process: each test's phone has an SDK nobody started,
  // and actions a test set (holding its locals) must not answer in the next one.
  void SetUp() override {
    PhoneTest::SetUp();
    ForgetChannelSdk();
  }
  void TearDown() override {
    ForgetChannelSdk();
    PhoneTest::TearDown();
  }
  // Assigning null empties a std::function. The list is written by hand, so a new action in
  // QuickUtil must be added here or it carries over into the next test.
  static void ForgetChannelSdk() {
    QuickUtil::isInited = false;
    for (QuickUtil::Action* action :
         {&QuickUtil::initSuccessAction, &QuickUtil::loginSuccessAction, &QuickUtil::logoutSuccessAction,
          &QuickUtil::switchSuccessAction, &QuickUtil::paySuccessAction, &QuickUtil::payFailedAction,
          &QuickUtil::initFailedAction, &QuickUtil::loginFailedAction})
      *action = nullptr;
  }
  int LogCount(engine::LogLevel level, const std::string& needle) {
    int n = 0;
    for (const auto& e : log().entries()) n += e.level == level && e.text.find(needle) != std::string::npos;
    return n;
  }
  static std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
};

// Lengths nine and ten sit on either side of the limit: the first stored text is replaced by a new
// id, while the ten-character one is kept although it is not a UUID. Regenerating drops name,
// password and id together.
TEST_F(Identity, TheIdIsAVersionFourUuidKeptUntilRegenerated) {
  std::string id = PlayerUtil::uuid();
  EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"))) << id;
  EXPECT_EQ(PlayerUtil::uuid(), id);
  EXPECT_EQ(engine::PlayerPrefs::GetString("OpenUUID"), id);
  EXPECT_THAT(PlayerUtil::getAccountID(), ElementsAre(id, "uuid"));

  engine::PlayerPrefs::SetString("OpenUUID", "123456789");  // nine characters count as absent
  EXPECT_NE(PlayerUtil::uuid(), "123456789");
  engine::PlayerPrefs::SetString("OpenUUID", "1234567890");
  EXPECT_EQ(PlayerUtil::uuid(), "1234567890");

  PlayerUtil::setNameID("abc");
  PlayerUtil::setPwd("s3cret");
  EXPECT_THAT(PlayerUtil::getAccountID(), ElementsAre("abc", "name"));
  PlayerUtil::RegenerateUUID();
  EXPECT_EQ(PlayerUtil::getNameID(), "");
  EXPECT_EQ(PlayerUtil::getPwd(), "");
  EXPECT_NE(PlayerUtil::uuid(), "1234567890");
}

TEST_F(Identity, AccountNamesRoundTripWhateverTheShiftMakesOfThem) {
  // U+D7FA shifts into a lone surrogate and U+FFFC wraps past U+FFFF: neither is UTF-8 text.
  for (std::string name : {"abc", "Ünïcødé", "名前", "😀 emoji 𝄞", "\xED\x9F\xBA", "\xEF\xBF\xBC", ""}) {
    // U+D7FA plus the offset 7 gives U+D801, a high surrogate with no partner, which UTF-8 cannot
    // hold; the name must still come back unchanged.
    PlayerUtil::setNameID(name);
    engine::PlayerPrefs::Close();  // read back from the file
    EXPECT_EQ(PlayerUtil::getNameID(), name);
  }
  EXPECT_THROW(PlayerUtil::setNameID("bad \xff"), engine::HostError);
  // Encode and decode are inverses on every unit, including the ones that wrap.
  std::u16string all;
  // The counter is 32 bits wide because a 16-bit one would wrap from 0xFFFF to 0 and never end the
  // loop. Wrapping starts at 0xFFF9: adding 7 gives 0, and subtracting 7 from 0 gives 0xFFF9
  // again.
  for (char32_t u = 0; u <= 0xFFFF; ++u) all.push_back(static_cast<char16_t>(u));
  EXPECT_EQ(Tools::DecodeString(Tools::EncodeString(all)), all);
}

TEST_F(Identity, ANameAnEarlierVersionStoredAsShiftedTextIsStillRead) {
  // Each letter moves up by 7, so "legacy" becomes "slnhj" followed by U+0080. None of these units
  // is a surrogate, so the conversion has a value to dereference. Writing the key directly
  // bypasses setNameID.
  auto shifted = engine::Utf16ToUtf8(Tools::EncodeString(u"legacy"));
  engine::PlayerPrefs::SetString("AcountNameID", *shifted);
  EXPECT_EQ(PlayerUtil::getNameID(), "legacy");
}

TEST_F(Identity, ThePasswordLivesInTheSecureStoreOnly) {
  PlayerUtil::setPwd("hunter2-pass");
  EXPECT_EQ(PlayerUtil::getPwd(), "hunter2-pass");
  engine::PlayerPrefs::Save();
  EXPECT_THAT(FileText(engine::PlayerPrefs::path()), ::testing::Not(::testing::HasSubstr("hunter2-pass")));
  EXPECT_THAT(FileText(engine::SecureStore::valuesPath()), ::testing::Not(::testing::HasSubstr("hunter2-pass")));
  for (const auto& entry : log().entries()) EXPECT_THAT(entry.text, ::testing::Not(::testing::HasSubstr("hunter2")));
}

TEST_F(Identity, APasswordAnEarlierVersionLeftInThePreferencesMovesOnce) {
  engine::PlayerPrefs::SetString("AcountPwd", *engine::Utf16ToUtf8(Tools::EncodeString(u"old-pass")));
  // This read performs the move, so the checks below depend on it coming first: the old key goes
  // and the unshifted text appears in the secure store.
  EXPECT_EQ(PlayerUtil::getPwd(), "old-pass");
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("AcountPwd"));
  EXPECT_EQ(engine::SecureStore::Get("AcountPwd"), "old-pass");
  engine::PlayerPrefs::Save();
  EXPECT_THAT(FileText(engine::PlayerPrefs::path()), ::testing::Not(::testing::HasSubstr("AcountPwd")));
}

class ChannelSdk : public Identity {
 protected:
  void SetUp() override {
    // The base set-up empties every action, so the recorders must be installed after it.
    Identity::SetUp();
    SetActions();
  }
  // Starts a fresh event list and renews the one-shot actions that earlier answers may have used
  // up. Logout and payment actions are left to the tests that need them.
  void SetActions() {
    events.clear();
    QuickUtil::initSuccessAction = [this](const std::string&) {
      events.push_back("init");
      QuickUtil::Login();  // what the boot's init action does
    };
    QuickUtil::initFailedAction = [this](const std::string& m) { events.push_back("init failed: " + m); };
    QuickUtil::loginSuccessAction = [this](const std::string& m) { events.push_back("login " + m); };
    QuickUtil::loginFailedAction = [this](const std::string& m) { events.push_back("login failed: " + m); };
    QuickUtil::switchSuccessAction = [this](const std::string& m) { events.push_back("switch " + m); };
  }
  std::vector<std::string> events;
};

TEST_F(ChannelSdk, ARepeatedInitAfterTheSdkIsUpLogsInExactlyOnce) {
  QuickUtil::Init(1);
  runFrames(2);
  std::string login = "login " + FakeChannelSdk::LoginMessage({"10001", "player10001"});
  EXPECT_THAT(events, ElementsAre("init", login));
  EXPECT_TRUE(QuickUtil::isInited);
  // The boot restarts: it sets its one-shot action again and calls Init again.
  QuickUtil::initSuccessAction = [this](const std::string&) {
    events.push_back("init again");
    QuickUtil::Login();
  };
  QuickUtil::Init(1);
  QuickUtil::Init(1);  // with the action already used: nothing
  runFrames(2);
  EXPECT_THAT(events, ElementsAre("init", login, "init again", login));
  // Three Init calls reach the SDK as a single start, and each of the two init actions that ran
  // adds one login.
  EXPECT_THAT(phone.channelSdk->log().calls(), ElementsAre("StartInit(1)", "Login()", "Login()"));
  // The mark stays 1 after two logins of the same player, so it is a flag and not a count.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("CHANNEL_UID_10001"), 1);
}

TEST_F(ChannelSdk, EachScriptedAnswerReachesTheBootAsItsOwnAction) {
  struct Case {
    FakeChannelSdk::Step step;
    SdkAnswer answer;
    std::vector<std::string> expected;
  };
  std::string a = FakeChannelSdk::LoginMessage({"10001", "player10001"});
  std::string b = FakeChannelSdk::LoginMessage({"20002", "player20002"});
  // The login action is not cleared after use, so a doubled login answer is reported twice, unlike
  // the doubled init answer. A switch first logs in 10001 and then reports 20002 through its own
  // action.
  const Case cases[] = {
      {FakeChannelSdk::Step::Init, SdkAnswer::Never, {}},
      {FakeChannelSdk::Step::Init, SdkAnswer::Fail, {"init failed: channel SDK initialisation failed: no network"}},
      {FakeChannelSdk::Step::Init, SdkAnswer::Twice, {"init", "login " + a}},  // the second finds no action
      {FakeChannelSdk::Step::Login, SdkAnswer::Fail,
       {"init", "login failed: channel login failed: the player closed the login screen"}},
      {FakeChannelSdk::Step::Login, SdkAnswer::Twice, {"init", "login " + a, "login " + a}},
      {FakeChannelSdk::Step::Login, SdkAnswer::Switch, {"init", "login " + a, "switch " + b}},
  };
  for (const auto& c : cases) {
    phone.channelSdk->answerAll(SdkAnswer::Ok);  // the SDK starts over, not initialised
    // Without this reset Init would take the already-started path and never send the case's start
    // request. The case's own answer is set after answerAll so that Ok does not overwrite it.
    QuickUtil::isInited = false;
    SetActions();
    phone.channelSdk->answer(c.step, c.answer);
    QuickUtil::Init(2);
    runFrames(3);
    EXPECT_EQ(events, c.expected) << static_cast<int>(c.step) << "/" << static_cast<int>(c.answer);
  }
}

TEST_F(ChannelSdk, OperationsCallTheSdkAndTheirAnswersFollowTheOneShotRules) {
  std::vector<std::string> pay;
  QuickUtil::paySuccessAction = [&](const std::string& m) { pay.push_back("ok " + m); };
  QuickUtil::payFailedAction = [&](const std::string& m) { pay.push_back("failed " + m); };
  int logouts = 0;
  QuickUtil::logoutSuccessAction = [&](const std::string&) { ++logouts; };
  // Init is not called in this test, so the receiver of the SDK's messages is made here.
  QuickUtil::EnsureInstance();
  QuickUtil::Pay(R"({"sku":"gem"})");
  // Changing the answer between the payments affects only the second, although no frame has run
  // yet: the fake settles each answer when the call is made.
  phone.channelSdk->answer(FakeChannelSdk::Step::Pay, SdkAnswer::Fail);
  QuickUtil::Pay(R"({"sku":"gold"})");
  phone.channelSdk->answer(FakeChannelSdk::Step::Logout, SdkAnswer::Twice);
  QuickUtil::Logout();
  QuickUtil::Exit();
  QuickUtil::Consume("order-1");
  QuickUtil::Query();
  QuickUtil::SetRoleInfo(R"({"role":"mage"})");
  runFrames(2);
  EXPECT_THAT(pay, ElementsAre(R"(ok {"sku":"gem"})", "failed payment cancelled by the player"));
  EXPECT_EQ(logouts, 1);  // one-shot: the second answer finds it cleared
  EXPECT_THAT(phone.channelSdk->log().calls(),
              ElementsAre(R"(Pay({"sku":"gem"}))", R"(Pay({"sku":"gold"}))", "Logout()", "Exit()", "Consume(order-1)",
                          "Query()", R"(SetRoleInfo({"role":"mage"}))"));
  QuickUtil::INSTANCE()->SaveCurrentUID("77");
  QuickUtil::INSTANCE()->SaveCurrentUID("77");
  EXPECT_EQ(engine::PlayerPrefs::GetInt("CHANNEL_UID_77"), 1);
}

TEST_F(ChannelSdk, AMissingJavaClassIsLoggedAndStillFailsTheCall) {
  phone = {};
  // The new runtime has no app classes registered, so finding QuickUtil's Java class fails; the
  // call must both throw and leave exactly one error entry.
  engine::android::JavaRuntime::Install(std::make_shared<engine::android::InProcessRuntime>());
  EXPECT_THROW(QuickUtil::Init(1), engine::HostError);
  EXPECT_EQ(LogCount(engine::LogLevel::Error, "java class error!"), 1);
}

// Records which of the two callbacks ran. Register does not clear the list, so a test that
// registers repeatedly either clears it or expects the whole sequence.
class GameService : public Identity {
 protected:
  std::vector<std::string> events;
  void Register() {
    PlayerUtil::RegisterLocalGameService([this] { events.push_back("ok"); }, [this] { events.push_back("failed"); });
  }
};

TEST_F(GameService, AndroidSignInAnswersByMessage) {
  using Answer = engine::android::FakeGameService::SignInAnswer;
  struct Case {
    Answer answer;
    const char* expected;
  };
  for (auto c : {Case{Answer::SignInFailed, "failed"}, Case{Answer::SignInError, "failed"}, Case{Answer::Connected, "ok"}}) {
    events.clear();
    // A player left signed in would get success at once and the scripted answer would never be
    // used. Connected comes last in the list because the checks after the loop need the player
    // signed in.
    phone.gameService->signedIn(false);
    phone.gameService->signInAnswer(c.answer);
    Register();
    runFrames(1);
    EXPECT_THAT(events, ElementsAre(c.expected));
  }
  EXPECT_TRUE(PlayerUtil::localGameServiceAuthencated());
  EXPECT_EQ(PlayerUtil::localGameServiceID(), "g-4711");
  EXPECT_EQ(PlayerUtil::localGameServiceUserName(), "Orbel Player");
  events.clear();
  Register();  // already signed in: success at once, no sign-in
  EXPECT_THAT(events, ElementsAre("ok"));
  auto calls = phone.gameService->log().calls();
  // One sign-in for each of the three loop cases; the fourth Register adds none.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "SignIn()"), 3);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front(), "Init()");  // the receiver's own start, then the call's
}

TEST_F(GameService, OnIPhoneTheSocialPlatformSignsIn) {
  engine::Application::platform(engine::RuntimePlatform::IPhonePlayer);
  sdk::SocialPlatform::outcome(sdk::SocialPlatform::Outcome::Fail);
  Register();
  runFrames(1);
  EXPECT_EQ(LogCount(engine::LogLevel::Log, "IOS Game Center Failed to Authenticate"), 1);
  sdk::SocialPlatform::outcome(sdk::SocialPlatform::Outcome::SignIn);
  // The earlier failure does not block a second attempt; events is not cleared in between, so it
  // ends with both results in order.
  Register();
  EXPECT_FALSE(PlayerUtil::localGameServiceAuthencated());  // the answer comes in a later frame
  runFrames(1);
  EXPECT_THAT(events, ElementsAre("failed", "ok"));
  EXPECT_EQ(LogCount(engine::LogLevel::Log, "IOS Game Center Authenticated"), 1);
  EXPECT_TRUE(PlayerUtil::localGameServiceAuthencated());
  EXPECT_EQ(PlayerUtil::localGameServiceID(), "G:1204558");
  EXPECT_TRUE(phone.gameService->log().calls().empty());  // nothing went to the Android side
}

}  // namespace
