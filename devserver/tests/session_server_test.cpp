// The session server seen through a plain socket: user ids per logon data, echo and scripted
// answers, silence after the pong, and pushes to every logged-on connection.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <tuple>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "devserver/session/session_server.h"
#include "devserver/tests/raw_client.h"

namespace {

using devserver::SessionBytes;
using devserver::SessionFault;
using devserver::SessionServer;

// A blocking client with a receive limit of 2 s.
class Client {
 public:
  // A failed connect is reported with EXPECT_EQ because a fatal ASSERT cannot return from a
  // constructor; the test then goes on with an unconnected socket.
  explicit Client(int port) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    // Seconds and microseconds. Once they pass, recv returns -1, which ReadAll turns into false
    // and Read into an empty body.
    timeval limit{2, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  }
  ~Client() { close(fd_); }

  void Send(std::uint8_t type, std::int32_t index, const SessionBytes& payload) {
    // The length counts what follows it: 1 type byte, 8 zero bytes, 4 index bytes and the payload.
    // An echo request for "hi" has a 7-byte payload, so the length is 20 and the frame on the wire
    // 24 bytes.
    const auto size = static_cast<std::uint32_t>(13 + payload.size());
    SessionBytes frame{static_cast<std::uint8_t>(size >> 24), static_cast<std::uint8_t>(size >> 16),
                       static_cast<std::uint8_t>(size >> 8), static_cast<std::uint8_t>(size), type};
    // These are the eight bytes in which a logon answer carries the user id (see UserId); a client
    // sends them as zeros.
    frame.insert(frame.end(), 8, 0);
    // Most significant byte first, so index 5 becomes 0, 0, 0, 5 and the tests can read a small
    // index from body byte 12 alone.
    for (int shift = 24; shift >= 0; shift -= 8) frame.push_back(static_cast<std::uint8_t>(index >> shift));
    frame.insert(frame.end(), payload.begin(), payload.end());
    // MSG_NOSIGNAL makes a send to a closed peer return an error instead of raising SIGPIPE, which
    // would end the whole test process. The ASSERT leaves only Send, not the calling test.
    ASSERT_EQ(send(fd_, frame.data(), frame.size(), MSG_NOSIGNAL), static_cast<ssize_t>(frame.size()));
  }
  // The next body, or empty when none came within the limit.
  SessionBytes Read() {
    std::uint8_t length[4];
    if (!ReadAll(length, 4)) return {};
    // The length bytes are dropped here, so offsets in a body start at the type: type at 0, user
    // id at 1 to 8, index at 9 to 12, payload from 13.
    SessionBytes body((std::size_t{length[0]} << 24) | (std::size_t{length[1]} << 16) | (std::size_t{length[2]} << 8) |
                      length[3]);
    // End of stream and a body cut short also give an empty result, so empty alone does not tell
    // silence from a closed connection.
    if (!ReadAll(body.data(), body.size())) return {};
    return body;
  }
  static std::int64_t UserId(const SessionBytes& body) {
    std::int64_t id = 0;
    // Big-endian, after the type byte: six zeros, 3 and 233 give 3 * 256 + 233 = 1001. at() throws
    // on a body that is too short, so a missing logon answer fails the test.
    for (int i = 1; i <= 8; ++i) id = (id << 8) | body.at(static_cast<std::size_t>(i));
    return id;
  }
  // Both answers are read before returning, so the server has handled the logon and the next Read
  // gets the first frame after the pong.
  void LogOn(const std::string& data) {
    Send(0, 0, SessionBytes(data.begin(), data.end()));
    logon = Read();
    Send(64, 0, SessionBytes(16, 0));
    EXPECT_EQ(Read().at(0), 65);
  }
  SessionBytes logon;
  // Whether the server closed the connection (rather than staying silent for the limit).
  bool ClosedByServer() {
    std::uint8_t byte;
    // recv gives 0 only for an orderly close; a timeout or an error gives -1 and a waiting byte
    // gives 1, and both count as not closed.
    return recv(fd_, &byte, 1, 0) == 0;
  }

 private:
  bool ReadAll(std::uint8_t* into, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
      // TCP may deliver a frame in pieces, so reading goes on until size bytes are in. The 2 s
      // limit applies to each recv, not to the whole loop.
      ssize_t n = recv(fd_, into + got, size - got, 0);
      if (n <= 0) return false;
      got += static_cast<std::size_t>(n);
    }
    return true;
  }
  int fd_;
};

