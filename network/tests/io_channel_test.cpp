// The TCP channel and its worker against the loopback session server: reconnection after the
// server closes, logon failures, malformed frames, the error budget, address rotation, a writer
// that dies, responses for another user, subscriptions and room messages.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "boot/web_url_util.h"
#include "devserver/http/http_server.h"
#include "devserver/http/refusing_port.h"
#include "network/io/host_lookup.h"
#include "network/io/tcp_channel_impl.h"
#include "network/tests/io_test_support.h"

namespace orbtest {
namespace {

using devserver::SessionFault;
using devserver::SessionServer;
using NetEngine::io::OnClosed;
using NetEngine::io::OnFailed;
using NetEngine::io::OnLogon;
using NetEngine::io::OnOpen;
using NetEngine::io::OnResponse;
using NetEngine::io::TcpChannelImpl;

// Fixture for tests that drive a TcpChannelImpl against the session server and compare the
// recorded callbacks as texts. The callbacks hold the Recorder by reference, so a test waits for
// "failed", the channel's last event, before its Recorder goes out of scope.
class ChannelTest : public SessionTest {
 protected:
  // Only builds the channel and registers callbacks; nothing connects until the test calls start.
  // That leaves room to set an error budget, add callbacks or replace one of these first.
  std::shared_ptr<TcpChannelImpl> open(const std::string& host, int port, Recorder& events) {
    auto channel = std::make_shared<TcpChannelImpl>(host, port, 3);
    channel->regist(OnOpen([&events](bool ok) { events.add(ok ? "open:true" : "open:false"); }));
    channel->regist(OnLogon([&events](std::int64_t id, const Bytes& data) {
      events.add("logon:" + std::to_string(id) + ":" + S(data));
    }));
    channel->regist(OnClosed([&events] { events.add("closed"); }));
    channel->regist(OnFailed([&events] { events.add("failed"); }));
    return channel;
  }
  // Stops the channel and waits for its onFailed.
  void finish(const std::shared_ptr<TcpChannelImpl>& channel, Recorder& events) {
    // A fatal assertion in a helper leaves only the helper, so a missing "failed" is recorded as a
    // failure while the calling test runs on.
    channel->stop();
    ASSERT_TRUE(WaitFor([&] { return events.count("failed") == 1; }));
  }
  // Reports arrive through the main thread's pump, so frames have to run while waiting. The count
  // is read again at the end, which makes a timeout come back as false.
  bool reported(const std::string& text) {
    frameUntil([&] { return reports.count(text) > 0; }, 5);
    return reports.count(text) > 0;
  }
};

// The first connection is closed by the server after its logon. The ping follows the logon, so two
// pings (type 64) at the server mean that both connections got through their whole opening.
TEST_F(ChannelTest, AServerThatClosesCleanlyIsReportedThenTheChannelLogsOnAgainWithTheSameDataAndPings) {
  server.ScriptFault(1, SessionFault::CleanClose);
  Recorder events;
  auto channel = open("127.0.0.1", server.port(), events);
  channel->start(B("player-7"));
  ASSERT_TRUE(WaitFor([&] { return server.received(64).size() == 2; }));

  EXPECT_EQ(events.events(),
            (std::vector<std::string>{"open:true", "logon:1001:ok", "closed", "open:true", "logon:1001:ok"}));
  // A close by the peer stays a failure: the error line and its report.
  const auto entries = log().entries();
  // Level and full text both have to match, and exactly once: the orderly end of the second
  // connection must not add another such error.
  EXPECT_EQ(std::count(entries.begin(), entries.end(),
                       engine::CaptureSink::Entry{engine::LogLevel::Error, "failed to read package length:0"}),
            1);
  EXPECT_TRUE(reported("Socket Read Data Exception: failed to read package length, When I am 1001."));
  EXPECT_EQ(server.logonData(), (std::vector<Bytes>{B("player-7"), B("player-7")}));
  // The ping of each connection carries the next sequence number.
  auto pings = server.received(64);
  // A ping's payload starts with its 8-byte sequence, so offset 0 reads 0 for the first connection
  // and 1 for the second. The counter outlives the connection.
  EXPECT_EQ(NetEngine::BinUtils::toLongValue(pings[0].payload, 0), 0);
  EXPECT_EQ(NetEngine::BinUtils::toLongValue(pings[1].payload, 0), 1);
  finish(channel, events);
  // Stopping closes the second connection before the channel gives up, which makes two "closed" in
  // all with "failed" after them.
  EXPECT_EQ(events.events().back(), "failed");
  EXPECT_EQ(events.count("closed"), 2);
}

// Follows a report over real HTTP, where the other tests look at the collected reports. The
// endpoint and its address are in place before the channel starts, because the first close already
// produces the report.
TEST_F(ChannelTest, AReportReachesTheExceptionEndpointAsOnePostOfItsText) {
  devserver::HttpServer endpoint;
  endpoint.Route("POST", "/exceptionUpload", devserver::HttpReply{200, "ok"});
  WebURLUtil::specialServerURL = endpoint.url("/");
  NetEngine::io::SetExceptionReportPoster({});  // the default: a web text request
  server.ScriptFault(1, SessionFault::CleanClose);
  Recorder events;
  auto channel = open("127.0.0.1", server.port(), events);
  channel->start(B("x"));
  // The request needs frames to make progress, so this waits with frameUntil and not with WaitFor.
  ASSERT_TRUE(frameUntil([&] { return endpoint.requestCount() >= 1; }));
  EXPECT_EQ(endpoint.requests()[0].body, "Socket Read Data Exception: failed to read package length, When I am 1001.");
  finish(channel, events);
}

// Covers replies to the logon that cannot be read. Unlike a connection lost after logon, such a
// failure is final: the worker reports "failed" without trying again.
TEST_F(ChannelTest, AFailedLogonEndsTheWorkerWithOnFailedAndNoReconnection) {
  struct Case {
    SessionFault fault;
    int length;
    const char* line;
  };
  // 524288 is the limit itself and already refused, as a body has to be shorter than that. A
  // length of 20 is acceptable, but none of its bytes arrive, so it fails with read:0 as well.
  const Case cases[] = {
      {SessionFault::ShortLogonReply, 0, "read package length failed for logon reply length. read:2"},
      {SessionFault::LogonReplyLength, -1, "read package length failed for logon reply. read:0,tragetLen:-1"},
      {SessionFault::LogonReplyLength, 524288, "read package length failed for logon reply. read:0,tragetLen:524288"},
      {SessionFault::LogonReplyLength, 0x7fffffff, "read package length failed for logon reply. read:0,tragetLen:2147483647"},
      {SessionFault::LogonReplyLength, 20, "read package length failed for logon reply. read:0,tragetLen:20"},
  };
  int connection = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // All cases share one server whose faults are keyed by connection number. Since no case
    // reconnects, the first uses connection 1, the second connection 2, and so on.
    server.ScriptFault(++connection, c.fault, c.length);
    Recorder events;
    auto channel = open("127.0.0.1", server.port(), events);
    channel->start(B("x"));
    ASSERT_TRUE(WaitFor([&] { return events.count("failed") == 1; }));
    EXPECT_EQ(events.events(), (std::vector<std::string>{"open:true", "failed"}));
    EXPECT_TRUE(hasLine(c.line));
    // The server's total equals the number of cases run so far only if none of the channels came
    // back for a second connection.
    EXPECT_EQ(server.connectionsAccepted(), connection);
  }
}

// Here the logon succeeds and the stream breaks afterwards, so each case expects one "closed", one
// broken read loop and a second logon.
TEST_F(ChannelTest, AMalformedFrameFromTheServerBreaksTheReadLoopAndTheChannelReconnects) {
  struct Case {
    const char* name;
    std::function<void(SessionServer&)> script;  // before the client connects
    std::function<void(SessionServer&)> push;    // once it is logged on
    std::vector<std::string> lines;
    std::vector<std::string> reports;
  };
  // The bytes are captured by copy, because the returned function runs long after the argument is
  // gone.
  auto body = [](std::vector<std::uint8_t> bytes) { return [bytes](SessionServer& s) { s.PushBody(bytes); }; };
  // The last two bodies are well framed but refused by the parser: type 34 is not accepted from
  // the server, and 5 bytes are fewer than the 13 of a header. They list no lines, which makes the
  // loop look for a single logged exception instead.
  const Case cases[] = {
      {"too big", [](SessionServer& s) { s.ScriptFault(1, SessionFault::OversizedLength, 524288); }, {},
       {"message too big, length:524288"},
       {"Socket Read Data Exception: message too big, When I am 1001."}},
      {"negative length", [](SessionServer& s) { s.ScriptFault(1, SessionFault::OversizedLength, -1); }, {},
       {"exception:engine::HostError: frame length -1 is negative"}, {}},
      {"closed inside a body", [](SessionServer& s) { s.ScriptFault(1, SessionFault::CloseInsideBody); }, {},
       {"connection borken, break!", "can not read enougth data, connection failed!"},
       {"Socket Read Data Exception: connection borken, When I am 1001.",
        "Socket Read Data Exception: can not read enougth data, When I am 1001."}},
      {"type 34", {}, body({34, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 't'}), {}, {}},
      {"body shorter than a header", {}, body({16, 0, 0, 0, 0}), {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The counts below are per case, so the log is emptied first.
    log().Clear();
    // A fresh server per case makes the client's first connection number 1 again, which is the
    // number the scripts refer to, and starts the logon count at zero.
    SessionServer local;
    if (c.script) c.script(local);
    Recorder events;
    auto channel = open("127.0.0.1", local.port(), events);
    channel->start(B("x"));
    // The ping shows that the client is past its logon, so a body pushed next goes to the read
    // loop and not to the code that waits for the logon reply.
    ASSERT_TRUE(WaitFor([&] { return local.logons() >= 1 && !local.received(64).empty(); }));
    if (c.push) c.push(local);
    ASSERT_TRUE(WaitFor([&] { return local.logons() == 2; }));
    EXPECT_EQ(events.count("closed"), 1);
    EXPECT_EQ(logged("Reading loop is broken!"), 1);
    for (const auto& line : c.lines) EXPECT_TRUE(hasLine(line)) << line;
    if (c.lines.empty()) {
      EXPECT_EQ(logged("exception:"), 1);
    }
    for (const auto& text : c.reports) EXPECT_TRUE(reported(text)) << text;
    // 524288 is 0x00080000, sent as 00 08 00 00; with the bytes reversed the dump shows 00 00 08
    // 00.
    if (std::string(c.name) == "too big") {
      // The length bytes are dumped as the reader left them: reversed on a little-endian host.
      EXPECT_EQ(logged("[0000]  00 00 08 00 "), 1);
    }
    finish(channel, events);
  }
}

// The counterpart of the "too big" case: 524287 is the largest body the channel takes, and it has
// to pass without closing the connection.
TEST_F(ChannelTest, ABodyOneByteBelowTheLimitIsReadAndAcknowledged) {
  Recorder events;
  auto channel = open("127.0.0.1", server.port(), events);
  // Written by the callback on another thread and read here, hence atomic.
  std::atomic<std::size_t> received{0};
  channel->regist(NetEngine::io::OnRecv([&](const std::optional<Bytes>& op, const Bytes& payload) {
    if (op && S(*op) == "big") received = payload.size();
  }));
  channel->start(B("x"));
  ASSERT_TRUE(WaitFor([&] { return !server.received(64).empty(); }));
  // 13 header bytes, the opcode length byte, "big", then data up to 524 287 bytes in all.
  Bytes big{16, 0, 0, 0, 0, 0, 0, 0x03, 0xE9, 0, 0, 0, 9, 3, 'b', 'i', 'g'};
  big.resize(524287, 0x5a);
  server.PushBody(big);
  // Type 17 is a Response: the channel answers the pushed request, and the answer carries the
  // request's index, 9.
  ASSERT_TRUE(WaitFor([&] { return server.received(17).size() == 1; }));
  // The callback gets the whole payload, not just the data: 524287 - 13 = 524274 bytes, which
  // includes the opcode length byte and "big".
  EXPECT_EQ(received.load(), 524287u - 13);
  EXPECT_EQ(server.received(17)[0].msgIdx, 9);
  EXPECT_EQ(events.count("closed"), 0);
  finish(channel, events);
}

// Each refused connect gives "open:false" and costs one error. There is no "closed", because no
// connection ever existed, and the worker ends by itself, so the test needs no stop.
TEST_F(ChannelTest, ThreeFailedConnectsSpendABudgetOfThree) {
  Recorder events;
  devserver::RefusingPort refusing;  // held: no other test's server can take the port meanwhile
  auto channel = open("127.0.0.1", refusing.port(), events);
  channel->setMaxErrCnt(3);
  channel->start(B("x"));
  ASSERT_TRUE(WaitFor([&] { return events.count("failed") == 1; }));
  EXPECT_EQ(events.events(), (std::vector<std::string>{"open:false", "open:false", "open:false", "failed"}));
  EXPECT_TRUE(hasLine("too many errors:3, stopped！"));
  EXPECT_TRUE(hasLine("ChannelMainWorker will quit:True, errCnt:3"));
  // The pause is logged after the third failure too; the budget check that ends the worker comes
  // once.
  EXPECT_EQ(logged("Connect failed, wait for a while."), 3);
  EXPECT_EQ(logged("error count is enough!"), 1);
}

TEST_F(ChannelTest, ConnectAttemptsRotateThroughTheAddressesStartingWithTheSecond) {
  // The name is mapped to three loopback addresses, so the test needs no real lookup. The table is
  // emptied again at the end to keep the mapping out of other tests.
  NetEngine::io::SetHostTableForTests({{"three.test", {"127.0.0.2", "127.0.0.3", "127.0.0.4"}}});
  Recorder events;
  const int port = server.port();  // nothing listens on .2, .3 or .4
  auto channel = open("three.test", port, events);
  // Four attempts over three addresses show the wrap-around: second, third, first, then second
  // again.
  channel->setMaxErrCnt(4);
  channel->start(B("x"));
  ASSERT_TRUE(WaitFor([&] { return events.count("failed") == 1; }));
  std::vector<std::string> tried;
  for (const auto& t : log().texts()) {
    auto at = t.find("cannot connect to ");
    if (at != std::string::npos) tried.push_back(t.substr(at + 18, t.find(':', at + 18) - at - 18));
  }
  EXPECT_EQ(tried, (std::vector<std::string>{"127.0.0.3", "127.0.0.4", "127.0.0.2", "127.0.0.3"}));
  NetEngine::io::SetHostTableForTests({});
}

TEST_F(ChannelTest, ANameThatDoesNotResolveCountsAgainstTheBudget) {
  Recorder events;
  // The .invalid domain is reserved and never resolves, so the failure does not depend on the
  // network the test runs in.
  auto channel = open("no-such-host.invalid", 1, events);
  channel->setMaxErrCnt(2);
  channel->start(B("x"));
  ASSERT_TRUE(WaitFor([&] { return events.count("failed") == 1; }));
  EXPECT_EQ(logged("Lookup address failed!"), 2);
  // The lookup fails before any connect is tried, so onOpen does not run, not even with false.
  EXPECT_EQ(events.events(), (std::vector<std::string>{"failed"}));
}

// The message goes to the worker directly, past the channel's own send, so that a request with no
// opcode reaches the writer. Its failure must end the whole connection; otherwise the channel
// would stay up, reading but unable to write.
TEST_F(ChannelTest, AWriterThatDiesEndsItsConnectionSoTheWorkerReconnects) {
  Recorder events;
  auto channel = open("127.0.0.1", server.port(), events);
  channel->start(B("x"));
  ASSERT_TRUE(WaitFor([&] { return !server.received(64).empty(); }));
  // A request without an opcode cannot be serialised: the writer ends.
  channel->mainWorker->send(std::make_shared<NetEngine::session::Request>(), OnResponse());
  // Waiting for the second ping as well as the second logon makes sure the new connection is ready
  // before the test sends on it.
  ASSERT_TRUE(WaitFor([&] { return server.logons() == 2 && server.received(64).size() == 2; }));
  EXPECT_EQ(events.count("closed"), 1);
  // The new connection carries requests again.
  std::atomic<bool> answered{false};
  channel->send(B("echo"), B("hi"), [&](bool done, const std::optional<Bytes>& data, int) {
    answered = done && data && S(*data) == "hi";
  });
  EXPECT_TRUE(WaitFor([&] { return answered.load(); }));
  finish(channel, events);
}

// Disconnect drops only the current connection, whereas stop ends the channel. The events match
// those of a close by the server.
TEST_F(ChannelTest, DisconnectEndsTheConnectionAndTheChannelReconnectsByItself) {
  Recorder events;
  auto channel = open("127.0.0.1", server.port(), events);
  // Before the first logon there is no response at all, which is distinct from an empty one.
  EXPECT_EQ(channel->getLogonResponse(), std::nullopt);
  channel->start(B("x"));
  ASSERT_TRUE(WaitFor([&] { return !server.received(64).empty(); }));
  channel->disconnect();
  ASSERT_TRUE(WaitFor([&] { return server.received(64).size() == 2; }));
  EXPECT_EQ(events.events(),
            (std::vector<std::string>{"open:true", "logon:1001:ok", "closed", "open:true", "logon:1001:ok"}));
  EXPECT_EQ(channel->getLogonResponse(), std::optional<Bytes>(B("ok")));
  finish(channel, events);
}

TEST_F(ChannelTest, ClosingFromThisSideIsOrderlyLogsNoErrorAndSendsNoReport) {
  Recorder events;
  auto channel = open("127.0.0.1", server.port(), events);
  channel->start(B("x"));
  ASSERT_TRUE(WaitFor([&] { return !server.received(64).empty(); }));
  channel->disconnect();
  ASSERT_TRUE(WaitFor([&] { return server.received(64).size() == 2; }));
  EXPECT_EQ(logged("the connection was closed on this side"), 1);
  // Stopping ends the read loop the same way (or at its stop check, when a frame came first),
  // and the writer's interrupted wait is no failure either.
  finish(channel, events);
  // One writer per connection: the first was ended by disconnect, the second by stop.
  ASSERT_TRUE(WaitFor([&] { return logged("the writer stopped: ") == 2; }));
  // The whole log is searched, so an error of any text fails the test. The line about the broken
  // read loop is still expected, but as a warning.
  for (const auto& entry : log().entries()) {
    EXPECT_NE(entry.level, engine::LogLevel::Error) << entry.text;
    if (entry.text == "Reading loop is broken!") {
      EXPECT_EQ(entry.level, engine::LogLevel::Warning);
    }
  }
  EXPECT_EQ(logged("Reading loop is broken!"), 2);
  // Reports travel through the pump in the order they were posted: once a later action ran,
  // any report of those closes has run before it.
  std::atomic<bool> flushed{false};
  // The marker is posted from another thread, as the worker's reports are, and the join makes sure
  // it is queued before frames run. Once it has run, a count of zero means that no report was sent
  // and not that one is still on its way.
  std::thread([&] { UnityThreadRunner::Run([&] { flushed = true; }); }).join();
  ASSERT_TRUE(frameUntil([&] { return flushed.load(); }));
  EXPECT_EQ(reports.count("Socket Read Data Exception: failed to read package length, When I am 1001."), 0);
  EXPECT_EQ(logged("failed to read package length"), 0);
  EXPECT_EQ(events.count("closed"), 2);
}

TEST_F(ChannelTest, APublishOrSubscribeBeforeTheReadLoopNoticesADisconnectIsLoggedAsRefused) {
  // The second logon is made to fail so that the channel ends on its own once released; the test
  // waits for that "failed" and calls no stop.
  server.ScriptFault(2, SessionFault::ShortLogonReply);  // no second connection carries anything
  Recorder events;
  auto channel = open("127.0.0.1", server.port(), events);
  // The worker is held inside onRecv, so its read loop cannot notice the disconnect yet.
  std::mutex mutex;
  std::condition_variable cv;
  bool inside = false, release = false;
  // Blocks the reading thread until the test sets release. The limit of ten seconds keeps a failed
  // assertion from leaving the worker stuck.
  channel->regist(NetEngine::io::OnRecv([&](const std::optional<Bytes>&, const Bytes&) {
    std::unique_lock lock(mutex);
    inside = true;
    cv.notify_all();
    cv.wait_for(lock, std::chrono::seconds(10), [&] { return release; });
  }));
  channel->start(B("x"));
  ASSERT_TRUE(WaitFor([&] { return !server.received(64).empty(); }));
  // The pushed request is what brings the worker into the blocking callback.
  server.PushRequest("hold", B("-"));
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return inside; }));
  }
  // From here until release the connection is gone but the read loop has not seen it, which is the
  // gap that publish and subscribe have to cope with.
  channel->disconnect();
  channel->publish(B("news"), B("late"));
  channel->subscribe(B("news"), [](const Bytes&, const Bytes&) {});
  // One line for the publish and one for the subscribe; neither may be dropped silently.
  EXPECT_EQ(logged("connection is not ready, ignore."), 2);
  EXPECT_EQ(logged("Type:Publish, userId:1001, index:0 was not written: its connection ended first"), 1);
  {
    // Set under the mutex, so the change cannot fall between the waiter's check and its sleep,
    // where the wake-up would be lost.
    std::lock_guard lock(mutex);
    release = true;
  }
  cv.notify_all();
  ASSERT_TRUE(WaitFor([&] { return events.count("failed") == 1; }));
  // Types 33 and 32 are Publish and Subscribe: neither message reached the server on either
  // connection.
  EXPECT_TRUE(server.received(33).empty());
  EXPECT_TRUE(server.received(32).empty());
}

