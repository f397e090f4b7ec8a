// The phone's services as the scripts use them: every facade of the platform folders reached
// from Lua, driving the fake phone and getting its answers back in Lua callbacks.
#include <filesystem>

#include "engine/android/fake_phone.h"
#include "engine/application.h"
#include "engine/prefs.h"
#include "lua_host/tests/lua_host_fixture.h"
#include "platform/purchases/stored_receipts.h"

namespace {

using luahost::testing::LuaHostTest;

// Runs scripts against a fake phone: Lua calls go out through the facades, the C++ side plays the
// phone's part, and the answers are collected in the Lua table got.
class PlatformFromLua : public LuaHostTest {
 protected:
  // The fake phone is installed before the Lua state exists, so script calls find it from the
  // start. The table got must exist before any callback writes to it.
  void SetUp() override {
    LuaHostTest::SetUp();
    phone = engine::android::FakePhone::Install();
    PackPlugins();
    SetUpState();
    Run("got = {}");
  }
  void TearDown() override {
    // The preferences are closed before the base fixture takes the world down.
    engine::PlayerPrefs::Close();
    LuaHostTest::TearDown();
  }
  engine::android::FakePhone phone;
};

// Only checks that each name is a table in Lua; what the facades do is left to the next test.
TEST_F(PlatformFromLua, EveryFacadeIsExported) {
  for (const char* path : {"IAPManager", "PlayerUtil", "QuickUtil", "AdjustUtil", "AppsflyerUtil", "CountlyWrapper",
                           "FacebookUtil", "FirebaseUtil", "ToutiaoUtil", "UmengUtil", "WechatUtil", "MailUtil",
                           "RemoteNotification", "AchievementUtil", "CommonUIUtil", "ScreenshotUtil", "MoviePlayer"})
    EXPECT_TRUE(Eval<bool>(std::string("type(") + path + ") == 'table'")) << path;
}

// One script starts every request, and its callbacks fill got at different times. The C++ side
// then refreshes the push token and presses the dialog button, waits for the late answers, and
// compares both got and the calls the phone recorded.
TEST_F(PlatformFromLua, ScriptsDriveThePhoneAndGetItsAnswers) {
  Run(R"(
    PlayerUtil.setNameID('名前😀')
    got.name = PlayerUtil.getNameID()
    got.account = table.concat(PlayerUtil.getAccountID(), ',')
    got.uuidLength = #PlayerUtil.uuid

    QuickUtil.initSuccessAction = function(m) QuickUtil.Login() end
    QuickUtil.loginSuccessAction = function(m) got.login = m end
    QuickUtil.Init(1)

    IAPManager.Init()
    IAPManager.type = 2
    IAPManager.consumeSucceedAction = function(r) got.receipt = r IAPManager.Remove_Previous(r) end
    IAPManager.Purchase('gem')

    CountlyWrapper.RecordSegEvent('ev', {step = 3})
    UmengUtil.RecordSegEvent('ev', {a = 'b|c'})
    AppsflyerUtil.Common('lvl')
    AdjustUtil.Common('unknown-token')
    FacebookUtil.Register(nil, function() got.facebook = 'failed' end)
    FirebaseUtil.Record_LevelUp(3)
    ToutiaoUtil.Common('x')

    WechatUtil.ShareImg('/tmp/p.png', function(m) got.share = m end, nil)
    RemoteNotification.Register()
    RemoteNotification.SetGetTokenAction(function(t) got.token = t end)
    CommonUIUtil.ShowCommonDialog('Title', 'Text', 'OK', 'No', function() got.dialog = 'ok' end, nil)
    MailUtil.Send('help@example.org', 'Hi')
    MoviePlayer.Play('intro.mp4')
    got.achievements = AchievementUtil.IsAvailable()
    ScreenshotUtil.Capture('luashot', function(p) got.shot = p end)
    got.badName = select(2, pcall(ScreenshotUtil.Capture, '../x', nil))
  )");
  // Sent after the script has registered and set its token action, so there is a callback to
  // receive it.
  phone.pushToken->Refresh("tok-9");
  // The dialog reaches the phone only after some frames, and OK can be pressed only once it is
  // shown.
  ASSERT_TRUE(WaitFor([&] { return phone.dialog->log().calls().size() == 1; }));
  phone.dialog->PressOk();
  // These answers arrive in no fixed order, so the wait is for all six together.
  ASSERT_TRUE(WaitFor([&] {
    return Eval<bool>("got.login ~= nil and got.receipt ~= nil and got.share ~= nil and got.token ~= nil and "
                      "got.dialog ~= nil and got.shot ~= nil");
  }));
  EXPECT_EQ(Eval<std::string>("got.name"), "名前😀");
  EXPECT_EQ(Eval<std::string>("got.account"), "名前😀,name");
  // A UUID in text form has 32 hex digits and 4 hyphens.
  EXPECT_EQ(Eval<int>("got.uuidLength"), 36);
  EXPECT_EQ(Eval<std::string>("got.login"), engine::android::FakeChannelSdk::LoginMessage({"10001", "player10001"}));
  EXPECT_EQ(Eval<std::string>("got.receipt"), "receipt:gem:1/ABCDEFG/2");
  // The purchase callback passed its receipt to Remove_Previous, so nothing is left in the store.
  EXPECT_TRUE(StoredReceipts::All().empty());  // settled from Lua
  EXPECT_EQ(Eval<std::string>("got.facebook"), "failed");
  EXPECT_EQ(Eval<std::string>("got.share"), "shared");
  EXPECT_EQ(Eval<std::string>("got.token"), "tok-9");
  EXPECT_EQ(Eval<std::string>("got.dialog"), "ok");
  EXPECT_FALSE(Eval<bool>("got.achievements"));
  // The script gives a bare name; the folder and the .png suffix are added on the native side.
  EXPECT_EQ(Eval<std::string>("got.shot"), engine::Application::persistentDataPath() + "/luashot.png");
  EXPECT_TRUE(std::filesystem::exists(Eval<std::string>("got.shot")));
  // A name with a path in it is refused with a Lua error, which pcall turned into this text.
  EXPECT_THAT(Eval<std::string>("got.badName"), ::testing::HasSubstr("one plain file name"));
  // The list is exact and ordered, so the Adjust, Firebase and Toutiao calls of the script must
  // leave no entry here. The '|' in the Umeng value arrives as '/'.
  EXPECT_THAT(phone.analytics->log().calls(),
              ::testing::ElementsAre("CountlyUtil.ZV_Countly_RecordSegEvent(ev, step, 3)",
                                     "UmengUtil.RecordSegEvent(ev, a, b/c)", "AppsflyerUtil.Appsflyer_Common(lvl)"));
  EXPECT_THAT(phone.mail->log().calls(), ::testing::ElementsAre("sendMail(help@example.org, Hi)"));
}

}  // namespace
