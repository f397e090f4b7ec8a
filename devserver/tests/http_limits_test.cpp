// The loopback HTTP server against clients that send too much, too slowly or too many at once,
// through plain sockets: refusals come from the headers, slow clients neither hold the server
// nor a thread each, and the cap refuses clearly while the connections it holds are served.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "devserver/http/http_server.h"
#include "devserver/session/session_server.h"
#include "devserver/tests/raw_client.h"

namespace devserver {
namespace {

using namespace std::chrono_literals;

using testing::RawAnswer;
using testing::RawClient;
using testing::ThreadCount;

void Hello(HttpServer& server) { server.Route("GET", "/hello", HttpReply{.body = "hi"}); }

TEST(HttpServerRequests, KeptAliveRequestsAreAnsweredInOrderHeadHasNoBodyAndThePathIsDecoded) {
  HttpServer server(0, [](HttpServer& s) {
    Hello(s);
    s.Route("GET", "/a b", HttpReply{.body = "spaced"});
    s.Route("POST", "/echo", [](const HttpRequest& r) { return HttpReply{.body = r.body + "?" + r.query}; });
  });
  RawClient client(server.port());
  // Three requests in one write: each is answered, in order, on the same connection.
  ASSERT_TRUE(client.Send("GET /a%20b HTTP/1.1\r\n\r\n"
                          "POST /echo?x=1 HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello"
                          "HEAD /hello HTTP/1.1\r\n\r\n"));
  RawAnswer a = client.Read(), b = client.Read(), c = client.Read(false);
  EXPECT_EQ(a.status, 200);
  EXPECT_EQ(a.body, "spaced");
  EXPECT_EQ(b.body, "hello?x=1");
  EXPECT_EQ(c.status, 200);
  EXPECT_NE(c.head.find("Content-Length: 2"), std::string::npos) << c.head;
  ASSERT_TRUE(client.Get("/hello"));
  EXPECT_EQ(client.Read().body, "hi") << "the HEAD answer carried a body";
  ASSERT_EQ(server.requestCount(), 4u);
  EXPECT_EQ(server.requests()[0].path, "/a b");
  EXPECT_EQ(server.requests()[1].header("content-length"), "5");
}

// Each is answered from its head alone: the body (if any) is never sent, and never waited for.
TEST(HttpServerRequests, RequestsThatCannotBeServedAreRefusedFromTheirHeadersAndTheConnectionCloses) {
  HttpLimits limits;
  limits.maxBodyBytes = 1000;
  limits.maxHeaderBytes = 2000;
  HttpServer server(0, Hello, limits);
  struct Case {
    const char* name;
    std::string head;
    int status;
    const char* says;
  };
  const Case cases[] = {
      {"an 8 MB body", "POST /hello HTTP/1.1\r\nContent-Length: 8000000\r\n\r\n", 413,
       "the request body of 8000000 bytes is over this server's limit of 1000 bytes"},
      {"a body past every size", "POST /hello HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n", 400,
       "the Content-Length must be one number of bytes"},
      {"two lengths", "POST /hello HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n", 400,
       "the Content-Length must be one number of bytes"},
      {"a chunked body", "POST /hello HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", 411, "only by its Content-Length"},
      {"huge headers", "GET /hello HTTP/1.1\r\nX-Big: " + std::string(3000, 'x') + "\r\n\r\n", 431,
       "over this server's limit of 2000 bytes"},
      {"endless headers", "GET /hello HTTP/1.1\r\nX-Big: " + std::string(3000, 'x'), 431, "limit of 2000 bytes"},
      {"no version", "GET /hello\r\n\r\n", 400, "METHOD TARGET HTTP/1.x"},
      {"another protocol", "GET /hello HTTP/2.0\r\n\r\n", 505, "not 'HTTP/2.0'"},
      {"a header without a name", "GET /hello HTTP/1.1\r\n: x\r\n\r\n", 400, "NAME: VALUE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RawClient client(server.port());
    ASSERT_TRUE(client.Send(c.head));
    RawAnswer answer = client.Read();
    EXPECT_EQ(answer.status, c.status) << answer.head;
    EXPECT_NE(answer.body.find(c.says), std::string::npos) << answer.body;
    EXPECT_NE(answer.head.find("Connection: close"), std::string::npos);
    EXPECT_TRUE(client.Closed());
  }
  EXPECT_EQ(server.requestCount(), 0u) << "a refused request reached a handler";
  RawClient fine(server.port());
  ASSERT_TRUE(fine.Send("POST /hello HTTP/1.1\r\nContent-Length: 1000\r\n\r\n" + std::string(1000, 'b')));
  EXPECT_EQ(fine.Read().status, 404) << "a body of exactly the limit is read";  // no POST route
}

TEST(HttpServerRequests, AnAllowedBodyAnnouncedWithExpectGetsContinueAndATooLargeOneDoesNot) {
  HttpLimits limits;
  limits.maxBodyBytes = 100;
  HttpServer server(0, [](HttpServer& s) { s.Route("POST", "/echo", [](const HttpRequest& r) { return HttpReply{.body = r.body}; }); },
                    limits);
  RawClient allowed(server.port());
  ASSERT_TRUE(allowed.Send("POST /echo HTTP/1.1\r\nContent-Length: 3\r\nExpect: 100-continue\r\n\r\n"));
  EXPECT_EQ(allowed.Read(false).status, 100);
  ASSERT_TRUE(allowed.Send("abc"));
  EXPECT_EQ(allowed.Read().body, "abc");
  RawClient refused(server.port());
  ASSERT_TRUE(refused.Send("POST /echo HTTP/1.1\r\nContent-Length: 101\r\nExpect: 100-continue\r\n\r\n"));
  EXPECT_EQ(refused.Read().status, 413);
}

// Half never finish their headers; half announce a body and send a piece of it.
std::string SlowStart(int i) {
  return i % 2 ? "GET /hello HTTP/1.1\r\nX-Slow: " : "POST /hello HTTP/1.1\r\nContent-Length: 100\r\n\r\n0123456789";
}

TEST(HttpServerSlowClients, ManySlowClientsHoldNoThreadAndAPlainGetIsStillAnswered) {
  HttpLimits patient;  // the slow clients are surely still there when the GET comes
  patient.headerTimeout = patient.bodyTimeout = patient.idleTimeout = 120s;
  HttpServer server(0, Hello, patient);
  {  // the loop and the first handler thread are started
    RawClient warm(server.port());
    ASSERT_TRUE(warm.Get("/hello"));
    ASSERT_EQ(warm.Read().status, 200);
  }
  const int threadsBefore = ThreadCount();
  constexpr int kSlow = 300;
  std::vector<std::unique_ptr<RawClient>> slow;
  for (int i = 0; i < kSlow; ++i) {
    slow.push_back(std::make_unique<RawClient>(server.port()));
    ASSERT_TRUE(slow.back()->connected());
    ASSERT_TRUE(slow.back()->Send(SlowStart(i)));
  }
  ASSERT_TRUE(SessionServer::WaitFor([&] { return server.openConnections() == kSlow; }));
  EXPECT_LE(ThreadCount(), threadsBefore) << "slow connections took threads";
  for (int i = 0; i < 3; ++i) {
    RawClient plain(server.port());
    ASSERT_TRUE(plain.Get("/hello"));
    EXPECT_EQ(plain.Read().body, "hi") << "the slow clients stopped the server answering";
  }
}

TEST(HttpServerSlowClients, SlowHeadersAndBodiesAreCutAtTheirDeadlineEvenAByteAtATime) {
  HttpLimits limits;
  limits.headerTimeout = 300ms;
  limits.bodyTimeout = 300ms;
  HttpServer server(0, Hello, limits);
  constexpr int kSlow = 20;
  std::vector<std::unique_ptr<RawClient>> slow;
  for (int i = 0; i < kSlow; ++i) {
    slow.push_back(std::make_unique<RawClient>(server.port()));
    ASSERT_TRUE(slow.back()->Send(SlowStart(i)));
  }
  // A byte at a time does not stretch the deadline: it runs from the request's first byte.
  RawClient trickle(server.port());
  for (const char* rest = "GET /hello HTTP/1.1\r\nX-Slow: yes"; *rest != '\0'; ++rest) {
    if (!trickle.Send(std::string(1, *rest))) break;
    std::this_thread::sleep_for(20ms);
  }
  RawAnswer cut = trickle.Read();
  EXPECT_EQ(cut.status, 408);
  EXPECT_NE(cut.body.find("the request's headers did not all arrive within 300 ms"), std::string::npos) << cut.body;

  for (int i = 0; i < kSlow; ++i) {
    RawAnswer answer = slow[static_cast<std::size_t>(i)]->Read();
    ASSERT_EQ(answer.status, 408) << "slow client " << i;
    const char* says = i % 2 ? "headers did not all arrive within 300 ms" : "body did not arrive within 300 ms (10 of 100 bytes came)";
    EXPECT_NE(answer.body.find(says), std::string::npos) << answer.body;
    EXPECT_TRUE(slow[static_cast<std::size_t>(i)]->Closed());
  }
  EXPECT_EQ(server.requestCount(), 0u);
}

TEST(HttpServerSlowClients, AnIdleConnectionClosesQuietlyAndOneThatNeverReadsIsDropped) {
  HttpLimits limits;
  limits.idleTimeout = 200ms;
  limits.writeTimeout = 200ms;
  HttpServer server(0, [](HttpServer& s) { s.Route("GET", "/big", HttpReply{.body = std::string(64u << 20, 'x')}); }, limits);
  RawClient idle(server.port()), reader(server.port());
  EXPECT_TRUE(idle.Closed()) << "an idle connection was kept";
  ASSERT_TRUE(reader.Get("/big"));  // and never read
  EXPECT_TRUE(SessionServer::WaitFor([&] { return server.openConnections() == 0; }))
      << "an answer nobody reads held its connection";
}

TEST(HttpServerCap, ConnectionsPastTheCapAreRefusedClearlyWhileTheHeldOnesAreServed) {
  HttpLimits limits;
  limits.maxConnections = 4;
  HttpServer server(0, Hello, limits);
  std::vector<std::unique_ptr<RawClient>> held;
  for (int i = 0; i < 4; ++i) {
    held.push_back(std::make_unique<RawClient>(server.port()));
    ASSERT_TRUE(held.back()->Get("/hello"));
    ASSERT_EQ(held.back()->Read().status, 200);
  }
  for (int i = 0; i < 3; ++i) {
    RawClient extra(server.port());
    extra.Get("/hello");
    RawAnswer answer = extra.Read();
    EXPECT_EQ(answer.status, 503);
    EXPECT_NE(answer.body.find("the server is serving its limit of 4 connections at once"), std::string::npos) << answer.body;
    EXPECT_TRUE(extra.Closed());
  }
  EXPECT_EQ(server.connectionsRefused(), 3);
  for (auto& client : held) {
    ASSERT_TRUE(client->Get("/hello"));
    EXPECT_EQ(client->Read().body, "hi") << "a held connection stopped being served";
  }
  held.pop_back();
  ASSERT_TRUE(SessionServer::WaitFor([&] { return server.openConnections() == 3; }));
  RawClient next(server.port());
  ASSERT_TRUE(next.Get("/hello"));
  EXPECT_EQ(next.Read().status, 200) << "a freed place was not given to the next client";
  EXPECT_EQ(server.requestCount(), 9u);
}

}  // namespace
}  // namespace devserver
