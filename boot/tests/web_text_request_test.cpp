#include "boot/web_text_request.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "boot/tests/boot_test_state.h"
#include "devserver/http/http_server.h"
#include "devserver/http/silent_server.h"
#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/error.h"
#include "engine/main_thread.h"
#include "engine/testing/paced_http_server.h"
#include "engine/testing/world_test.h"
#include "engine/time.h"
#include "engine/web/curl_thread.h"

namespace {

using devserver::HttpReply;

// Waits on a real thread (a server, the curl thread) with a deadline; virtual time stands still.
bool WaitReal(const std::function<bool()>& condition) {
  // The steady clock ignores changes of the system time, and the ten seconds turn a hang into a
  // false result that the caller checks.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

class WebTextRequestTest : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    boot_testing::ResetBootState();
  }
  void TearDown() override {
    WebTextRequest::timeout = 3;
    WebTextRequest::timeoutAdd = 1;
    WorldTest::TearDown();
  }

  // A snapshot of what one callback saw. The defaulted equality lets a test compare the whole
  // list, which checks the number and order of calls as well as their contents.
  struct Call {
    std::string action;  // "success" or "failed"
    // Read from the engine's clock, so a request driven by zero-length frames from the start of a
    // test is recorded at 0.
    double at;           // real time since start
    std::string text;
    std::string error;
    bool operator==(const Call&) const = default;
  };
  std::vector<Call> calls;

  // Copies text and error at the moment of the call, because the request's object is removed
  // later. The callback holds this, so it must not run once the fixture is gone.
  WebTextRequest::Action Record(std::string action) {
    return [this, action](WebTextRequest& request) {
      calls.push_back({action, engine::Time::realtimeSinceStartup(), request.text, request.error});
    };
  }
  // By name ("WebTextRequest:" + url; Find would read the URL's slashes as a path).
  static WebTextRequest* Find(const std::string& url) {
    // The first match wins, so a test that looks up a request must not have two alive with the
    // same URL.
    for (auto* object : engine::GameObject::All()) {
      if (object->name() == "WebTextRequest:" + url) return object->GetComponent<WebTextRequest>();
    }
    return nullptr;
  }
  // Frames with no virtual time until the request has ended (answers arrive in real time).
  bool RunUntilEnded() {
    // The condition looks at the shared list, so after two requests were started it waits for
    // both.
    return runUntil([] { return DontDestroyObject::objects.empty(); }, 30, 0.0);
  }
  // Against a server that never answers: frames of 0.25 s until the request ends, waiting at
  // each attempt's start until the server holds its connection. Returns each attempt's start.
  std::vector<double> RunAttempts(const devserver::SilentServer& server, const std::string& url) {
    std::vector<double> starts;
    // The reference turns false once the component is destroyed, which ends the loop below instead
    // of reading a dead object.
    engine::Ref<WebTextRequest> request(Find(url));
    while (request && !DontDestroyObject::objects.empty() && engine::Time::realtimeSinceStartup() < 60) {
      // A changed requestStartTime marks a new attempt. The accepted connections must then equal
      // the number of starts, so each call needs a server that nothing has connected to before
      // this request.
      if (starts.empty() || starts.back() != request->requestStartTime) {
        starts.push_back(request->requestStartTime);
        EXPECT_TRUE(WaitReal([&] { return server.connectionsAccepted() == static_cast<int>(starts.size()); }));
      }
      // 0.25 is exact in binary, so sums such as 4.5 and 12 can be compared for equality without a
      // tolerance.
      runFrames(1, 0.25);
    }
    return starts;
  }
};

