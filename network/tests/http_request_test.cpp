// AsynHttpRequest against loopback HTTP servers: lookup failures, error statuses with and
// without bodies, bytes above 127 both ways, requests without a body, a host whose first
// address refuses while the second answers, and answers too large to take.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <thread>

#include "devserver/http/http_server.h"
#include "engine/testing/paced_http_server.h"
#include "network/io/host_lookup.h"
#include "network/io/unity_thread_runner.h"
#include "network/tests/io_test_support.h"
#include "network/utils/asyn_http_request.h"
#include "network/utils/web_utils.h"

namespace orbtest {
namespace {

using devserver::HttpReply;
using NetEngine::utils::AsynHttpRequest;

// Each test gets a fresh fixture from gtest, and with it a fresh `server`, so routes and request
// counts start empty and no test has to undo what another one registered.
class HttpRequestTest : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    UnityThreadRunner::InitilizeInstance();
  }
  // The host table is set through a free function and outlives the fixture. Putting an empty one
  // back keeps names such as two.test from resolving in later tests.
  void TearDown() override {
    NetEngine::io::SetHostTableForTests({});
    WorldTest::TearDown();
  }
  // Sends one request and runs frames until `callbacks` answers arrived (and a little longer,
  // to see that no more come).
  std::vector<std::pair<std::string, std::string>> call(const std::string& host, const std::string& uri,
                                                        const std::optional<std::string>& body, size_t callbacks = 1) {
    // The vector is shared with the callback, not borrowed from this frame: if the wait below
    // times out and an answer comes later, it is still written to live memory.
    auto answers = std::make_shared<std::vector<std::pair<std::string, std::string>>>();
    const auto mainThread = std::this_thread::get_id();
    AsynHttpRequest(host, server.port()).request(uri, body, [answers, mainThread](const std::string& r, const std::string& c) {
      EXPECT_EQ(std::this_thread::get_id(), mainThread);
      answers->emplace_back(r, c);
    });
    // This is an EXPECT because the function returns a value, and the ASSERT macros need a void
    // function. After a timeout the caller gets whatever arrived, so check the size before
    // indexing the result.
    EXPECT_TRUE(runUntil([&] { return answers->size() >= callbacks; }, 1e9, 1.0 / 30, 20));
    runFrames(3);
    return *answers;
  }

  devserver::HttpServer server;
};

TEST_F(HttpRequestTest, AHostThatDoesNotResolveGivesOneLookupFailure) {
  auto answers = call("no-such-host.invalid", "x", "body");
  ASSERT_EQ(answers.size(), 1u);
  // The result is compared as raw text, which also pins the key order and the absence of spaces.
  // The .invalid domain is reserved, so the lookup fails on any network that follows the standard.
  EXPECT_EQ(answers[0].first, R"({"code":-1,"message":"failed to get DNS:no-such-host.invalid"})");
  EXPECT_EQ(answers[0].second, "{}");
  EXPECT_TRUE(log().Contains("failed to get DNS:no-such-host.invalid"));
}

TEST_F(HttpRequestTest, StatusesOtherThan200AreFailuresOfTheirKind) {
  server.Route("POST", "/missing", HttpReply{404, "not here"});
  server.Route("POST", "/empty", HttpReply{204, ""});
  server.Route("POST", "/made", HttpReply{201, "made"});
  struct Case {
    const char* uri;
    int code;
    std::string message;  // "" for any non-empty description
    std::string body;
  };
  // Only the -1 row hands over what the server sent. The 201 route answers with "made", yet its
  // callback gets "{}", just as the 204 without a body does.
  const Case cases[] = {
      {"missing", -1, "", "not here"},  // an error status still delivers the server's body
      {"empty", -3, "HttpStatusCode:NoContent", "{}"},
      {"made", -3, "HttpStatusCode:Created", "{}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.uri);
    auto answers = call("127.0.0.1", c.uri, "q");
    ASSERT_EQ(answers.size(), 1u);
    auto json = nlohmann::json::parse(answers[0].first);
    EXPECT_EQ(json["code"], c.code);
    // An empty `message` marks the 404 row, where the text is searched for the status phrase
    // instead of compared whole. Another row with an empty message but a different status would
    // fail here.
    if (c.message.empty())
      EXPECT_NE(json["message"].get<std::string>().find("404 Not Found"), std::string::npos) << answers[0].first;
    else
      EXPECT_EQ(json["message"], c.message);
    EXPECT_EQ(answers[0].second, c.body);
  }
}

TEST_F(HttpRequestTest, BytesAbove127CrossUnchangedAndTheHostHeaderCarriesTheAddress) {
  server.Route("POST", "/echo", [](const devserver::HttpRequest& r) { return HttpReply{200, "got:" + r.body}; });
  // The literal holds five bytes: three letters, then 0xE9 and 0xFF. Had the client re-encoded the
  // text as UTF-8, each of the last two would take two bytes, and Content-Length would be 7
  // instead of 5.
  auto answers = call("localhost", "echo", "caf\xe9\xff");
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].first, R"({"code":0,"message":""})");
  EXPECT_EQ(answers[0].second, "got:caf\xe9\xff");
  ASSERT_EQ(server.requestCount(), 1u);
  // The request was made for "localhost", but the header carries the address that name resolved
  // to, followed by the port.
  EXPECT_EQ(server.requests()[0].header("Host"), "127.0.0.1:" + std::to_string(server.port()));
  EXPECT_EQ(server.requests()[0].header("Content-Length"), "5");
}