// Tries send in three states: before start, while connects are refused, and after the stop. Each
// returns 0, and the callback given to the first send is never run, not even to say that it
// failed.
TEST_F(ChannelTest, SendIsRefusedWhileNoConnectionIsUp) {
  Recorder events;
  devserver::RefusingPort refusing;
  auto channel = open("127.0.0.1", refusing.port(), events);
  bool called = false;
  EXPECT_EQ(channel->send(B("op"), B("x"), [&](bool, const std::optional<Bytes>&, int) { called = true; }), 0);
  EXPECT_TRUE(hasLine("connection is not ready, ignore."));
  channel->start(B("x"));
  EXPECT_EQ(channel->send(B("op"), B("x"), OnResponse()), 0);
  finish(channel, events);
  EXPECT_EQ(channel->send(B("op"), B("x"), OnResponse()), 0);
  EXPECT_FALSE(called);
}

// The server answers to user 1002 while the channel is logged on as 1001. The mismatch is only
// reported: the request, the first one and so index 1, is still completed with done set.
TEST_F(ChannelTest, AResponseForAnotherUserIsReportedAndStillDelivered) {
  server.ScriptFault(1, SessionFault::WrongUserId);
  Recorder events;
  auto channel = open("127.0.0.1", server.port(), events);
  channel->start(B("x"));
  ASSERT_TRUE(WaitFor([&] { return !server.received(64).empty(); }));
  std::atomic<int> answered{0};
  int index = channel->send(B("echo"), B("hi"), [&](bool done, const std::optional<Bytes>&, int idx) {
    if (done) answered = idx;
  });
  ASSERT_TRUE(WaitFor([&] { return answered.load() == index; }));
  EXPECT_TRUE(reported("TCP Response Wrong User Exception: Msg 1 To 1002, When I am 1001."));
  finish(channel, events);
}

