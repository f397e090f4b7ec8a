// The main-thread pump and the engine facade: results delivered on the main thread in order,
// productors in registration order, pausing, cancelling a queued result, the runner's warnings,
// posted actions, failing tasks, and the shutdown when the runner goes away.
#include <gtest/gtest.h>

#include <thread>

#include "engine/game_object.h"
#include "engine/time.h"
#include "network/io/net_engine_wrapper.h"
#include "network/tests/io_test_support.h"

namespace orbtest {
namespace {

using NetEngine::io::NetEngineWrapper;
using NetEngine::io::OnClosed;
using NetEngine::io::OnFailed;

// Drives the network engine against a loopback session server and checks what reaches the caller,
// on which thread and in what order. Network threads and addTask only put results into a wrapper's
// queue; the UnityThreadRunner empties those queues while frames run. The tests therefore use two
// waits: WaitFor polls in real time without running a frame, so an answer can arrive yet stay
// queued, while frameUntil and runFrames let the pump deliver it. Callbacks write short strings
// into a Recorder or a vector, and the tests compare these as exact sequences.
class PumpTest : public SessionTest {
 protected:
  // Callbacks are registered before start, and the wrapper is returned after the logon has been
  // pumped, so a connected test's event list begins with "logon:1001:ok:True". The callbacks hold
  // the recorder by reference, so it must outlive the wrapper; callers declare it first for that
  // reason.
  std::unique_ptr<NetEngineWrapper> connect(Recorder& events) {
    auto wrapper = std::make_unique<NetEngineWrapper>("127.0.0.1", server.port(), 3);
    const auto mainThread = std::this_thread::get_id();
    wrapper->registOnChannelLogon([&events, mainThread](std::int64_t id, const Bytes& data) {
      events.add(engine::Format("logon:{0}:{1}:{2}", id, S(data), std::this_thread::get_id() == mainThread));
    });
    wrapper->registOnChannelClosed(OnClosed([&events] { events.add("closed"); }));
    wrapper->registOnFailed(OnFailed([&events] { events.add("failed"); }));
    wrapper->start(B("player"));
    // EXPECT rather than ASSERT, because a fatal gtest assertion returns void and cannot be used
    // in a function that returns a value.
    EXPECT_TRUE(frameUntil([&] { return events.count("logon:1001:ok:True") == 1; }));
    return wrapper;
  }
  NetEngine::io::OnResponse record(Recorder& events) {
    const auto mainThread = std::this_thread::get_id();
    // The text is done, data, request index, then whether the call came on the main thread: an
    // echo of "one" for request 1 gives "response:True:one:1:True". Absent data is written as
    // "none".
    return [&events, mainThread](bool done, const std::optional<Bytes>& data, int idx) {
      events.add(engine::Format("response:{0}:{1}:{2}:{3}", done, data ? S(*data) : "none", idx,
                                std::this_thread::get_id() == mainThread));
    };
  }
};

TEST_F(PumpTest, LogonAndResponsesArriveOnTheMainThreadThroughThePump) {
  Recorder events;
  auto wrapper = connect(events);
  EXPECT_EQ(wrapper->getLogonResponse(), std::optional<std::string>("ok"));
  // Request indexes start at 1 on a fresh wrapper, and the same number comes back as the
  // callback's idx.
  EXPECT_EQ(wrapper->send("echo", B("one"), record(events)), 1);
  EXPECT_EQ(wrapper->send("echo", B("two"), record(events)), 2);
  // Nothing is delivered between frames: the results wait for the pump.
  ASSERT_TRUE(WaitFor([&] { return !wrapper->isPending(1) && !wrapper->isPending(2); }));
  EXPECT_EQ(events.count("response:True:one:1:True"), 0);
  ASSERT_TRUE(frameUntil([&] { return events.count("response:True:two:2:True") == 1; }));
  EXPECT_EQ(events.events(), (std::vector<std::string>{"logon:1001:ok:True", "response:True:one:1:True",
                                                       "response:True:two:2:True"}));
  wrapper->stop();
  // The closing events go through the pump too, so frames have to run before they can be seen.
  // With "failed" last and "closed" counted once, the close is known to come first.
  ASSERT_TRUE(frameUntil([&] { return events.count("failed") == 1; }));
  EXPECT_EQ(events.events().back(), "failed");
  EXPECT_EQ(events.count("closed"), 1);
}

// The virtual clock follows real time while the client waits on the session server: from the
// start to the logon's answer, and for each request until its answer (or failure) has come.
TEST_F(PumpTest, TheOpeningAndEachUnansweredRequestAreOutsideWaits) {
  // The server gives no answer to this op, so request 1 stays outstanding until the channel is
  // stopped.
  server.Ignore("never");
  Recorder events;
  auto wrapper = connect(events);
  ASSERT_TRUE(WaitFor([] { return engine::OutsideWait::Outstanding() == 0; })) << "the opening is over at the logon";
  wrapper->send("never", B("?"), record(events));
  wrapper->send("echo", B("one"), record(events));
  // A lower bound, because the echo may already have been answered on a network thread: the count
  // can be 2 or 1 here, depending on timing.
  EXPECT_GE(engine::OutsideWait::Outstanding(), 1);
  ASSERT_TRUE(frameUntil([&] { return events.count("response:True:one:2:True") == 1; }));
  EXPECT_EQ(engine::OutsideWait::Outstanding(), 1) << "the unanswered request is still waited on";
  wrapper->stop();
  ASSERT_TRUE(frameUntil([&] { return events.count("failed") == 1; }));
  // No frame is needed for this: stopping ends the wait of the unanswered request as well, and the
  // count falls back to zero.
  EXPECT_TRUE(WaitFor([] { return engine::OutsideWait::Outstanding() == 0; })) << "a stopped channel waits no more";
}

TEST_F(PumpTest, AServerRequestIsAcknowledgedOnlyWhenOnRecvIsSet) {
  Recorder events;
  auto wrapper = connect(events);
  const int unheard = server.PushRequest("push", B("a"));
  // The log line must be seen before the callback is set; otherwise the first push could still be
  // on its way and reach the new callback.
  ASSERT_TRUE(WaitFor([&] { return logged("callback not registed, ignore Type:Request") == 1; }));
  wrapper->registOnChannelRecv([&](const std::optional<Bytes>& op, const Bytes& payload) {
    events.add("recv:" + S(op.value_or(Bytes{})) + ":" + S(payload));
  });
  const int heard = server.PushRequest("push", B("b"));
  // The payload handed over still carries the op in front of the data: length byte 4, "push", then
  // "b". The op is also passed separately as the first argument.
  ASSERT_TRUE(frameUntil([&] { return events.count("recv:push:\x04pushb") == 1; }));
  ASSERT_TRUE(WaitFor([&] { return server.received(17).size() == 1; }));
  const auto ack = server.received(17)[0];
  // Two requests were pushed but one acknowledgement came back, and it bears the index of the
  // second, the one that had a callback.
  EXPECT_EQ(ack.msgIdx, heard);
  EXPECT_NE(ack.msgIdx, unheard);
  EXPECT_EQ(ack.userId, 1001);
  EXPECT_TRUE(ack.payload.empty());  // a 13-byte body
}

TEST_F(PumpTest, ProductorsAreDrainedInRegistrationOrderEachFrame) {
  // Constructing a wrapper registers it with the runner, so the declaration order sets the drain
  // order. Neither is started; only their task queues are used.
  NetEngineWrapper a("127.0.0.1", 1, 3), b("127.0.0.1", 1, 3);
  std::vector<std::string> ran;
  // Queued first on purpose: b1 still runs last, since registration order counts and not the time
  // of queueing.
  b.addTask(0, [&] { ran.push_back("b1"); });
  a.addTask(0, [&] { ran.push_back("a1"); });
  a.addTask(0, [&] {
    ran.push_back("a2");
    // The runner keeps taking tasks from one productor until its queue is empty, so a3 runs before
    // b1. A task that kept adding tasks would hold back the productors after it.
    a.addTask(0, [&] { ran.push_back("a3"); });  // queued while draining: same pass
  });
  runFrames(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"a1", "a2", "a3", "b1"}));
}

