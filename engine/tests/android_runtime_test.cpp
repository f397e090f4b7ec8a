#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/android/in_process_runtime.h"
#include "engine/android/java_class.h"
#include "engine/android/java_proxy.h"
#include "engine/error.h"
#include "engine/game_object.h"
#include "engine/main_thread.h"
#include "engine/registry.h"
#include "engine/testing/world_test.h"

namespace {

using engine::HostError;
using engine::android::InProcessClass;
using engine::android::InProcessRuntime;
using engine::android::JavaClass;
using engine::android::JavaObject;
using engine::android::JavaProxy;
using engine::android::JavaRunnable;
using engine::android::JavaRuntime;
using ::testing::HasSubstr;

// Waits on a real thread, with a deadline.
bool Eventually(const std::function<bool()>& done) {
  // The steady clock keeps the deadline at ten seconds even if the system time is changed
  // meanwhile.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Returns the message so that tests can search it. The text for no error contains none of the
// expected fragments, so a call that wrongly succeeds fails the comparison.
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const HostError& e) {
    return e.what();
  }
  return "(no error)";
}

class AndroidRuntime : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    runtime = std::make_shared<InProcessRuntime>();
    JavaRuntime::Install(runtime);
    // Has a static method for each type the bridge carries, plus a field and an instance method.
    // Parameter and result types come from the lambda's signature, so changing a lambda changes
    // what callers may pass.
    InProcessClass cls("test.Echo");
    cls.Static("text", [](std::string s, bool b, int i, std::int64_t l, double d) {
         return s + "|" + (b ? "true" : "false") + "|" + std::to_string(i) + "|" + std::to_string(l) + "|" +
                std::to_string(d);
       })
        .Static("flip", [](bool b) { return !b; })
        .Static("twice", [](int i) { return 2 * i; })
        .Static("big", [](std::int64_t l) { return l * 1000; })
        .Static("half", [](double d) { return d / 2; })
        .Static("make", [this] { return runtime->NewObject("test.Echo"); })
        .Static("nothing", [] {})
        .Static("nullString", [] { return JavaObject(); })
        .Field("answer", 42)
        .Method("describe", [](JavaObject self, std::string prefix) { return prefix + self.className(); });
    runtime->Register(std::move(cls));
  }
  // Undoes SetUp in reverse: the runtime is taken out and released while the world and its log
  // still exist.
  void TearDown() override {
    JavaRuntime::Install(nullptr);
    runtime.reset();
    WorldTest::TearDown();
  }
  std::shared_ptr<InProcessRuntime> runtime;
};