using devserver::testing::ThreadCount;

// One byte with the length of op, then op, then data with no length of its own: "news" and "!"
// give 4, n, e, w, s, !. The single length byte limits op to 255 characters.
SessionBytes Request(const std::string& op, const std::string& data) {
  SessionBytes payload{static_cast<std::uint8_t>(op.size())};
  payload.insert(payload.end(), op.begin(), op.end());
  payload.insert(payload.end(), data.begin(), data.end());
  return payload;
}

TEST(SessionServer, GivesTheSameUserIdForTheSameLogonDataAndAnswersWithEchoOrTheScriptedAnswer) {
  SessionServer server;
  server.Answer("fixed", {'4', '2'});
  // The order matters: the sent() comparison below expects these connections to be numbered 1, 2
  // and 3.
  Client a(server.port()), b(server.port()), again(server.port());
  a.LogOn("alice");
  b.LogOn("bob");
  again.LogOn("alice");
  EXPECT_EQ(Client::UserId(a.logon), 1001);
  EXPECT_EQ(Client::UserId(b.logon), 1002);
  // New logon data takes the next id from 1001 up; "alice" on another connection gets her first id
  // back and uses up none.
  EXPECT_EQ(Client::UserId(again.logon), 1001);
  EXPECT_EQ(SessionBytes(a.logon.begin() + 13, a.logon.end()), (SessionBytes{'o', 'k'}));

  a.Send(16, 5, Request("echo", "hi"));
  SessionBytes echo = a.Read();
  EXPECT_EQ(echo.at(0), 17);
  EXPECT_EQ(echo.at(12), 5);
  EXPECT_EQ(SessionBytes(echo.begin() + 13, echo.end()), (SessionBytes{'h', 'i'}));
  a.Send(16, 6, Request("fixed", "x"));
  SessionBytes fixed = a.Read();
  EXPECT_EQ(SessionBytes(fixed.begin() + 13, fixed.end()), (SessionBytes{'4', '2'}));
  // Counts logons, not users: three here, although there are only two distinct ids.
  EXPECT_EQ(server.logons(), 3);
  // What went out is recorded as frames, in order, with the connection each went to.
  std::vector<std::tuple<int, std::uint8_t, std::int32_t, SessionBytes>> sent;
  for (const auto& f : server.sent()) sent.emplace_back(f.connection, f.type, f.msgIdx, f.payload);
  using Sent = decltype(sent)::value_type;
  const SessionBytes ping(16, 0);  // each client's ping, answered with its pong
  // The three logons ran one after another, so each "ok" and pong pair stands together, and the
  // two answers to connection 1 come last with the indexes 5 and 6 of their requests.
  EXPECT_EQ(sent, (std::vector<Sent>{{1, 1, 0, {'o', 'k'}}, {1, 65, 0, ping}, {2, 1, 0, {'o', 'k'}}, {2, 65, 0, ping},
                                     {3, 1, 0, {'o', 'k'}}, {3, 65, 0, ping}, {1, 17, 5, {'h', 'i'}}, {1, 17, 6, {'4', '2'}}}));
}

TEST(SessionServer, StaysSilentAfterThePongWhenScriptedSo) {
  SessionServer server;
  // The fault is tied to connection number 1, so it is scripted before any client connects and
  // `silent` must be the first one made.
  server.ScriptFault(1, SessionFault::Silence);
  Client silent(server.port()), normal(server.port());
  silent.LogOn("s");
  normal.LogOn("n");
  silent.Send(16, 1, Request("echo", "?"));
  // Waits out the full 2 s receive limit, as no answer comes.
  EXPECT_TRUE(silent.Read().empty());
  normal.Send(16, 1, Request("echo", "!"));
  EXPECT_EQ(normal.Read().at(0), 17);
  EXPECT_EQ(server.received(16).size(), 2u);  // both requests were still recorded
}

TEST(SessionServer, PushesRequestsToEveryLoggedOnConnection) {
  SessionServer server;
  Client a(server.port()), b(server.port());
  a.LogOn("a");
  b.LogOn("b");
  // Returns the index the push carries. Comparing it with the single byte 12 below holds only
  // while it is under 256.
  const int index = server.PushRequest("news", {'!'});
  for (Client* c : {&a, &b}) {
    SessionBytes push = c->Read();
    EXPECT_EQ(push.at(0), 16);
    EXPECT_EQ(push.at(12), index);
    EXPECT_EQ(SessionBytes(push.begin() + 13, push.end()), (SessionBytes{4, 'n', 'e', 'w', 's', '!'}));
  }
}