TEST_F(PumpTest, ATaskThatPausesStopsDeliveryRightAfterItselfUntilResumed) {
  NetEngineWrapper a("127.0.0.1", 1, 3), b("127.0.0.1", 1, 3);
  std::vector<std::string> ran;
  a.addTask(0, [&] {
    ran.push_back("a1");
    // The pause takes effect when the next task would be fetched: a1 itself runs to its end, while
    // a2 and the other wrapper's b1 stay queued.
    UnityThreadRunner::Instance()->pauseTask();
  });
  a.addTask(0, [&] { ran.push_back("a2"); });
  b.addTask(0, [&] { ran.push_back("b1"); });
  runFrames(3);
  EXPECT_EQ(ran, (std::vector<std::string>{"a1"}));
  EXPECT_TRUE(hasLine("paused, return from getting task"));
  UnityThreadRunner::Instance()->resumeTask();
  // Nothing was lost during the pause; a single frame delivers the rest in the usual order.
  runFrames(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"a1", "a2", "b1"}));
}

TEST_F(PumpTest, CancellingAQueuedResultRemovesItAndReturnsFalse) {
  Recorder events;
  auto wrapper = connect(events);
  const int queued = wrapper->send("echo", B("late"), record(events));
  ASSERT_TRUE(WaitFor([&] { return !wrapper->isPending(queued); }));  // answered, task queued
  // False here does not mean that nothing was cancelled: the queued result is removed and its
  // callback will not run. True is returned for a request that is still in flight, as below.
  EXPECT_FALSE(wrapper->cancel(queued));
  EXPECT_TRUE(hasLine(engine::Format("found {0} task in UITask list, removed!", queued)));

  server.Ignore("slow");
  const int inFlight = wrapper->send("slow", B("x"), record(events));
  EXPECT_TRUE(wrapper->cancel(inFlight));
  EXPECT_TRUE(hasLine(engine::Format("{0} task has been removed in Network list", inFlight)));
  EXPECT_FALSE(wrapper->cancel(99));
  EXPECT_TRUE(hasLine("99 task not found in UI thread!"));
  // Gives either cancelled callback the chance to appear; the list must still hold the logon
  // alone.
  runFrames(5);
  EXPECT_EQ(events.events(), (std::vector<std::string>{"logon:1001:ok:True"}));
}

