/*
 * Sends WebRequests to local servers and files and checks what the main thread sees of them, and
 * when. Transfers run on the curl thread, which posts each answer to the main thread; the request
 * shows it only once MainThread::RunPosted has run. With no frame loop here, the tests call
 * RunPosted themselves, through PumpUntilDone or by hand where the moment matters. Abort takes
 * effect at once on the calling thread. The counts of posted calls, outside waits and active
 * transfers are shared by the whole process, so a request left running in one test would show in
 * the next.
 */
#include "engine/web/web_request.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "devserver/http/http_server.h"
#include "devserver/http/refusing_port.h"
#include "devserver/http/silent_server.h"
#include "engine/error.h"
#include "engine/main_thread.h"
#include "engine/time.h"
#include "engine/testing/paced_http_server.h"
#include "engine/web/curl_thread.h"

namespace engine {
namespace {

using devserver::HttpReply;
using devserver::HttpServer;
using devserver::SilentServer;

// Waits on real threads (the curl thread, the servers) with a deadline.
bool WaitFor(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(10)) {
  // The steady clock does not follow changes of the system time, which could otherwise stretch or
  // cut the limit.
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    // The condition is tested before the deadline, so one that already holds gives true whatever
    // the limit.
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Runs frame starts (what the frame loop does first) until the request is done.
bool PumpUntilDone(const WebRequest& request) {
  // RunPosted must be inside the loop: an answer only becomes visible through it, so waiting on
  // isDone alone would run into the deadline.
  return WaitFor([&] {
    MainThread::RunPosted();
    return request.isDone();
  });
}

// Includes transfers that were sent but still wait for a connection, not just those on the wire.
std::size_t ActiveTransfers() { return web::CurlThread::Instance().activeCount(); }

TEST(WebRequest, GetShowsItsAnswerOnlyAtTheNextFrameStart) {
  HttpServer server;
  server.Route("GET", "/hello", HttpReply{.body = "hi there"});
  auto request = WebRequest::Get(server.url("/hello"));
  request.Send();

  // Waits for the curl thread to post the answer without delivering it. PumpUntilDone would
  // deliver it as well and hide the state checked next.
  ASSERT_TRUE(WaitFor([] { return MainThread::PendingCount() > 0; }));
  EXPECT_FALSE(request.isDone()) << "finished on the curl thread, but the frame has not started";
  EXPECT_TRUE(request.keepWaiting());
  MainThread::RunPosted();

  ASSERT_TRUE(request.isDone());
  EXPECT_FALSE(request.keepWaiting());
  EXPECT_EQ(request.result(), WebResult::Success);
  EXPECT_EQ(request.responseCode(), 200);
  EXPECT_EQ(request.error(), "");
  EXPECT_EQ(request.downloadHandler().text(), "hi there");
  EXPECT_EQ(request.downloadedBytes(), 8u);
  EXPECT_EQ(request.downloadProgress(), 1.0f);
}

// The virtual clock must not run ahead while an answer is on its way: a request is an outside
// wait from Send until its answer reaches the main thread, or until it is aborted or destroyed.
TEST(WebRequest, IsAnOutsideWaitUntilItsAnswerReachesTheMainThread) {
  HttpServer server;
  server.Route("GET", "/hello", HttpReply{.body = "hi"});
  SilentServer silent;
  // The counts below are absolute, so a wait left over from elsewhere would shift them all.
  ASSERT_EQ(OutsideWait::Outstanding(), 0);
  auto answered = WebRequest::Get(server.url("/hello"));
  auto aborted = WebRequest::Get(silent.url("/never"));
  EXPECT_EQ(OutsideWait::Outstanding(), 0) << "not sent yet";
  answered.Send();
  aborted.Send();
  {
    auto destroyed = WebRequest::Get(silent.url("/never"));
    destroyed.Send();
    // From three, the count falls by one for each way a wait can end: the destructor at the end of
    // this block, delivery by RunPosted, and Abort.
    EXPECT_EQ(OutsideWait::Outstanding(), 3);
  }
  EXPECT_EQ(OutsideWait::Outstanding(), 2);
  ASSERT_TRUE(WaitFor([] { return MainThread::PendingCount() > 0; }));
  EXPECT_EQ(OutsideWait::Outstanding(), 2) << "answered on the curl thread, not yet delivered";
  MainThread::RunPosted();
  EXPECT_TRUE(answered.isDone());
  EXPECT_EQ(OutsideWait::Outstanding(), 1);
  aborted.Abort();
  EXPECT_EQ(OutsideWait::Outstanding(), 0);
}

TEST(WebRequest, PostSendsItsBytesAndHeadersAndReadsABinaryAnswer) {
  HttpServer server;
  // The length is given because a plain C string would end at the zero byte. The seven bytes also
  // hold 0xff and a line break, so any handling of the body as text would show.
  const std::string body("a\0b\xff\r\nc", 7);
  server.Route("POST", "/echo", [](const devserver::HttpRequest& in) {
    // Reversing the body proves that the answer was built from the bytes the server received and
    // is not an echo of the client's own copy.
    return HttpReply{.body = std::string(in.body.rbegin(), in.body.rend()), .contentType = "application/octet-stream"};
  });
  auto request = WebRequest::Post(server.url("/echo"), body, "application/x-test");
  request.SetRequestHeader("X-Token", "t1");
  request.Send();
  ASSERT_TRUE(PumpUntilDone(request));

  EXPECT_EQ(request.error(), "");
  EXPECT_EQ(request.downloadHandler().data(), std::string(body.rbegin(), body.rend()));
  ASSERT_EQ(server.requestCount(), 1u);
  auto received = server.requests()[0];
  EXPECT_EQ(received.method, "POST");
  EXPECT_EQ(received.body, body);
  EXPECT_EQ(received.header("content-type"), "application/x-test");
  EXPECT_EQ(received.header("X-Token"), "t1");
  // curl adds "Expect: 100-continue" to larger posts and then waits for the server's go-ahead; an
  // empty text means no such header came.
  EXPECT_EQ(received.header("Expect"), "");
  EXPECT_EQ(request.uploadProgress(), 1.0f);
}

TEST(WebRequest, ATransferKeepsNothingOfTheOneBeforeIt) {
  // Finished transfers hand their handles on: the next one must start from its own settings.
  HttpServer server;
  server.Route("POST", "/echo", HttpReply{.body = "posted"});
  server.Route("GET", "/hello", HttpReply{.body = "a longer answer"});
  auto post = WebRequest::Post(server.url("/echo"), "a=1", "application/x-test");
  post.SetRequestHeader("X-Token", "t1");
  // Exactly the length of "posted", so this transfer passes, while the 15 bytes of the next answer
  // would fail if the limit carried over.
  post.SetBodyLimit(6);
  post.Send();
  ASSERT_TRUE(PumpUntilDone(post));
  ASSERT_EQ(post.error(), "");

  // Sent only after the post is done, so that the used handle is free to be taken again; two
  // transfers at once would need two handles.
  auto get = WebRequest::Get(server.url("/hello"));
  get.Send();
  ASSERT_TRUE(PumpUntilDone(get));
  EXPECT_EQ(get.error(), "") << "the last transfer's body limit does not apply";
  EXPECT_EQ(get.downloadHandler().text(), "a longer answer");
  ASSERT_EQ(server.requestCount(), 2u);
  auto received = server.requests()[1];
  EXPECT_EQ(received.method, "GET");
  EXPECT_EQ(received.body, "");
  EXPECT_EQ(received.header("X-Token"), "");
  EXPECT_EQ(received.header("content-type"), "");
}

TEST(WebRequest, MisuseFailsWithAMessageNamingIt) {
  auto request = WebRequest::Get("http://127.0.0.1:1/x");
  // A line break in a value would start a header line of its own, and a colon would end a name
  // early, so both are refused when set.
  EXPECT_THROW(request.SetRequestHeader("X-Evil", "a\r\nHost: elsewhere"), HostError);
  EXPECT_THROW(request.SetRequestHeader("Bad:Name", "v"), HostError);
  request.Abort();
  // It still counts as the request's one Send, which is why the second Send below throws.
  request.Send();  // an aborted request sends nothing
  EXPECT_THROW(request.SetBodyLimit(10), HostError);
  EXPECT_EQ(ActiveTransfers(), 0u);
  try {
    request.Send();
    FAIL() << "a second Send must fail";
  } catch (const HostError& e) {
    EXPECT_EQ(std::string(e.what()), "web request to http://127.0.0.1:1/x was already sent");
  }
}

TEST(WebRequest, EachKindOfFailureGivesAnErrorTextThatNamesIt) {
  HttpServer server;
  server.Route("GET", "/hello", HttpReply{.body = "hi"});
  server.Route("GET", "/boom", HttpReply{.status = 500, .body = "boom"});
  server.Route("GET", "/cut", HttpReply{.closeWithoutAnswer = true});
  server.Route("GET", "/moved", HttpReply{.status = 302, .headers = {{"Location", "/hello"}}});
  server.Route("GET", "/to-file", HttpReply{.status = 302, .headers = {{"Location", "file:///etc/hostname"}}});
  devserver::RefusingPort refusing;
  std::string refused = "http://127.0.0.1:" + std::to_string(refusing.port()) + "/x";

  struct Case {
    std::string url;
    WebResult result;
    long code;
    std::string error;  // expected text, or a part of it for transport texts
    std::string body;
  };
  const Case cases[] = {
      {server.url("/missing"), WebResult::HttpError, 404, "HTTP 404 Not Found", "no route for GET /missing"},
      {server.url("/boom"), WebResult::HttpError, 500, "HTTP 500 Internal Server Error", "boom"},
      {server.url("/moved"), WebResult::Success, 200, "", "hi"},
      {server.url("/cut"), WebResult::TransportError, 0, "Empty reply from server", ""},
      {server.url("/to-file"), WebResult::TransportError, 302, "file", ""},
      {refused, WebResult::TransportError, 0, "Failed to connect to 127.0.0.1", ""},
      {"ftp://127.0.0.1/x", WebResult::TransportError, 0, "ftp", ""},
      {"", WebResult::TransportError, 0, "URL", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    auto request = WebRequest::Get(c.url);
    request.Send();
    ASSERT_TRUE(PumpUntilDone(request));
    EXPECT_EQ(request.result(), c.result);
    EXPECT_EQ(request.responseCode(), c.code);
    // Transport texts contain curl's own wording, so a telling part is enough; HTTP texts are
    // compared whole.
    if (c.result == WebResult::TransportError) {
      EXPECT_NE(request.error().find(c.error), std::string::npos) << request.error();
    } else {
      EXPECT_EQ(request.error(), c.error);
    }
    EXPECT_EQ(request.downloadHandler().text(), c.body);
  }
}

TEST(WebRequest, FileUrlsReadLocalFilesAndNameAMissingOne) {
  // The process id keeps test runs that happen at the same time out of each other's folder.
  auto dir = std::filesystem::temp_directory_path() / ("orb_web_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // Two binary bytes and the seven of "payload"; without the length the string would end after the
  // first byte.
  const std::string bytes("\x01\x00payload", 9);
  std::ofstream(dir / "blob.bin", std::ios::binary) << bytes;

  auto present = WebRequest::Get("file://" + (dir / "blob.bin").string());
  auto missing = WebRequest::Get("file://" + (dir / "nothing.bin").string());
  present.Send();
  missing.Send();
  ASSERT_TRUE(PumpUntilDone(present));
  ASSERT_TRUE(PumpUntilDone(missing));
  // Only after both requests are done, since the curl thread may read the files until then.
  std::filesystem::remove_all(dir);

  EXPECT_EQ(present.result(), WebResult::Success);
  EXPECT_EQ(present.downloadHandler().data(), bytes);
  EXPECT_EQ(missing.result(), WebResult::TransportError);
  EXPECT_NE(missing.error().find("nothing.bin"), std::string::npos) << missing.error();
}

TEST(WebRequest, ALargeAnswerArrivesWholeWithItsProgress) {
  HttpServer server;
  std::string big(3 << 20, 'x');
  // Marks a byte every 4099 positions with the low eight bits of its index. As 4099 is 4096 + 3,
  // the marks shift by three from one 4 KiB block to the next (3 at 4099, 6 at 8198), so a lost,
  // repeated or swapped block changes the data.
  for (std::size_t i = 0; i < big.size(); i += 4099) big[i] = static_cast<char>(i);
  server.Route("GET", "/big", HttpReply{.body = big});
  auto request = WebRequest::Get(server.url("/big"));
  EXPECT_EQ(request.downloadProgress(), 0.0f);
  request.Send();
  ASSERT_TRUE(PumpUntilDone(request));
  EXPECT_EQ(request.downloadedBytes(), big.size());
  EXPECT_EQ(request.downloadHandler().data(), big);
}

// A body past the request's limit fails it, announced or not, and an endless one stops early:
// nothing grows without bound, and no allocation failure reaches the transport's callbacks.
TEST(WebRequest, ABodyPastItsLimitFailsTheRequestWithATextNamingTheLimit) {
  using testing::PacedHttpServer;
  using testing::PacedReply;
  struct Case {
    const char* what;
    PacedReply reply;
    std::uint64_t limit;  // 0: the default
    bool fails;
    std::string error;
  };
  // The limit itself is still allowed: 1000 bytes pass a limit of 1000. The last case sends 33
  // MiB, just over the default of 32 MiB. The text gives the limit in bytes or in MiB, depending
  // on its size.
  const Case cases[] = {
      {"announced, too large", {.bodyBytes = 5000}, 1000, true, "the answer is larger than the limit of 1000 bytes"},
      {"unannounced, endless", {.bodyBytes = 300ull << 20, .announceLength = false}, 1 << 20, true,
       "the answer is larger than the limit of 1 MiB"},
      {"exactly the limit", {.bodyBytes = 1000, .announceLength = false}, 1000, false, ""},
      {"default limit", {.bodyBytes = 33ull << 20, .announceLength = false}, 0, true,
       "the answer is larger than the limit of 32 MiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PacedHttpServer server(c.reply);
    auto request = WebRequest::Get(server.url("/big"));
    if (c.limit != 0) request.SetBodyLimit(c.limit);
    request.Send();
    ASSERT_TRUE(PumpUntilDone(request));
    EXPECT_EQ(request.error(), c.error);
    EXPECT_EQ(request.result(), c.fails ? WebResult::TransportError : WebResult::Success);
    // The one case that passes sends exactly as many bytes as its limit, so c.limit is also the
    // expected size.
    EXPECT_EQ(request.downloadHandler().data().size(), c.fails ? 0 : c.limit) << "a refused body is not kept";
    // The number of bytes sent is final only when the server has finished with the connection.
    ASSERT_TRUE(WaitFor([&] { return server.connectionsDone() == 1; }));
    // Only the 300 MiB case could exceed this. More than its 1 MiB limit may leave the server,
    // since socket buffers take in data the client never reads.
    EXPECT_LT(server.bodyBytesSent(), 40ull << 20) << "the client stopped reading early";
  }

  // This device never ends and announces no size, so only the limit can finish the request.
  auto zeros = WebRequest::Get("file:///dev/zero");
  zeros.Send();
  ASSERT_TRUE(PumpUntilDone(zeros));
  EXPECT_EQ(zeros.error(), "the answer is larger than the limit of 32 MiB");
  EXPECT_TRUE(zeros.downloadHandler().data().empty());
}

TEST(WebRequest, AnEmptyHeaderValueSendsNoHeaderOfThatName) {
  HttpServer server;
  server.Route("POST", "/plain", HttpReply{.body = "ok"});
  // curl gives a post a form Content-Type of its own when none is set, so an empty value has to
  // suppress the header, not merely leave it out.
  auto request = WebRequest::Post(server.url("/plain"), "a=1", "");
  request.Send();
  ASSERT_TRUE(PumpUntilDone(request));
  ASSERT_EQ(server.requestCount(), 1u);
  EXPECT_EQ(server.requests()[0].body, "a=1");
  EXPECT_EQ(server.requests()[0].header("Content-Type"), "");
}

TEST(WebRequest, AbortEndsAtOnceAndClosesTheConnection) {
  SilentServer server;
  auto request = WebRequest::Get(server.url("/never"));
  request.Send();
  // Makes sure that Abort meets a transfer with an open connection and not one still about to
  // start.
  ASSERT_TRUE(WaitFor([&] { return server.connectionsOpen() == 1; }));

  request.Abort();
  // Checked without RunPosted: an abort does not wait for the next frame start.
  EXPECT_TRUE(request.isDone());
  EXPECT_EQ(request.result(), WebResult::Aborted);
  EXPECT_EQ(request.error(), "Request aborted");
  // The connection is closed on the curl thread, some time after Abort has returned, so this needs
  // a wait.
  EXPECT_TRUE(WaitFor([&] { return server.connectionsOpen() == 0 && ActiveTransfers() == 0; }));
  // Runs whatever the curl thread may have posted meanwhile; it must not replace the aborted
  // result.
  MainThread::RunPosted();
  EXPECT_EQ(request.result(), WebResult::Aborted);
}

TEST(WebRequest, AnAnswerThatArrivesAfterAbortIsDropped) {
  HttpServer server;
  server.Route("GET", "/hello", HttpReply{.body = "late"});
  auto request = WebRequest::Get(server.url("/hello"));
  request.Send();
  // The answer is now queued but not delivered, which is the gap that Abort has to cover.
  ASSERT_TRUE(WaitFor([] { return MainThread::PendingCount() > 0; }));
  request.Abort();
  MainThread::RunPosted();
  EXPECT_EQ(request.result(), WebResult::Aborted);
  EXPECT_EQ(request.error(), "Request aborted");
  EXPECT_EQ(request.downloadHandler().text(), "");
}

TEST(WebRequest, DestroyingARunningRequestFreesItsTransfer) {
  SilentServer server;
  {
    auto request = WebRequest::Get(server.url("/never"));
    request.Send();
    // The transfer must be connected before the block ends, or the destructor would be tested on
    // one that had not begun.
    ASSERT_TRUE(WaitFor([&] { return server.connectionsOpen() == 1; }));
  }
  EXPECT_TRUE(WaitFor([&] { return server.connectionsOpen() == 0 && ActiveTransfers() == 0; }));
  EXPECT_EQ(server.connectionsAccepted(), 1);
}

TEST(WebRequest, TransfersBeyondEightToOneServerWaitForAFreeConnection) {
  SilentServer server;
  std::vector<WebRequest> requests;
  for (int i = 0; i < 10; ++i) {
    // The vector moves its elements when it grows, so requests that are already running must
    // survive being moved.
    requests.push_back(WebRequest::Get(server.url("/never/" + std::to_string(i))));
    requests.back().Send();
  }
  ASSERT_TRUE(WaitFor([&] { return server.connectionsAccepted() == 8; }));
  requests[9].Abort();  // still waiting: dropped without ever connecting
  // Ten were sent and one was dropped. The count falls on the curl thread, hence the wait.
  ASSERT_TRUE(WaitFor([&] { return ActiveTransfers() == 9; }));
  requests[0].Abort();  // frees a connection for the ninth
  // Eight first connections and one for the request that moved up make nine accepted, with eight
  // open because requests[0] closed its own.
  ASSERT_TRUE(WaitFor([&] { return server.connectionsAccepted() == 9 && server.connectionsOpen() == 8; }));
  requests.clear();
  EXPECT_TRUE(WaitFor([&] { return server.connectionsOpen() == 0 && ActiveTransfers() == 0; }));
  // Still nine and not ten: requests[9] never reached the server.
  EXPECT_EQ(server.connectionsAccepted(), 9);
}

TEST(WebRequest, ManyRequestsWithAbortsAmongThemAllEndAndFreeTheirTransfers) {
  HttpServer server;
  server.Route("GET", "/slow", HttpReply{.body = "ok", .delay = std::chrono::milliseconds(2)});
  std::vector<WebRequest> requests;
  for (int i = 0; i < 60; ++i) {
    requests.push_back(WebRequest::Get(server.url("/slow")));
    requests.back().Send();
    // Aborts 20 of the 60, every third one starting with the first.
    if (i % 3 == 0) requests.back().Abort();  // some while still queued behind the first eight
  }
  // Takes 1, 8, 15 and so on up to 57. Of these 15, 36 and 57 are already aborted, so Dispose must
  // also cope with a finished request. RunPosted has not been called since the first Send, so no
  // other request can be done yet, even if its answer has come, and each disposed one must end as
  // Aborted.
  for (std::size_t i = 1; i < requests.size(); i += 7) requests[i].Dispose();
  for (auto& request : requests) ASSERT_TRUE(PumpUntilDone(request));
  for (std::size_t i = 0; i < requests.size(); ++i) {
    SCOPED_TRACE(i);
    // 20 aborted and 9 disposed, less the 3 that are both, leave 26 abandoned and 34 that must
    // succeed.
    bool abandoned = i % 3 == 0 || i % 7 == 1;
    EXPECT_EQ(requests[i].result(), abandoned ? WebResult::Aborted : WebResult::Success);
    if (!abandoned) {
      EXPECT_EQ(requests[i].downloadHandler().text(), "ok");
    }
  }
  EXPECT_TRUE(WaitFor([] { return ActiveTransfers() == 0; }));
}

TEST(WebRequest, AnAbandonedRequestDoesNotHoldUpExit) {
  // This style starts the test program afresh for the child. A plain fork would copy only the
  // calling thread, and the child would lack a curl thread that is already running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child exits with 3 if its connection never opened, so that a failed setup is not taken for
  // a clean exit with 0.
  EXPECT_EXIT(
      {
        SilentServer server;
        auto request = WebRequest::Get(server.url("/never"));
        request.Send();
        if (!WaitFor([&] { return server.connectionsOpen() == 1; })) std::exit(3);
        std::exit(0);  // skips the request's destructor: only the exit handler can free it
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace engine