TEST_F(ChannelTest, PublicationsReachSubscribersAndRoomMessagesReachTheOthers) {
  Recorder a, b;
  auto alice = open("127.0.0.1", server.port(), a);
  auto bob = open("127.0.0.1", server.port(), b);
  Recorder got;
  alice->regist(NetEngine::io::OnRoomMsg([&](int room, int sender, int receiver, const std::optional<Bytes>& op,
                                            const Bytes& message) {
    got.add(engine::Format("room:{0}:{1}:{2}:{3}:{4}", room, sender, receiver, op ? S(*op) : "none", S(message)));
  }));
  alice->start(B("alice"));
  // Alice's ping is awaited before Bob starts so that she logs on first and gets id 1001, leaving
  // 1002 for him. The sender checks below rely on this.
  ASSERT_TRUE(WaitFor([&] { return server.received(64).size() == 1; }));
  bob->start(B("bob"));
  ASSERT_TRUE(WaitFor([&] { return server.received(64).size() == 2; }));
  alice->subscribe(B("news"), [&](const Bytes& topic, const Bytes& data) { got.add(S(topic) + ":" + S(data)); });
  // The subscription has to be at the server before Bob publishes, or the message could arrive
  // while nobody is subscribed.
  ASSERT_TRUE(WaitFor([&] { return server.received(32).size() == 1; }));
  bob->publish(B("news"), B("hello"));
  ASSERT_TRUE(WaitFor([&] { return got.count("news:hello") == 1; }));
  EXPECT_EQ(server.received(33)[0].userId, 1002);  // the publication carries bob's id as sender
  // A publication's payload starts with the sender's id, so it is carried both in the header and
  // here.
  EXPECT_EQ(NetEngine::BinUtils::toLongValue(server.received(33)[0].payload, 0), 1002);

  std::atomic<bool> answered{false};
  // Room, sender and receiver travel as the caller gave them: the sender stays 2 although Bob is
  // logged on as 1002.
  bob->sendRoomMsg(7, 2, 3, B("r"), B("yo"), [&](bool done, const std::optional<Bytes>&, int) { answered = done; });
  ASSERT_TRUE(WaitFor([&] { return got.count("room:7:2:3:r:yo") == 1 && answered; }));
  const auto room = server.received(48)[0];
  // Three 4-byte ids, the opcode length, one byte for "r" and two for "yo" make 16. The length
  // byte therefore sits at index 12.
  EXPECT_EQ(room.payload.size(), 12u + 1 + 1 + 2);
  EXPECT_EQ(room.payload[12], 1);
  // An empty opcode travels as length 0 and reaches the receiver as none.
  bob->sendRoomMsg(8, 2, 3, std::nullopt, B("hush"), OnResponse());
  EXPECT_TRUE(WaitFor([&] { return got.count("room:8:2:3:none:hush") == 1; }));

  // A subscription without a callback is answered with a log line.
  alice->subscribe(B("quiet"), NetEngine::io::OnSubscribe());
  EXPECT_TRUE(hasLine("Subscribe handle not found!"));
  // The opcode length is a single byte, so 255 is the most it can hold. With 256 the exception
  // reaches the caller of send, unlike the bad request handed to the worker directly, which ended
  // the writer.
  EXPECT_THROW(alice->send(Bytes(256, 'o'), B("x"), OnResponse()), engine::HostError);
  finish(alice, a);
  finish(bob, b);
}