TEST_F(PumpTest, ATaskCancelsAResultQueuedBehindItInTheSamePass) {
  NetEngineWrapper a("127.0.0.1", 1, 3);
  std::vector<std::string> ran;
  a.addTask(0, [&] {
    ran.push_back("first");
    // 7 is the id given to addTask below. The cancel happens while the queue is being drained, so
    // the pump must look at the live queue; working from a copy taken at the start of the pass
    // would still run the removed task.
    EXPECT_FALSE(a.cancel(7));
  });
  a.addTask(7, [&] { ran.push_back("cancelled"); });
  a.addTask(0, [&] { ran.push_back("last"); });
  runFrames(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "last"}));
  EXPECT_TRUE(hasLine("found 7 task in UITask list, removed!"));
}

TEST_F(PumpTest, RoomMessagesCarryTheSaveFlagAsTheirOpcode) {
  Recorder events;
  auto wrapper = connect(events);
  wrapper->sendRoomMsg(1, 2, 3, true, B("keep"), record(events));
  wrapper->sendRoomMsg(1, 2, 3, false, B("drop"), record(events));
  // Room messages draw from the same index sequence as other requests, so the second has index 2.
  // Once its answer is here, the server has received both.
  ASSERT_TRUE(frameUntil([&] { return events.count("response:True:drop:2:True") == 1; }));
  const auto rooms = server.received(48);
  ASSERT_EQ(rooms.size(), 2u);
  // Byte 12 is 1 in both messages, and byte 13 follows the flag: 0x01 for true, 0x00 for false.
  EXPECT_EQ((std::vector<int>{rooms[0].payload[12], rooms[0].payload[13]}), (std::vector<int>{1, 0x01}));
  EXPECT_EQ((std::vector<int>{rooms[1].payload[12], rooms[1].payload[13]}), (std::vector<int>{1, 0x00}));
}

TEST_F(PumpTest, WithoutProductorsTheRunnerWarnsInTheFirstElevenFramesOnly) {
  // Runs well past eleven frames, so the count shows that the warning stops as well as how often
  // it appears. No wrapper is built in this test, so the runner has no productor.
  runFrames(20);
  EXPECT_EQ(logged("no task productor found!"), 11);
}