TEST_F(WebTextRequestTest, ASuccessfulGetCallsSuccessActionOnceWithTheText) {
  devserver::HttpServer server;
  server.Route("GET", "/info", HttpReply{.body = "hello"});
  const auto url = server.url("/info");

  auto handle = WebTextRequest::Request(url, Record("success"), Record("failed"), 3);
  auto* request = Find(url);
  ASSERT_NE(request, nullptr);
  // The first attempt is taken from the three at once, which leaves two.
  EXPECT_EQ(request->remainTimes, 2);
  EXPECT_EQ(request->timeoutCurrent, 3);
  EXPECT_EQ(request->gameObject()->sceneId(), 0) << "survives scene loads";
  ASSERT_EQ(DontDestroyObject::objects.size(), 1u);

  ASSERT_TRUE(RunUntilEnded());
  EXPECT_TRUE(handle.done());
  EXPECT_EQ(calls, (std::vector<Call>{{"success", 0, "hello", ""}}));
  ASSERT_EQ(server.requestCount(), 1u);
  EXPECT_EQ(server.requests()[0].method, "GET");
  // These 2.5 s go past the removal of the request's object, so a late second call would show up
  // here.
  runFrames(10, 0.25);
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(WebTextRequestTest, EmptyDataSendsAGetAndOtherDataIsPostedAsItsUtf8Bytes) {
  devserver::HttpServer server;
  server.Route("GET", "/a", HttpReply{.body = "got"});
  server.Route("POST", "/b", HttpReply{.body = "posted"});
  WebTextRequest::RequestWithData(server.url("/a"), "", Record("success"), Record("failed"), 1);
  WebTextRequest::RequestWithData(server.url("/b"), "naïve=ü&x", Record("success"), Record("failed"), 1);
  ASSERT_TRUE(RunUntilEnded());

  auto received = server.requests();
  ASSERT_EQ(received.size(), 2u);
  // The two requests run side by side and may arrive in either order, so they are sorted by path
  // before they are compared.
  std::sort(received.begin(), received.end(), [](auto& x, auto& y) { return x.path < y.path; });
  EXPECT_EQ(received[0].method, "GET");
  EXPECT_EQ(received[0].body, "");
  EXPECT_EQ(received[1].method, "POST");
  // In UTF-8 ï is C3 AF and ü is C3 BC. The = and & arrive as they are, so the text is sent raw
  // and not form-encoded.
  EXPECT_EQ(received[1].body, "na\xC3\xAFve=\xC3\xBC&x");
  EXPECT_EQ(received[1].header("Content-Type"), "") << "the POST carries no header of its own";
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(WebTextRequestTest, AnHttpErrorEndsAtOnceWithTheEnginesErrorTextAndNoRetry) {
  devserver::HttpServer server;
  server.Route("GET", "/boom", HttpReply{.status = 500, .body = "broken"});
  WebTextRequest::Request(server.url("/boom"), Record("success"), Record("failed"), 3);
  ASSERT_TRUE(RunUntilEnded());
  // Three attempts were allowed, yet the server sees one: a 500 is an answer, not a time-out. The
  // text stays empty although the body was "broken".
  EXPECT_EQ(calls, (std::vector<Call>{{"failed", 0, "", "HTTP 500 Internal Server Error"}}));
  EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(WebTextRequestTest, TimeOutsAreRetriedWithAGrowingLimitThenFailWithTimeoutResponse) {
  struct Case {
    int repeatTimes;
    std::vector<double> starts;
    double failsAt;
  };
  // With limits of 3, 4 and 5 s, three attempts start at 0, 3 and 7 and the last fails at 12. A
  // repeatTimes of 0 still makes one attempt, just as 1 does.
  const Case cases[] = {{0, {0}, 3}, {1, {0}, 3}, {3, {0, 3, 7}, 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "repeatTimes " << c.repeatTimes);
    devserver::SilentServer server;
    const auto url = server.url("/never");
    calls.clear();
    // The cases share one clock, so times are measured from the start of each case.
    double begin = engine::Time::realtimeSinceStartup();
    WebTextRequest::Request(url, Record("success"), Record("failed"), c.repeatTimes);
    engine::Ref<WebTextRequest> request(Find(url));

    auto starts = RunAttempts(server, url);
    for (auto& start : starts) start -= begin;
    EXPECT_EQ(starts, c.starts);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].action, "failed");
    EXPECT_EQ(calls[0].error, "Timeout Response");
    EXPECT_EQ(calls[0].at - begin, c.failsAt);
    // One second is added per retry and none for the first attempt: three starts give 3 + 2 = 5.
    // The request can still be read because its object stays for two seconds after the end.
    EXPECT_EQ(request->timeoutCurrent, 3 + (c.starts.size() - 1));
    // Every timed-out attempt's request was aborted and freed.
    EXPECT_TRUE(WaitReal([&] {
      return server.connectionsOpen() == 0 && engine::web::CurlThread::Instance().activeCount() == 0;
    }));
    advance(2, 0.25);
  }
}

TEST_F(WebTextRequestTest, TimeoutIsReadPerRequestAndTimeoutAddAtEachRetry) {
  devserver::SilentServer server;
  const auto url = server.url("/never");
  WebTextRequest::timeout = 2;
  WebTextRequest::Request(url, Record("success"), Record("failed"), 2);
  WebTextRequest::timeout = 10;  // only requests made afterwards see it
  WebTextRequest::timeoutAdd = 0.5;
  // The first attempt runs from 0 to 2. The retry's limit is 2 + 0.5 = 2.5 s, so it fails at 4.5.
  auto starts = RunAttempts(server, url);
  EXPECT_EQ(starts, (std::vector<double>{0, 2}));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].at, 4.5);
}

TEST_F(WebTextRequestTest, EachResumeDuringARequestAddsARetry) {
  devserver::SilentServer server;
  const auto url = server.url("/never");
  WebTextRequest::Request(url, Record("success"), Record("failed"), 1);
  auto* request = Find(url);
  // One allowed attempt leaves remainTimes at 0 and each resume raises it by one: it reads 0 in
  // the first pause, 1 in the second and 2 after the loop.
  for (int cycle = 0; cycle < 2; ++cycle) {
    engine::Application::Pause(true);
    EXPECT_EQ(request->remainTimes, cycle) << "a pause alone adds nothing";
    engine::Application::Pause(false);
  }
  EXPECT_EQ(request->remainTimes, 2);
  auto starts = RunAttempts(server, url);
  EXPECT_EQ(starts, (std::vector<double>{0, 3, 7}));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].at, 12);
}

