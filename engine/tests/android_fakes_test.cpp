/*
 * Tests the fake Java side of the phone by calling it through JavaClass and JavaObject, then
 * checking what the fakes answered or recorded. One fixture installs the phone with the shared
 * test facts; the other builds on PhoneTest, whose teardown also delivers what a test left queued.
 * Several tests cross between the test's thread and the fake UI thread, so they wait for the UI
 * thread before reading results.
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
#include "engine/testing/phone_test.h"
#include "engine/android/fake_system_util.h"
#include "engine/android/java_class.h"
#include "engine/android/java_proxy.h"
#include "engine/error.h"

namespace {

using engine::HostError;
using engine::android::FakeActivity;
using engine::android::FakeSystemUtil;
using engine::android::InProcessRuntime;
using engine::android::JavaClass;
using engine::android::JavaObject;
using engine::android::JavaProxy;
using engine::android::JavaRunnable;
using engine::android::JavaRuntime;

// Installs a fresh fake phone for each test and keeps its runtime, system utility and activity for
// direct inspection. The runtime is process-wide, so TearDown installs null to keep this phone
// from reaching the next test.
class AndroidFakes : public ::testing::Test {
 protected:
  void SetUp() override {
    auto phone = engine::android::FakePhone::Install(engine::testing::TestPhoneFacts());
    runtime = phone.runtime;
    systemUtil = phone.systemUtil;
    activity = phone.activity;
  }
  void TearDown() override { JavaRuntime::Install(nullptr); }

  std::shared_ptr<InProcessRuntime> runtime;
  std::shared_ptr<FakeSystemUtil> systemUtil;
  std::shared_ptr<FakeActivity> activity;
  // Set while the fixture is constructed, on the thread that runs the test body.
  std::thread::id mainId = std::this_thread::get_id();
};

// The expected texts come from TestPhoneFacts, which differ from the fakes' defaults, so a fake
// that ignored its configuration would fail here.
TEST_F(AndroidFakes, SystemUtilAnswersWithItsConfiguredFacts) {
  JavaClass util(FakeSystemUtil::kClassName);
  JavaObject current = JavaClass(FakeActivity::kClassName).GetStatic<JavaObject>("currentActivity");
  ASSERT_EQ(current, activity->activity());
  EXPECT_EQ(util.CallStatic<std::string>("getChannel", current), "taptap");
  EXPECT_EQ(util.CallStatic<std::string>("getCountry"), "DE");
  EXPECT_EQ(util.CallStatic<std::string>("getCarrierName", current), "Telekom");
  EXPECT_EQ(util.CallStatic<std::string>("getAndroidID", current), "a1b2c3d4e5f60718");
  EXPECT_EQ(util.CallStatic<std::string>("getApplicationMetaData", current, "CHANNEL"), "zeltravon_cn");
  // A metadata name that is not configured reads as an empty string, not as a failure.
  EXPECT_EQ(util.CallStatic<std::string>("getApplicationMetaData", current, "ABSENT"), "");
  EXPECT_TRUE(util.CallStatic<bool>("isPackageInstalled", current, "com.zeltravon.testdevice"));
  EXPECT_FALSE(util.CallStatic<bool>("isPackageInstalled", current, "com.other"));
  util.CallStatic("setWakeLock", current, true);
  util.CallStatic("setWakeLock", current, false);
  EXPECT_EQ(systemUtil->wakeLockCalls(), (std::vector<bool>{true, false}));

  // Facts replaced after installation must show in the next call, so the fake has to look them up
  // per call.
  auto changed = systemUtil->facts();
  changed.channel = "google";
  systemUtil->facts(changed);
  EXPECT_EQ(util.CallStatic<std::string>("getChannel", current), "google");
}

TEST_F(AndroidFakes, SystemUtilGivenANullActivityFailsAsJavaWould) {
  try {
    // A default JavaObject is a null reference. The error must name both the Java exception and
    // the method that was given the null.
    JavaClass(FakeSystemUtil::kClassName).CallStatic<std::string>("getChannel", JavaObject());
    FAIL() << "no error";
  } catch (const HostError& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr("NullPointerException: SystemUtil.getChannel"));
  }
}

// Records the intent it receives and whether it arrived on the UI thread. The handler uses the
// runtime pointer, so a test must set it before any report; the fixture's shared pointer keeps the
// runtime alive meanwhile.
class IntentListener : public JavaProxy {
 public:
  IntentListener() : JavaProxy(FakeActivity::kNewIntentListener) {
    Implement("onNewIntent", [this](JavaObject intent) {
      onUiThread = runtime->uiThread().IsCurrent();
      got = intent;
    });
  }
  InProcessRuntime* runtime = nullptr;
  bool onUiThread = false;
  JavaObject got;
};

TEST_F(AndroidFakes, TheActivityReportsToItsListenerOnTheUiThreadAndDropsReportsWithoutOne) {
  JavaObject current = activity->activity();
  activity->ReportNewIntent(JavaObject());  // no listener yet: dropped
  auto listener = std::make_shared<IntentListener>();
  listener->runtime = runtime.get();
  current.Call("setNewIntentListener", listener);
  EXPECT_EQ(activity->newIntentListenerSets(), 1);
  JavaObject intent = current;  // any object stands for the intent here
  // The listener's plain fields are read straight afterwards, so this call must have finished
  // running the handler by the time it returns.
  activity->ReportNewIntent(intent);
  EXPECT_TRUE(listener->onUiThread);
  EXPECT_EQ(listener->got, intent);
}

TEST_F(AndroidFakes, RunOnUiThreadRunsTheRunnableOnTheUiThread) {
  // Atomic because the UI thread writes them and the test's thread reads them.
  std::atomic<bool> ran{false};
  std::atomic<bool> onUi{false};
  auto runnable = std::make_shared<JavaRunnable>([&] {
    // The thread id is compared as well, so a runnable run directly on the test's thread cannot
    // pass.
    onUi = runtime->uiThread().IsCurrent() && std::this_thread::get_id() != mainId;
    ran = true;
  });
  activity->activity().Call("runOnUiThread", runnable);
  // The wait also keeps the runnable from outliving the local flags it captures by reference.
  runtime->uiThread().RunAndWait([] {});  // everything posted before has run
  EXPECT_TRUE(ran);
  EXPECT_TRUE(onUi);
}

// Detaching must make the static currentActivity null, and attaching must bring an activity back.
TEST_F(AndroidFakes, ADetachedActivityReadsAsNull) {
  activity->Detach();
  EXPECT_TRUE(JavaClass(FakeActivity::kClassName).GetStatic<JavaObject>("currentActivity").isNull());
  activity->Attach();
  EXPECT_FALSE(activity->activity().isNull());
}

}  // namespace

namespace {

// The store's answer is a message queued for the main thread: the fixture delivers it before the
// next test starts.
using PhoneFakes = engine::testing::PhoneTest;

TEST_F(PhoneFakes, UiThreadCallsAreCheckedAndEveryFakeIsInstalled) {
  engine::android::JavaClass store(engine::android::FakeStore::kClassName);
  // Called from the test's thread, the purchase must throw and be logged apart from the accepted
  // calls. The counts 1 and 2 tell the two attempts apart: only the second, made on the UI thread,
  // may appear in calls().
  EXPECT_THROW(store.CallStatic("Purchase", phone.activity->activity(), std::string("gem"), 1), engine::HostError);
  EXPECT_EQ(phone.store->log().wrongThreadCalls(), std::vector<std::string>{"Purchase(gem, 1)"});
  phone.runtime->uiThread().RunAndWait([&] { store.CallStatic("Purchase", phone.activity->activity(), std::string("gem"), 2); });
  EXPECT_EQ(phone.store->log().calls(), std::vector<std::string>{"Purchase(gem, 2)"});
  // Constructing a JavaClass is enough to show that its fake is installed; the streamed name tells
  // which one failed.
  for (const char* cls : {engine::android::FakeChannelSdk::kClassName, engine::android::FakeGameService::kClassName,
                          engine::android::FakeAnalytics::kCountlyClass, engine::android::FakeDialog::kClassName,
                          engine::android::FakeMail::kClassName, engine::android::FakeImageShare::kClassName,
                          engine::android::FakePushToken::kClassName})
    EXPECT_NO_THROW(engine::android::JavaClass{cls}) << cls;
  EXPECT_EQ(engine::android::ParseSdkAnswer("switch"), engine::android::SdkAnswer::Switch);
  // An unknown answer must be refused with an error rather than mapped to some default.
  EXPECT_THROW(engine::android::ParseSdkAnswer("maybe"), engine::HostError);
}

}  // namespace