TEST_F(PumpTest, ARegisteredProductorIsNotRegisteredTwice) {
  NetEngineWrapper a("127.0.0.1", 1, 3);
  // The constructor has already registered the wrapper, so this call is the duplicate; it is
  // logged and ignored, and the wrapper's tasks still run.
  UnityThreadRunner::Instance()->registTaskProductor(&a);
  EXPECT_TRUE(hasLine("ignore duplicate task productor:NetEngine::io::NetEngineWrapper"));
  int ran = 0;
  a.addTask(0, [&] { ++ran; });
  runFrames(1);
  EXPECT_EQ(ran, 1);
}

TEST_F(PumpTest, FailingTasksAndActionsAreLoggedAndTheRestStillRun) {
  NetEngineWrapper a("127.0.0.1", 1, 3);
  std::vector<std::string> ran;
  a.addTask(0, [] { throw engine::HostError("lua error"); });
  a.addTask(0, [&] { ran.push_back("task"); });
  // The actions are posted from another thread because Run throws on the main one, as checked at
  // the end of the test. Joining before the frame makes sure both are queued in time.
  std::thread worker([&] {
    UnityThreadRunner::Run([] { throw engine::HostError("action error"); });
    UnityThreadRunner::Run([&] { ran.push_back("action"); });
  });
  worker.join();
  runFrames(1);
  // Posted actions run before the productors' tasks within a frame, although the tasks were queued
  // first here. The exception thrown ahead of each one did not stop it.
  EXPECT_EQ(ran, (std::vector<std::string>{"action", "task"}));
  EXPECT_TRUE(hasLine("ignore exception while handle task:engine::HostError: lua error"));
  EXPECT_EQ(logged("action error"), 1);
  try {
    UnityThreadRunner::Run([] {});
    FAIL() << "Run on the main thread must fail";
  } catch (const engine::HostError& e) {
    EXPECT_STREQ(e.what(), "This api can not be called in unity thread");
  }
}