TEST(SessionServerLoad, AThousandClientsAreHeldAndAnsweredOnOneThread) {
  SessionServer server;
  // Taken once the server exists, so that its own threads are in the baseline and only threads
  // added by connections would show.
  const int threads = ThreadCount();
  constexpr int kClients = 1000;
  std::vector<std::unique_ptr<Client>> clients;
  for (int i = 0; i < kClients; ++i) {
    clients.push_back(std::make_unique<Client>(server.port()));
    // Each logon completes before the next client connects, which makes the ids run from 1001 to
    // 2000 in loop order.
    clients.back()->LogOn("bot" + std::to_string(i));
    ASSERT_EQ(Client::UserId(clients.back()->logon), 1001 + i);
  }
  EXPECT_EQ(server.openConnections(), kClients);
  EXPECT_EQ(ThreadCount(), threads) << "connections took threads of their own";
  const int index = server.PushRequest("news", {'!'});
  for (auto& c : clients) {
    SessionBytes push = c->Read();
    // 13 header bytes and a 6-byte payload: the length byte, "news" and "!".
    ASSERT_EQ(push.size(), 19u);
    EXPECT_EQ(push.at(12), index);
  }
  clients.back()->Send(16, 9, Request("echo", "last"));
  EXPECT_EQ(clients.back()->Read().size(), 17u);
  clients.clear();
  // The clients' destructors close their sockets, but the server notices that in its own time,
  // hence the wait instead of a direct comparison.
  EXPECT_TRUE(SessionServer::WaitFor([&] { return server.openConnections() == 0; }));
}

TEST(SessionServerLoad, ConnectionsPastTheCapAreClosedAtOnceWhileTheHeldOnesAreServed) {
  SessionServer server(SessionServer::Options{.maxConnections = 3});
  std::vector<std::unique_ptr<Client>> held;
  for (int i = 0; i < 3; ++i) {
    held.push_back(std::make_unique<Client>(server.port()));
    // LogOn waits for the answers, so all three places are surely taken before `extra` connects.
    held.back()->LogOn("held" + std::to_string(i));
  }
  // Connecting still succeeds, since the kernel completes the handshake for a listening socket;
  // the refusal shows only as a close afterwards.
  Client extra(server.port());
  EXPECT_TRUE(extra.ClosedByServer()) << "a connection past the cap was not closed";
  EXPECT_EQ(server.connectionsRefused(), 1);
  EXPECT_EQ(server.connectionsAccepted(), 3) << "a refused connection took a number (and a scripted fault)";
  for (auto& c : held) {
    c->Send(16, 1, Request("echo", "still"));
    EXPECT_EQ(c->Read().size(), 18u) << "a held connection stopped being served";
  }
  held.pop_back();
  // Without this wait `next` could arrive while the server still counts three connections and be
  // refused.
  ASSERT_TRUE(SessionServer::WaitFor([&] { return server.openConnections() == 2; }));
  Client next(server.port());
  next.LogOn("next");
  // The held clients took 1001 to 1003 and `extra` never logged on, so the next new logon data
  // gets 1004.
  EXPECT_EQ(Client::UserId(next.logon), 1004) << "a freed place was not given to the next client";
}

TEST(SessionServerLoad, AClientThatReadsNothingIsDroppedInsteadOfHoldingThePusherOrMemory) {
  SessionServer server;
  Client deaf(server.port()), reader(server.port());
  deaf.LogOn("deaf");
  reader.LogOn("reader");
  // 96 MiB of pushes: the deaf client's queue passes its bound; every push returns at once.
  const SessionBytes body(1u << 20, 'x');
  for (int i = 0; i < 96; ++i) {
    server.PushBody(body);
    // The body goes out as given, without the 13-byte header, so the sizes match exactly. Reading
    // each push before the next keeps this client's queue short while only the deaf one's grows.
    ASSERT_EQ(reader.Read().size(), body.size()) << "push " << i;
  }
  EXPECT_TRUE(SessionServer::WaitFor([&] { return server.openConnections() == 1; })) << "the deaf client was kept";
  reader.Send(16, 2, Request("echo", "ok"));
  EXPECT_EQ(reader.Read().size(), 15u);
}

}  // namespace