TEST_F(WebTextRequestTest, ARequestWithNoCallbacksStillRemovesItsObjectTwoSecondsAfterTheEnd) {
  devserver::HttpServer server;
  server.Route("POST", "/report", HttpReply{.status = 500});
  const auto url = server.url("/report");
  WebTextRequest::RequestWithData(url, "an error report", nullptr, nullptr, 1);
  engine::Ref<engine::GameObject> object(Find(url)->gameObject());
  ASSERT_TRUE(RunUntilEnded());
  // No virtual time passed while the request ran, so the two seconds count from here: the object
  // is there at 1.75 s and gone at 2 s.
  advance(1.75, 0.25);
  EXPECT_TRUE(object);
  advance(0.25, 0.25);
  EXPECT_FALSE(object);
}

TEST_F(WebTextRequestTest, StartingAnotherAttemptByHandStillCallsBackOnce) {
  devserver::HttpServer server;
  server.Route("GET", "/ok", HttpReply{.body = "fine"});
  const auto url = server.url("/ok");
  WebTextRequest::Request(url, Record("success"), Record("failed"), 1);
  // The first attempt is still in flight, so two routines now wait on the same request.
  Find(url)->StartRequest();
  // Both answers are in before either routine looks again.
  ASSERT_TRUE(WaitReal([] { return engine::MainThread::PendingCount() == 2; }));
  ASSERT_TRUE(RunUntilEnded());
  // These extra frames give the second routine its chance to call back, which it must not take.
  runFrames(5, 0.0);
  EXPECT_EQ(calls, (std::vector<Call>{{"success", 0, "fine", ""}}));
}

TEST_F(WebTextRequestTest, ACallbackThatThrowsIsLoggedAndTheRequestStillCleansUp) {
  devserver::HttpServer server;
  server.Route("GET", "/ok", HttpReply{.body = "fine"});
  const auto url = server.url("/ok");
  WebTextRequest::Request(url, [](WebTextRequest&) { throw std::runtime_error("callback broke"); }, nullptr, 1);
  engine::Ref<engine::GameObject> object(Find(url)->gameObject());
  ASSERT_TRUE(RunUntilEnded());
  EXPECT_TRUE(log().Contains("callback broke"));
  advance(2, 0.25);
  EXPECT_FALSE(object);
}

TEST_F(WebTextRequestTest, StartRequestFromACallbackRunsTheRequestAgainAndAfterTheEndItFails) {
  devserver::HttpServer server;
  server.Route("GET", "/boom", HttpReply{.status = 500, .body = "boom"});
  server.Route("GET", "/ok", HttpReply{.body = "fine"});
  const auto url = server.url("/boom");
  int failures = 0;
  WebTextRequest::Request(
      url, Record("success"),
      [&](WebTextRequest& request) {
        Record("failed")(request);
        // The counter limits the restart to the first failure; without it a second failure would
        // start the request again without end.
        if (++failures == 1) {  // try once more, at the other path
          request.url = server.url("/ok");
          request.StartRequest();
        }
      },
      1);
  engine::Ref<WebTextRequest> request(Find(url));
  ASSERT_TRUE(RunUntilEnded());
  EXPECT_EQ(calls, (std::vector<Call>{{"failed", 0, "", "HTTP 500 Internal Server Error"}, {"success", 0, "fine", ""}}))
      << "the second run's answer reaches its callback";
  EXPECT_EQ(server.requestCount(), 2u);

  // No virtual time has passed since the end, so the object is not yet removed and the ended
  // request can still be called.
  ASSERT_TRUE(request);
  try {
    request->StartRequest();
    ADD_FAILURE() << "a request that ended started again";
  } catch (const engine::HostError& e) {
    EXPECT_EQ(std::string(e.what()), "WebTextRequest to " + server.url("/ok") + " has ended: make a new request");
  }
  advance(2, 0.25);
  EXPECT_FALSE(request);
}

TEST_F(WebTextRequestTest, AnAnswerPastTheTextLimitFailsWithATextNamingIt) {
  // One byte more than 32 MiB (33,554,432 bytes). With no length announced, the limit can only be
  // noticed while the body arrives.
  engine::testing::PacedHttpServer flood({.bodyBytes = (32ull << 20) + 1, .announceLength = false});
  WebTextRequest::Request(flood.url("/big"), Record("success"), Record("failed"), 1);
  ASSERT_TRUE(RunUntilEnded());
  EXPECT_EQ(calls, (std::vector<Call>{{"failed", 0, "", "the answer is larger than the limit of 32 MiB"}}));
}

}  // namespace