// Every event callback given to the wrapper has one shape: fired on a network thread it only
// queues a task (and logs its line), and the task calls it with the same arguments on the main
// thread in the next frame.
TEST_F(PumpTest, EachRegisteredCallbackIsQueuedOnTheNetworkThreadAndCalledOnTheMainThread) {
  using namespace NetEngine::io;
  const auto mainThread = std::this_thread::get_id();
  // One row per event: how to register its callback, how to fire it as the channel would, and the
  // text and log lines expected. A new callback on the wrapper needs a row here to be covered.
  struct Case {
    const char* name;
    std::function<void(NetEngineWrapper&, Recorder&)> regist;
    std::function<void(TcpChannelImpl&)> fire;  // as the channel's threads do
    std::string called;
    std::string queuedLine;  // logged on the network thread ("" for none)
    std::string taskLine;    // logged on the main thread before the call ("" for none)
  };
  // The suffix names the thread that made the call, so a callback run directly on the network
  // thread would give "@network" and fail the comparison.
  auto onMain = [mainThread](Recorder& events, std::string text) {
    events.add(text + (std::this_thread::get_id() == mainThread ? "@main" : "@network"));
  };
  const Case cases[] = {
      {"logon", [&](NetEngineWrapper& w, Recorder& e) {
         w.registOnChannelLogon([&, onMain](std::int64_t id, const Bytes& d) { onMain(e, engine::Format("logon:{0}:{1}", id, S(d))); });
       }, [](TcpChannelImpl& c) { c.slot(&c.onLogon)(7, B("ok")); }, "logon:7:ok@main", "onLogon has been added to action queue!", ""},
      {"open", [&](NetEngineWrapper& w, Recorder& e) {
         w.registOnChannelOpen([&, onMain](bool ok) { onMain(e, engine::Format("open:{0}", ok)); });
       }, [](TcpChannelImpl& c) { c.slot(&c.onOpen)(false); }, "open:False@main", "OnOpen has been added to action queue!", ""},
      {"closed", [&](NetEngineWrapper& w, Recorder& e) {
         w.registOnChannelClosed(OnClosed([&, onMain] { onMain(e, "closed"); }));
       }, [](TcpChannelImpl& c) { c.slot(&c.onClosed)(); }, "closed@main", "", ""},
      {"recv", [&](NetEngineWrapper& w, Recorder& e) {
         w.registOnChannelRecv([&, onMain](const std::optional<Bytes>& op, const Bytes& d) { onMain(e, "recv:" + S(*op) + ":" + S(d)); });
       }, [](TcpChannelImpl& c) { c.slot(&c.onRecv)(B("op"), B("data")); }, "recv:op:data@main", "OnRecv has been added to action queue!", ""},
      {"room", [&](NetEngineWrapper& w, Recorder& e) {
         // Fired without an op, to check that the empty optional survives the queue and is
         // recorded as "none". The length of 3 in the log line is that of "hey".
         w.registOnRcvRoomMsg([&, onMain](int room, int from, int to, const std::optional<Bytes>& op, const Bytes& m) {
           onMain(e, engine::Format("room:{0}:{1}:{2}:{3}:{4}", room, from, to, op ? S(*op) : "none", S(m)));
         });
       }, [](TcpChannelImpl& c) { c.slot(&c.onRoomMsg)(5, 6, 7, std::nullopt, B("hey")); }, "room:5:6:7:none:hey@main", "",
       "create onRoomMsg task, roomID:5, length:3"},
      {"failed", [&](NetEngineWrapper& w, Recorder& e) { w.registOnFailed(OnFailed([&, onMain] { onMain(e, "failed"); })); },
       [](TcpChannelImpl& c) { c.slot(&c.onFailed)(); }, "failed@main", "", ""},
      {"pong", [&](NetEngineWrapper& w, Recorder& e) {
         // The second value used here does not fit in 32 bits, so narrowing it anywhere along the
         // way would change the recorded text.
         w.registOnPong([&, onMain](std::int64_t seq, std::int64_t at) { onMain(e, engine::Format("pong:{0}:{1}", seq, at)); });
       }, [](TcpChannelImpl& c) { c.slot(&c.onPong)(3, 1234567890123); }, "pong:3:1234567890123@main", "", ""},
      {"subscribe", [&](NetEngineWrapper& w, Recorder& e) {
         w.subscribe("news", [&, onMain](const Bytes& t, const Bytes& d) { onMain(e, "sub:" + S(t) + ":" + S(d)); });
       }, [](TcpChannelImpl& c) {
         // Subscriptions sit in a map with its own lock, which is held during the call. The
         // registered callback merely queues a task, so the subscriber's own code does not run
         // under that lock.
         engine::MutexLock lock(c.subscribesLock);
         c.subscribes.at("news")(B("news"), B("late"));
       }, "sub:news:late@main", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder events;
    NetEngineWrapper wrapper("127.0.0.1", server.port(), 3);
    c.regist(wrapper, events);
    runFrames(1);
    // Drops whatever construction, registration and the first frame logged, so the counts below
    // cover just the firing and the delivery.
    log().Clear();
    std::thread network([&] { c.fire(*wrapper.channel); });
    // After the join the callback has certainly returned, so an empty recorder proves that it
    // queued the call and did not make it.
    network.join();
    EXPECT_TRUE(events.events().empty()) << "nothing runs on the network thread";
    if (!c.queuedLine.empty()) {
      EXPECT_EQ(logged(c.queuedLine), 1);
    }
    runFrames(1);
    EXPECT_EQ(events.events(), std::vector<std::string>{c.called});
    if (!c.taskLine.empty()) {
      EXPECT_EQ(logged(c.taskLine), 1);
    }
  }
}

TEST_F(PumpTest, TheRunnerSurvivesSceneLoadsAndStopsEveryStartedEngineWhenDestroyed) {
  UnityThreadRunner* runner = UnityThreadRunner::Instance();
  EXPECT_EQ(runner->gameObject()->name(), "UnityThreadRunner");
  EXPECT_EQ(runner->gameObject()->sceneId(), 0);  // the persistent scene
  Recorder events;
  auto wrapper = connect(events);
  // Destroying the runner's object shuts down the engines that were started. The stop flag is
  // already set when this returns, but the connection closes on the network threads, so the last
  // check polls for it.
  engine::DestroyImmediate(runner->gameObject());
  EXPECT_TRUE(hasLine("prepare to shutdown all engines."));
  EXPECT_TRUE(wrapper->channel->mainWorker->bStop.load());
  EXPECT_TRUE(WaitFor([&] { return !wrapper->isConnected(); }));
}

}  // namespace
}  // namespace orbtest