TEST_F(HttpRequestTest, ARequestWithoutABodyIsPostedEmpty) {
  server.Route("POST", "/ping", HttpReply{200, "pong"});
  // nullopt stands for no body at all. It still goes out as a POST with an explicit length of 0,
  // not as a GET.
  auto answers = call("127.0.0.1", "ping", std::nullopt);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], (std::pair<std::string, std::string>{R"({"code":0,"message":""})", "pong"}));
  EXPECT_EQ(server.requests()[0].method, "POST");
  EXPECT_EQ(server.requests()[0].header("Content-Length"), "0");
  EXPECT_TRUE(server.requests()[0].body.empty());
}

TEST_F(HttpRequestTest, AFirstAddressThatRefusesIsFollowedByTheNextOne) {
  // The server listens on 127.0.0.1 only: its port on ::1 refuses. The order is random, so
  // requests are sent until both orders have been seen.
  NetEngine::io::SetHostTableForTests({{"two.test", {"::1", "127.0.0.1"}}});
  server.Route("POST", "/hello", HttpReply{200, "hi"});
  bool sawRefusalFirst = false, sawAnswerFirst = false;
  // If both orders are equally likely, 64 attempts miss one of them with a chance of 2 in 2^64, so
  // the bound only stops a client that does not vary the order.
  for (int attempt = 0; attempt < 64 && !(sawRefusalFirst && sawAnswerFirst); ++attempt) {
    const size_t before = server.requestCount();
    auto answers = std::make_shared<std::vector<std::pair<std::string, std::string>>>();
    AsynHttpRequest("two.test", server.port()).request("hello", "x", [answers](const std::string& r, const std::string& c) {
      answers->emplace_back(r, c);
    });
    // The wait is for "hi" as the last answer, not for a first answer: when ::1 is tried first,
    // its failure is delivered before the success and would end the wait too early.
    ASSERT_TRUE(runUntil([&] { return !answers->empty() && answers->back().second == "hi"; }, 1e9, 1.0 / 30, 20));
    // One more request than before, whichever order was drawn: the refused attempt does not reach
    // the server, and the successful one is not repeated.
    ASSERT_EQ(server.requestCount(), before + 1);
    if (answers->size() == 1) {
      sawAnswerFirst = true;
    } else {
      ASSERT_EQ(answers->size(), 2u);
      auto failure = nlohmann::json::parse((*answers)[0].first);
      EXPECT_EQ(failure["code"], -1);
      EXPECT_NE(failure["message"].get<std::string>().find("[::1]"), std::string::npos);
      EXPECT_EQ((*answers)[0].second, "{}");
      sawRefusalFirst = true;
    }
    EXPECT_EQ(answers->back().first, R"({"code":0,"message":""})");
  }
  EXPECT_TRUE(sawRefusalFirst);
  EXPECT_TRUE(sawAnswerFirst);
}

TEST_F(HttpRequestTest, EveryRefusingAddressReportsItsFailureAndASuccessWithoutCallbackIsLogged) {
  NetEngine::io::SetHostTableForTests({{"none.test", {"127.0.0.2", "127.0.0.3"}}});
  // The server listens on neither address, so both refuse. Each refusal calls back once, which is
  // why two answers are awaited.
  auto answers = call("none.test", "x", "y", 2);
  ASSERT_EQ(answers.size(), 2u);
  for (const auto& [result, body] : answers) {
    EXPECT_EQ(nlohmann::json::parse(result)["code"], -1);
    EXPECT_EQ(body, "{}");
  }
  server.Route("POST", "/quiet", HttpReply{200, "ok"});
  // With an empty callback there is nothing to count, so the log line is the only sign that the
  // answer came back and was handled.
  AsynHttpRequest("127.0.0.1", server.port()).request("quiet", "x", {});
  EXPECT_TRUE(runUntil([&] { return log().Contains("null callback"); }, 1e9, 1.0 / 30, 20));
}

TEST_F(HttpRequestTest, AnAnswerPastTheLimitIsRefusedAsAFailureOfItsOwn) {
  const std::uint64_t limit = NetEngine::WebUtils::MAX_RESPONSE_BYTES;
  // An announced length lets the client see the excess in the header, while an unannounced one
  // shows it only as bytes are counted. Both ways must end in the same -2 failure.
  for (bool announced : {true, false}) {
    SCOPED_TRACE(announced ? "announced" : "unannounced");
    // One byte past the limit is the smallest answer that must be refused. With the 32 MiB named
    // in the message, that is 33554432 + 1 bytes.
    engine::testing::PacedHttpServer flood({.bodyBytes = limit + 1, .announceLength = announced});
    auto answers = std::make_shared<std::vector<std::pair<std::string, std::string>>>();
    AsynHttpRequest("127.0.0.1", flood.port()).request("big", "q", [answers](const std::string& r, const std::string& c) {
      answers->emplace_back(r, c);
    });
    ASSERT_TRUE(runUntil([&] { return !answers->empty(); }, 1e9, 1.0 / 30, 20));
    runFrames(3);
    ASSERT_EQ(answers->size(), 1u);
    auto result = nlohmann::json::parse((*answers)[0].first);
    EXPECT_EQ(result["code"], -2);
    EXPECT_NE(result["message"].get<std::string>().find("larger than the limit of 32 MiB"), std::string::npos)
        << (*answers)[0].first;
    EXPECT_EQ((*answers)[0].second, "{}");
  }
}

// The hyphen of "Non-Authoritative Information" goes as well as the space. 299 has no standard
// phrase, so its digits are returned instead.
TEST(HttpStatusNames, AreReasonPhrasesWithoutSpaces) {
  EXPECT_EQ(NetEngine::WebUtils::StatusName(203), "NonAuthoritativeInformation");
  EXPECT_EQ(NetEngine::WebUtils::StatusName(206), "PartialContent");
  EXPECT_EQ(NetEngine::WebUtils::StatusName(299), "299");
}

}  // namespace
}  // namespace orbtest