TEST_F(AndroidRuntime, StaticMethodsFieldsAndInstanceMethodsCarryEveryJavaType) {
  JavaClass echo("test.Echo");
  // 1 << 40 is 1099511627776, too large for 32 bits, so a long cut to an int on the way would
  // show. The double has six decimals because std::to_string prints it that way.
  EXPECT_EQ(echo.CallStatic<std::string>("text", "a", true, 7, std::int64_t{1} << 40, 0.5),
            "a|true|7|1099511627776|0.500000");
  EXPECT_FALSE(echo.CallStatic<bool>("flip", true));
  EXPECT_EQ(echo.CallStatic<int>("twice", 21), 42);
  EXPECT_EQ(echo.CallStatic<std::int64_t>("big", std::int64_t{5'000'000'000}), 5'000'000'000'000);
  EXPECT_DOUBLE_EQ(echo.CallStatic<double>("half", 3.0), 1.5);
  echo.CallStatic("nothing");
  EXPECT_EQ(echo.CallStatic<std::string>("nullString"), "");  // a null String reads as empty
  EXPECT_EQ(echo.GetStatic<int>("answer"), 42);
  // Java widening: an int argument fits a long or double parameter, an int result a long.
  EXPECT_EQ(echo.CallStatic<std::int64_t>("big", 3), 3000);
  EXPECT_DOUBLE_EQ(echo.CallStatic<double>("half", 3), 1.5);
  EXPECT_EQ(echo.CallStatic<std::int64_t>("twice", 2), 4);

  JavaObject made = echo.CallStatic<JavaObject>("make");
  ASSERT_FALSE(made.isNull());
  // The object the call is made on arrives as the lambda's `self`, so only the prefix is passed.
  EXPECT_EQ(made.Call<std::string>("describe", "instance of "), "instance of test.Echo");
}

// Each case pairs a call with the fragments its message must contain: the missing member, the
// class where there is one, and the Java error's name.
TEST_F(AndroidRuntime, WhatTheJavaSideLacksFailsNamingIt) {
  JavaObject made = JavaClass("test.Echo").CallStatic<JavaObject>("make");
  struct Case {
    std::function<void()> call;
    std::vector<std::string> named;
  };
  const std::vector<Case> cases = {
      {[] { JavaClass("com.zeltravon.orbelline.Missing"); },
       {"com.zeltravon.orbelline.Missing", "ClassNotFoundException", "InProcessRuntime::Register"}},
      {[] { JavaClass("test.Echo").CallStatic("absent"); }, {"'absent'", "test.Echo", "NoSuchMethodError"}},
      {[] { JavaClass("test.Echo").GetStatic<int>("absent"); }, {"'absent'", "test.Echo", "NoSuchFieldError"}},
      {[made] { made.Call("absent"); }, {"'absent'", "test.Echo", "NoSuchMethodError"}},
      {[] { JavaObject().Call("describe", "x"); }, {"'describe'", "NullPointerException"}},
  };
  // The fragments are checked one by one, so their order and the wording between them may change
  // without breaking the test.
  for (const auto& c : cases) {
    std::string error = ErrorOf(c.call);
    for (const auto& part : c.named) EXPECT_THAT(error, HasSubstr(part));
  }
}

// A call is checked in three places: the number of arguments, each argument's type, and the
// result's type against the one the caller asked for.
TEST_F(AndroidRuntime, CallsThatDoNotMatchTheSignatureFailNamingMethodArgumentAndTypes) {
  JavaClass echo("test.Echo");
  EXPECT_THAT(ErrorOf([&] { echo.CallStatic<int>("twice"); }),
              HasSubstr("'test.Echo.twice' takes 1 argument(s), was given 0"));
  EXPECT_THAT(ErrorOf([&] { echo.CallStatic<bool>("flip", "yes"); }),
              HasSubstr("test.Echo.flip argument 1: expected boolean, got java.lang.String"));
  // Widening works in one direction only: the result 1000 would fit an int, yet a long is refused
  // by its type, not its value.
  EXPECT_THAT(ErrorOf([&] { echo.CallStatic<int>("big", std::int64_t{1}); }),
              HasSubstr("test.Echo.big result: expected int, got long"));
  EXPECT_THAT(ErrorOf([&] { echo.CallStatic<std::string>("twice", 1); }),
              HasSubstr("test.Echo.twice result: expected java.lang.String, got int"));
}

// Keeps each event as one line of text and answers with the number received so far, so the first
// call returns 1. The handler captures `this`, so the listener must not be copied or moved.
class Listener : public JavaProxy {
 public:
  Listener() : JavaProxy("test.Echo$IListener") {
    Implement("onEvent", [this](int code, std::string text, JavaObject data) {
      received.push_back(std::to_string(code) + ":" + text + ":" + (data.isNull() ? "null" : data.className()));
      return static_cast<int>(received.size());
    });
  }
  std::vector<std::string> received;
};

TEST_F(AndroidRuntime, AProxyPassedToJavaReceivesTheJavaSidesCalls) {
  InProcessClass notifier("test.Notifier");
  // Stands for the reference a Java class would keep to its listener. The registered lambdas
  // capture it by reference, so they may be called only while this test runs.
  JavaObject kept;
  notifier.Static("listen", [&kept](JavaObject listener) { kept = listener; })
      .Static("fire", [&kept, this](int code) {
        // The call crosses the bridge twice: the test calls fire, fire calls the proxy, and the
        // proxy's int travels back through both.
        return kept.Call<int>("onEvent", code, "done", runtime->NewObject("test.Echo"));
      });
  runtime->Register(std::move(notifier));
  auto listener = std::make_shared<Listener>();
  JavaClass cls("test.Notifier");
  cls.CallStatic("listen", listener);
  EXPECT_EQ(kept.className(), "test.Echo$IListener");
  EXPECT_EQ(cls.CallStatic<int>("fire", 7), 1);
  EXPECT_EQ(listener->received, std::vector<std::string>{"7:done:test.Echo"});
  // A method the proxy never implemented fails by name instead of being ignored.
  EXPECT_THAT(ErrorOf([&] { kept.Call("onOther"); }),
              HasSubstr("proxy for 'test.Echo$IListener' does not implement method 'onOther'"));
}

TEST_F(AndroidRuntime, TheUiThreadIsARealSecondThreadThatRunsRunnablesInOrder) {
  // A plain vector is enough: only the UI thread adds to it, and the test reads it after `ran` has
  // reached 3.
  std::vector<int> order;
  std::atomic<bool> sawOther{false};
  auto mainId = std::this_thread::get_id();
  std::atomic<int> ran{0};
  for (int i = 0; i < 3; ++i) {
    // `i` is captured by value because the loop may have moved on, or ended, by the time the
    // runnable runs.
    JavaObject runnable = engine::android::WrapProxy(std::make_shared<JavaRunnable>([&, i] {
      if (std::this_thread::get_id() != mainId && runtime->uiThread().IsCurrent()) sawOther = true;
      order.push_back(i);
      // Raised last, so a count of 3 means that all three entries are in `order` and can be read.
      ++ran;
    }));
    runtime->uiThread().Post([runnable] { runnable.Call("run"); });
  }
  // An assertion that stops the test, since reading `order` while the UI thread may still write it
  // would be a data race.
  ASSERT_TRUE(Eventually([&] { return ran == 3; }));
  EXPECT_TRUE(sawOther);
  EXPECT_FALSE(runtime->uiThread().IsCurrent());
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST_F(AndroidRuntime, AnExceptionOnTheUiThreadIsLoggedAndTheThreadGoesOn) {
  std::atomic<bool> after{false};
  runtime->uiThread().Post([] { throw HostError("boom in Java"); });
  // Queued behind the throwing task, this one runs only if the thread survived. Once `after` is
  // set the earlier exception has been dealt with, so the log can be read without another wait.
  runtime->uiThread().Post([&] { after = true; });
  ASSERT_TRUE(Eventually([&] { return after.load(); }));
  EXPECT_TRUE(log().Contains("uncaught exception on the Android UI thread"));
  EXPECT_TRUE(log().Contains("boom in Java"));
  // RunAndWait hands the exception to the waiting caller instead.
  EXPECT_EQ(ErrorOf([&] { runtime->uiThread().RunAndWait([] { throw HostError("told back"); }); }), "told back");
}

// Keeps the texts it is sent and notes whether the latest one came on the main thread.
class AnswerReceiver : public engine::MonoBehaviour {
 public:
  void OnAnswer(const std::string& text) {
    answers.push_back(text);
    onMain = engine::MainThread::IsCurrent();
  }
  std::vector<std::string> answers;
  bool onMain = false;
};

TEST_F(AndroidRuntime, AnswersFromTheJavaSideReachTheNamedObjectOnTheMainThread) {
  // The message is registered under the same name that SendMessage uses below, which ties the text
  // "OnAnswer" to the C++ method.
  engine::ClassRegistry::Instance().Register<AnswerReceiver>("AnswerReceiver").Message("OnAnswer", &AnswerReceiver::OnAnswer);
  auto* receiver = engine::GameObject::Create("IAPManager")->AddComponent<AnswerReceiver>();
  // Waiting for the UI thread makes the next check meaningful: the message has been sent by then,
  // so an empty list shows that it is queued rather than not yet sent.
  runtime->uiThread().RunAndWait([] { InProcessRuntime::SendMessage("IAPManager", "OnAnswer", "{\"ok\":true}"); });
  EXPECT_TRUE(receiver->answers.empty());  // delivered with the next frame, not on the UI thread
  runFrames(1);
  EXPECT_EQ(receiver->answers, std::vector<std::string>{"{\"ok\":true}"});
  EXPECT_TRUE(receiver->onMain);
}

}  // namespace