// A frame body as the server sends it: type, user id, index, payload (big-endian).
Bytes Body(std::uint8_t type, std::int64_t userId, const Bytes& payload) {
  // The frame length is not part of the result, and the index is always 0. For user 1001, which is
  // 0x3E9, the eight id bytes end in 03 E9.
  Bytes body{type};
  for (int shift = 56; shift >= 0; shift -= 8) body.push_back(static_cast<std::uint8_t>(userId >> shift));
  body.insert(body.end(), 4, 0);
  body.insert(body.end(), payload.begin(), payload.end());
  return body;
}
// Eight bytes with the highest first, for the int64 fields inside a payload.
Bytes Long(std::int64_t value) {
  Bytes out;
  for (int shift = 56; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
  return out;
}

TEST_F(ChannelTest, ThePongGivesHalfItsAgeAsLatencyAndTheUsersErrorCountComesRoundAtThree) {
  Recorder events;
  auto channel = open("127.0.0.1", server.port(), events);
  Recorder pongs;
  channel->regist(NetEngine::io::OnPong([&](std::int64_t sequence, std::int64_t timestamp) {
    pongs.add(engine::Format("{0}:{1}", sequence, timestamp));
  }));
  // Taken before the start, so it is a lower bound for the time the ping carries.
  const std::int64_t before = NetEngine::BinUtils::UnixTimeNow();
  channel->start(B("x"));
  ASSERT_TRUE(WaitFor([&] { return pongs.events().size() == 1; }));
  // The pong of the channel's own ping: sequence 0, the ping's time, a latency of a loopback trip.
  const auto ping = server.received(64).at(0);
  // The timestamp follows the 8-byte sequence, hence offset 8.
  const std::int64_t sentAt = NetEngine::BinUtils::toLongValue(ping.payload, 8);
  EXPECT_GE(sentAt, before);
  EXPECT_EQ(pongs.events()[0], engine::Format("0:{0}", sentAt));
  EXPECT_GE(channel->getLatency(), 0);
  EXPECT_LT(channel->getLatency(), 1000);

  // A pong whose ping left 4 s ago: half of that.
  Bytes payload = Long(9);
  // The time is in milliseconds, so this pong looks 4000 ms old and should give a latency of about
  // 2000. The range up to 3000 leaves the delivery up to two seconds.
  Bytes stamp = Long(NetEngine::BinUtils::UnixTimeNow() - 4000);
  payload.insert(payload.end(), stamp.begin(), stamp.end());
  server.PushBody(Body(65, 1001, payload));
  ASSERT_TRUE(WaitFor([&] { return pongs.events().size() == 2; }));
  EXPECT_EQ(pongs.events()[1].substr(0, 2), "9:");
  EXPECT_GE(channel->getLatency(), 2000);
  EXPECT_LT(channel->getLatency(), 3000);
  EXPECT_EQ(logged(engine::Format("get pong and set latency to {0}", channel->getLatency())), 1);

  // The user's own error count: every third call says so and starts again; the channel's own
  // error budget is not touched.
  std::vector<bool> came;
  // The third call returns true and starts the count again, so the fourth returns false and leaves
  // it at 1.
  for (int i = 0; i < 4; ++i) came.push_back(channel->addErrorCnt());
  EXPECT_EQ(came, (std::vector<bool>{false, false, true, false}));
  EXPECT_EQ(channel->getErrorCnt(), 1);
  EXPECT_TRUE(channel->isConnect());
  finish(channel, events);
}

TEST_F(ChannelTest, APublicationOnATopicUnsubscribedFromFindsNoCallback) {
  Recorder events;
  auto channel = open("127.0.0.1", server.port(), events);
  channel->start(B("x"));
  ASSERT_TRUE(WaitFor([&] { return !server.received(64).empty(); }));
  Recorder got;
  channel->subscribe(B("news"), [&](const Bytes& topic, const Bytes& data) { got.add(S(topic) + ":" + S(data)); });
  channel->subscribe(B("kept"), [&](const Bytes& topic, const Bytes& data) { got.add(S(topic) + ":" + S(data)); });
  // The other topic stays subscribed to show that only this one is removed.
  channel->unSubscribe(B("news"));
  ASSERT_TRUE(WaitFor([&] { return server.received(34).size() == 1; }));
  EXPECT_EQ(S(server.received(34)[0].payload), "news");
  // The server pushes both topics anyway (as one that missed the unsubscribe would).
  for (const char* topic : {"news", "kept"}) {
    // Laid out as a Publish payload: sender 1002, a two-byte topic length of 0 and 4, the topic,
    // then the text. Both topics have four letters, so the fixed length fits either.
    Bytes payload = Long(1002);
    payload.push_back(0);
    payload.push_back(4);
    payload.insert(payload.end(), topic, topic + 4);
    Bytes text = B("late");
    payload.insert(payload.end(), text.begin(), text.end());
    server.PushBody(Body(33, 1001, payload));
  }
  // "news" is pushed first, so once "kept" has arrived the other has already been handled, and its
  // absence from the list is conclusive.
  ASSERT_TRUE(WaitFor([&] { return got.count("kept:late") == 1; }));
  EXPECT_EQ(got.events(), (std::vector<std::string>{"kept:late"}));
  EXPECT_TRUE(hasLine("Sub Callback for news not found!"));
  EXPECT_TRUE(channel->isConnect()) << "a publication nobody waits for is no failure";
  finish(channel, events);
}

TEST_F(ChannelTest, WithoutABudgetAnUnreachableServerIsTriedAgainAfterEachPauseUntilStopped) {
  Recorder events;
  devserver::RefusingPort refusing;
  auto channel = open("127.0.0.1", refusing.port(), events);
  std::mutex mutex;
  std::vector<std::chrono::steady_clock::time_point> attempts;
  // This replaces the onOpen that open registered, which is why the final list of events holds no
  // "open:false".
  channel->regist(OnOpen([&](bool) {
    std::lock_guard lock(mutex);
    attempts.push_back(std::chrono::steady_clock::now());
  }));
  channel->start(B("x"));  // the budget stays 0: unlimited
  ASSERT_TRUE(WaitFor([&] {
    std::lock_guard lock(mutex);
    return attempts.size() >= 12;
  }));
  EXPECT_EQ(events.count("failed"), 0);
  EXPECT_EQ(logged("too many errors"), 0);
  // Errors are still counted without a budget, but the count is ignored and the channel goes on
  // trying.
  EXPECT_GE(logged("ignore error count."), 12);
  {
    std::lock_guard lock(mutex);
    // Each gap is measured between two onOpen calls and must be at least the worker's delay, which
    // shows that failed connects do not turn into a busy loop.
    for (std::size_t i = 1; i < attempts.size(); ++i)
      EXPECT_GE(attempts[i] - attempts[i - 1], std::chrono::milliseconds(NetEngine::io::ChannelMainWorker::delayPeriod))
          << "attempt " << i << " came without the pause";
  }
  finish(channel, events);
  EXPECT_EQ(events.events(), (std::vector<std::string>{"failed"}));
}

// With a budget of 2 the single error is survived, and the connection that follows resets the
// count. With a budget of 1 the same error ends the worker.
TEST_F(ChannelTest, AnOnOpenThatThrowsCountsAnErrorAgainstTheBudget) {
  struct Case {
    int budget;
    bool ends;
  };
  for (const Case& c : {Case{2, false}, Case{1, true}}) {
    SCOPED_TRACE(c.budget);
    log().Clear();
    Recorder events;
    auto channel = open("127.0.0.1", server.port(), events);
    // Throws only for a successful open, and replaces the recording callback, so no "open:true" is
    // expected below.
    channel->regist(OnOpen([](bool ok) {
      if (ok) throw std::runtime_error("the script's onOpen failed");
    }));
    channel->setMaxErrCnt(c.budget);
    channel->start(B("x"));
    if (c.ends) {
      // The one error spends the budget: the worker ends (after the logon it had begun).
      ASSERT_TRUE(WaitFor([&] { return events.count("failed") == 1; }));
      EXPECT_TRUE(hasLine("too many errors:1, stopped！"));
      EXPECT_FALSE(channel->isConnect());
      // The worker has already ended and reported "failed", so there is nothing left to stop.
      continue;
    }
    std::atomic<bool> answered{false};
    ASSERT_TRUE(WaitFor([&] { return events.count("logon:1001:ok") == 1; }));
    EXPECT_TRUE(hasLine("error count increased to 1"));
    EXPECT_TRUE(hasLine("connected, reset error count."));
    // An answered request shows that the connection whose onOpen threw is still usable.
    channel->send(B("echo"), B("hi"), [&](bool done, const std::optional<Bytes>&, int) { answered = done; });
    EXPECT_TRUE(WaitFor([&] { return answered.load(); }));
    finish(channel, events);
  }
}

}  // namespace
}  // namespace orbtest
