/*
 * Checks GameSettings, AndroidSystem and the login data in QuickData against a fake phone whose
 * Java side runs in the test process. The fixture installs that phone before a test starts and
 * keeps its runtime, system utility and activity, so a test can act through the static settings
 * calls and then read what the fakes recorded. AndroidSystem's state and events are static and
 * outlive a test, so handlers that capture locals by reference are unsubscribed before those
 * locals go away. Where work is posted to the UI thread, the test waits for that thread before it
 * looks at the outcome.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/android/fake_activity.h"
#include "engine/android/fake_phone.h"
#include "engine/testing/phone_facts.h"
#include "engine/android/fake_system_util.h"
#include "engine/application.h"
#include "engine/device.h"
#include "engine/error.h"
#include "engine/prefs.h"
#include "engine/testing/world_test.h"
#include "platform/settings/android_system.h"
#include "platform/settings/game_settings.h"
#include "platform/settings/quick_data.h"
#include "platform/settings/tests/kept_settings.h"

namespace {

using engine::android::FakeActivity;
using engine::android::FakeSystemUtil;
using engine::android::InProcessRuntime;
using engine::android::JavaObject;
using engine::android::JavaRuntime;

class Settings : public engine::testing::WorldTest {
 protected:
  // The base fixture comes up first, then the phone. Expected texts such as "taptap" rest on the
  // facts passed to Install: a phone installed without them reports the channel "orbhost" instead.
  void SetUp() override {
    WorldTest::SetUp();
    auto phone = engine::android::FakePhone::Install(engine::testing::TestPhoneFacts());
    runtime = phone.runtime;
    systemUtil = phone.systemUtil;
    activity = phone.activity;
  }
  // Runs in the reverse order of set-up: the preferences are closed while the base fixture is
  // still up.
  void TearDown() override {
    engine::PlayerPrefs::Close();
    WorldTest::TearDown();
  }

  std::shared_ptr<InProcessRuntime> runtime;
  std::shared_ptr<FakeSystemUtil> systemUtil;
  std::shared_ptr<FakeActivity> activity;
  KeptSettings keptSettings;
};

// Compares the complete JSON text, so key order, spacing and value types are all fixed. Numbers
// travel as strings (8192 becomes "8192"), and the language is "2" although nothing sets it,
// because that is the value of a fresh install.
TEST_F(Settings, VersionInfoDataIsTheDeviceDescriptionInItsFixedOrder) {
  engine::Application::version("1.4.2");
  engine::SystemInfo::deviceModel("Pixel 7");
  engine::SystemInfo::deviceName("Anna's phone");
  engine::SystemInfo::operatingSystem("Android OS 14 / API-34");
  engine::SystemInfo::systemMemorySize(8192);
  // The login data is JSON itself but is embedded as a string, so its quotes come out escaped
  // under "accountId".
  QuickData::loginUserInfo = R"({"uid":"u-1"})";
  EXPECT_EQ(GameSettings::versionInfoData(),
            R"({"packageName":"com.zeltravon.orbelline.quick","version":"1.4.2","language":"2","country":"DE",)"
            R"("device":"Pixel 7","deviceName":"Anna's phone","resolutions":"1280*720","carrier":"Telekom",)"
            R"("platform":"Android","os":"Android OS 14 / API-34","memory":"8192","channel":"taptap",)"
            R"("accountId":"{\"uid\":\"u-1\"}","accountType":"quick"})");
  // Bytes that are not UTF-8 do not fail the description.
  engine::SystemInfo::deviceName("bad \xff name");
  // The byte FF can't occur in UTF-8. It is replaced by U+FFFD, whose encoding is EF BF BD, and
  // the text on both sides of it survives.
  EXPECT_THAT(GameSettings::versionInfoData(), ::testing::HasSubstr("\"deviceName\":\"bad \xEF\xBF\xBD name\""));
}

TEST_F(Settings, LanguageOnAFreshInstallIsTwoAndIsStored) {
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("Language"));
  EXPECT_EQ(GameSettings::language(), "2");
  // Reading the language has a side effect: the default is written to the preferences, where the
  // key was absent a moment ago.
  EXPECT_EQ(engine::PlayerPrefs::GetString("Language"), "2");
  engine::PlayerPrefs::SetString("Language", "5");
  // The stored value is read again on this call, so a change made directly in the preferences is
  // seen despite the earlier "2".
  EXPECT_EQ(GameSettings::language(), "5");
}

TEST_F(Settings, ScreenAndPlatformFactsComeFromTheEngine) {
  EXPECT_EQ(GameSettings::resolution(), "1280*720");
  engine::Screen::width(2400);
  engine::Screen::height(1080);
  // The text follows the screen's present size as width*height and isn't kept from the first call,
  // which gave 1280*720.
  EXPECT_EQ(GameSettings::resolution(), "2400*1080");
  struct Case {
    engine::RuntimePlatform platform;
    const char* text;
  };
  // The names are the game's own spelling, not the engine's: IPhonePlayer becomes "IOS", and a
  // Linux player is reported as "Standalone".
  for (const Case& c : {Case{engine::RuntimePlatform::Android, "Android"},
                        Case{engine::RuntimePlatform::IPhonePlayer, "IOS"},
                        Case{engine::RuntimePlatform::LinuxPlayer, "Standalone"}}) {
    engine::Application::platform(c.platform);
    EXPECT_EQ(GameSettings::platform(), c.text);
  }
  engine::SystemInfo::systemLanguage(engine::SystemLanguage::ChineseTraditional);
  EXPECT_EQ(GameSettings::systemLanguage(), "ChineseTraditional");
  EXPECT_EQ(GameSettings::deviceIP(), "");
}

TEST_F(Settings, JavaFactsComeFromSystemUtilWithTheCurrentActivity) {
  EXPECT_EQ(GameSettings::Channel(), "taptap");
  EXPECT_EQ(GameSettings::country(), "DE");
  EXPECT_EQ(GameSettings::carrierName(), "Telekom");
  EXPECT_EQ(GameSettings::getIDFA(), "a1b2c3d4e5f60718");
  EXPECT_EQ(GameSettings::getApplicationMetaData("CHANNEL"), "zeltravon_cn");
  EXPECT_TRUE(GameSettings::isAppInstalled("com.zeltravon.testdevice"));
  EXPECT_FALSE(GameSettings::isAppInstalled("com.zeltravon.absent"));
  GameSettings::SetWakeLock(true);
  // Comparing the whole list checks both the value and the count: a second call or a false would
  // fail here.
  EXPECT_EQ(systemUtil->wakeLockCalls(), std::vector<bool>{true});
}

TEST_F(Settings, ControlsReachTheEngine) {
  GameSettings::targetFrameRate(60);
  EXPECT_EQ(engine::Application::targetFrameRate(), 60);
  GameSettings::OpenURL("https://example.org/update");
  EXPECT_EQ(engine::Application::openedURLs(), std::vector<std::string>{"https://example.org/update"});
  // Quitting is a request that the engine records. The process goes on, so the scene check below
  // still runs.
  GameSettings::QuitGame();
  EXPECT_TRUE(engine::Application::quitRequested());
  EXPECT_THROW(GameSettings::LoadScene("NoSuchScene"), engine::HostError);
}

// A plain TEST, so the fixture's phone isn't installed. The runtime put in place here has no Java
// classes registered, and the error has to carry the full class name so that a failed lookup can
// be traced.
TEST(SettingsWithoutJava, AMissingJavaClassFailsNamingIt) {
  JavaRuntime::Install(std::make_shared<InProcessRuntime>());
  try {
    GameSettings::Channel();
    // Reached when the call returns normally; without it, a missing error would let the test pass.
    FAIL() << "no error";
  } catch (const engine::HostError& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr("com.zeltravon.orbelline.SystemUtil"));
  }
}

TEST_F(Settings, AndroidSystemSetsItsListenersOnceOnFirstUse) {
  // Installing the phone sets no listener by itself. The first use of AndroidSystem does, and the
  // later calls must leave both counts at 1.
  EXPECT_EQ(activity->activityResultListenerSets(), 0);
  EXPECT_EQ(AndroidSystem::mainActivity(), activity->activity());
  AndroidSystem::mainActivity();
  GameSettings::Channel();
  EXPECT_EQ(activity->activityResultListenerSets(), 1);
  EXPECT_EQ(activity->newIntentListenerSets(), 1);
}

// A failed lookup must not be remembered: after Attach the same call succeeds, and the count of 1
// covers both attempts.
TEST_F(Settings, WithNoActivityYetAndroidSystemFailsAndTriesAgainLater) {
  activity->Detach();
  try {
    AndroidSystem::mainActivity();
    FAIL() << "no error";
  } catch (const engine::HostError& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr("com.zeltravon.orbelline.OBActivity.currentActivity is null"));
  }
  activity->Attach();
  EXPECT_EQ(AndroidSystem::mainActivity(), activity->activity());
  EXPECT_EQ(activity->activityResultListenerSets(), 1);
}

// What AndroidSystem and GameSettings hold belongs to one installed phone. When another replaces
// it, the activity, the listeners, the channel and the UI thread must all come from the new one.
TEST_F(Settings, APhoneInstalledLaterIsTheOneCalledAndGetsItsOwnListeners) {
  AndroidSystem::mainActivity();
  GameSettings::Channel();
  auto later = engine::android::FakePhone::Install();  // the app's Java side starts over
  EXPECT_EQ(AndroidSystem::mainActivity(), later.activity->activity());
  EXPECT_EQ(later.activity->activityResultListenerSets(), 1);
  EXPECT_EQ(GameSettings::Channel(), "orbhost");  // the new phone's SystemUtil answers
  std::atomic<bool> onLaterUiThread{false};
  AndroidSystem::RunOnUiThread([&] { onLaterUiThread = later.runtime->uiThread().IsCurrent(); });
  // Waits until the action posted above has run. It writes to a local by reference, so the check
  // must not come earlier.
  later.runtime->uiThread().RunAndWait([] {});
  EXPECT_TRUE(onLaterUiThread);
  EXPECT_EQ(activity->activityResultListenerSets(), 1);  // the first phone was not called again
  // A phone without the activity class fails naming it, as the first lookup would have.
  JavaRuntime::Install(std::make_shared<InProcessRuntime>());
  EXPECT_THROW(AndroidSystem::mainClazz(), engine::HostError);
}

TEST_F(Settings, AResultReportedBeforeAnyoneSubscribesIsDropped) {
  AndroidSystem::mainActivity();
  activity->ReportActivityResult(1, -1, JavaObject());  // nobody listens yet

  std::vector<std::string> heard;
  std::atomic<bool> onUiThread{false};
  // Builds one text per result, for example "9001/0/" plus the intent's class name. A null intent
  // is tested first and written as "null", so className isn't called on it.
  auto token = AndroidSystem::onActivityResult.Subscribe([&](int request, int result, JavaObject intent) {
    onUiThread = runtime->uiThread().IsCurrent();
    heard.push_back(std::to_string(request) + "/" + std::to_string(result) + "/" + (intent ? intent.className() : "null"));
  });
  // The activity object serves as the intent because it is a non-null Java object with a known
  // class name.
  activity->ReportActivityResult(9001, 0, activity->activity());
  AndroidSystem::onActivityResult.Unsubscribe(token);
  activity->ReportActivityResult(2, 2, JavaObject());

  // The single entry shows two things: result 1 was not replayed to the late subscriber, and
  // result 2, sent after Unsubscribe, was not heard.
  EXPECT_EQ(heard, std::vector<std::string>{"9001/0/com.zeltravon.orbelline.OBActivity"});
  EXPECT_TRUE(onUiThread);  // raised where the Java side called, not moved to the main thread

  JavaObject gotIntent;
  auto intentToken = AndroidSystem::onNewIntent.Subscribe([&](JavaObject intent) { gotIntent = intent; });
  activity->ReportNewIntent(activity->activity());
  AndroidSystem::onNewIntent.Unsubscribe(intentToken);  // the event outlives this test's locals
  EXPECT_EQ(gotIntent, activity->activity());
}

TEST_F(Settings, RunOnUiThreadRunsTheActionOnTheOtherThread) {
  // Atomic because the UI thread writes these flags while the test's thread reads them.
  std::atomic<bool> ran{false};
  std::atomic<bool> elsewhere{false};
  auto mainId = std::this_thread::get_id();
  AndroidSystem::RunOnUiThread([&] {
    // Two conditions are needed: being off the main thread alone would also hold for some other
    // worker thread.
    elsewhere = std::this_thread::get_id() != mainId && runtime->uiThread().IsCurrent();
    ran = true;
  });
  runtime->uiThread().RunAndWait([] {});  // the UI thread has run everything posted before
  EXPECT_TRUE(ran);
  EXPECT_TRUE(elsewhere);
}

// Four threads make 200 subscribe and unsubscribe pairs each, 800 in total, while a fifth thread
// keeps raising results. How many handlers hear a result depends on timing, so the count isn't
// checked for this phase.
TEST_F(Settings, SubscribingFromManyThreadsWhileResultsArriveIsSafe) {
  AndroidSystem::mainActivity();
  std::atomic<int> calls{0};
  std::atomic<bool> stop{false};
  std::thread reporter([&] {
    while (!stop) activity->ReportActivityResult(1, 1, JavaObject());
  });
  std::vector<std::thread> subscribers;
  for (int t = 0; t < 4; ++t)
    subscribers.emplace_back([&] {
      for (int i = 0; i < 200; ++i) {
        auto token = AndroidSystem::onActivityResult.Subscribe([&](int, int, JavaObject) { ++calls; });
        AndroidSystem::onActivityResult.Unsubscribe(token);
      }
    });
  for (auto& s : subscribers) s.join();
  auto kept = AndroidSystem::onActivityResult.Subscribe([&](int, int, JavaObject) { ++calls; });
  // The reporter is still running and may raise the count at any moment. The report below comes
  // after this reading, with the kept handler subscribed, so the count must grow by at least one;
  // an exact number can't be expected.
  int before = calls;
  activity->ReportActivityResult(1, 1, JavaObject());
  // Must come before the join, since the reporter loops until it sees this flag.
  stop = true;
  reporter.join();
  EXPECT_GT(calls.load(), before);
  AndroidSystem::onActivityResult.Unsubscribe(kept);
}

}  // namespace
