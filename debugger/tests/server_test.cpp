/*
 * Drives a real debugger::Server over a loopback socket, with DapClient as the editor and
 * FakeTarget as the program. In most tests a Fixture runs a host thread that polls the server, and
 * the test posts stops to that thread while it sends requests from its own. A posted stop holds
 * the host thread until a request or a lost connection resumes it, so tests wait for the "stopped"
 * event before asking about it and use WaitResumes to see that it ended. The later tests cover
 * editors that leave, flood or send bad messages.
 */
#include "debugger/server.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "debugger/tests/dap_client.h"
#include "debugger/tests/fake_target.h"

namespace {

using debugger_test::DapClient;
using debugger_test::FakeTarget;
using debugger_test::HostThread;
using nlohmann::json;

const std::string kMainFile = "/content/plugins/game/main.lua.txt";

// Only main.lua maps to a file, in both directions. util.lua has no path, which makes the server
// offer its text through a source reference instead.
debugger::ServerOptions Options() {
  debugger::ServerOptions o;
  o.sourcePath = [](const std::string& chunk) -> std::optional<std::string> {
    if (chunk == "plug://game/main.lua") return kMainFile;
    return std::nullopt;
  };
  o.chunkOfPath = [](const std::string& path) -> std::optional<std::string> {
    if (path == kMainFile) return std::string("plug://game/main.lua");
    return std::nullopt;
  };
  return o;
}

// A server on a free loopback port with the fake program and its host thread.
struct Fixture {
  // The server is built from the target, and the target needs the server's address for Stop, so
  // the pointer is filled in once both exist.
  explicit Fixture(debugger::ServerOptions options = Options()) : server(target, std::move(options)) {
    target.server = &server;
    std::string error;
    // Port 0 lets the system choose a free port, which tests read back with port(). A constructor
    // cannot use ASSERT, so a failure is thrown.
    if (!server.Listen("127.0.0.1:0", error)) throw std::runtime_error(error);
    host = std::make_unique<HostThread>(server);
  }
  ~Fixture() { host.reset(); }  // the host thread ends before the server
  // Declared before the server, which refers to it: members are built in this order and destroyed
  // in reverse.
  FakeTarget target;
  debugger::Server server;
  std::unique_ptr<HostThread> host;
};

// Checks for a failed response whose message contains the text. A missing message is read as
// empty, so the check fails instead of throwing.
void ExpectError(const json& response, const std::string& text) {
  EXPECT_EQ(response["type"], "response");
  EXPECT_EQ(response["success"], false) << response.dump();
  EXPECT_NE(response.value("message", "").find(text), std::string::npos) << response.dump();
}

TEST(DebugServer, TheHandshakeSetsBreakpointsAndExceptionFiltersBeforeConfigurationIsDone) {
  // No Fixture here: its host thread would poll the server, while in this test the boot thread
  // takes the main thread's place inside WaitForConfiguration.
  FakeTarget target;
  debugger::Server server(target, Options());
  std::string error;
  ASSERT_TRUE(server.Listen("0", error)) << error;  // a bare port: loopback
  ASSERT_GT(server.port(), 0);
  // The boot thread writes this once, when its wait ends. The check before configurationDone
  // expects it untouched, and the final value is read after the join.
  bool configured = false;
  std::thread boot([&] { configured = server.WaitForConfiguration(std::chrono::seconds(20)); });
  // A failed ASSERT returns from the test early, and destroying a std::thread that is still
  // joinable ends the process. This joins it on every way out.
  struct Join {
    std::thread& t;
    ~Join() {
      if (t.joinable()) t.join();
    }
  } join{boot};
  {
    DapClient client(server.port());
    json init = client.Call("initialize", {{"adapterID", "orbhost"}, {"linesStartAt1", true}});
    ASSERT_EQ(init["success"], true);
    // A reference into init, which has to stay alive while caps is used.
    const json& caps = init["body"];
    for (const char* cap : {"supportsConfigurationDoneRequest", "supportsConditionalBreakpoints", "supportsHitConditionalBreakpoints",
                            "supportsLogPoints", "supportsEvaluateForHovers", "supportsSetVariable"}) {
      EXPECT_EQ(caps.value(cap, false), true) << cap;
    }
    EXPECT_EQ(caps["supportsTerminateRequest"], false) << "no terminate handler was given";
    ASSERT_EQ(caps["exceptionBreakpointFilters"].size(), 2u);
    EXPECT_EQ(caps["exceptionBreakpointFilters"][0]["filter"], "all");
    EXPECT_EQ(caps["exceptionBreakpointFilters"][1]["filter"], "uncaught");
    // Call keeps events that arrive ahead of its response, so this finds the event whether it came
    // before or after the initialize response.
    client.Event("initialized");
    EXPECT_EQ(client.Call("attach", {{"name", "attach"}})["success"], true);

    json bps = client.Call("setBreakpoints",
                           {{"source", {{"path", kMainFile}}},
                            {"breakpoints", json::array({{{"line", 12}, {"condition", "reply == nil"}},
                                                         {{"line", 5}, {"hitCondition", ">=3"}},
                                                         {{"line", 999}, {"logMessage", "reply {reply}"}}})}});
    ASSERT_EQ(bps["success"], true) << bps.dump();
    const json& list = bps["body"]["breakpoints"];
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]["verified"], true);
    EXPECT_EQ(list[1]["line"], 6) << "moved to the next line with code";
    EXPECT_EQ(list[2]["verified"], false);
    EXPECT_EQ(list[2]["message"], "no code on line 999");
    EXPECT_EQ(list[0]["source"]["path"], kMainFile);

    json exc = client.Call("setExceptionBreakpoints", {{"filters", json::array({"uncaught"})}});
    EXPECT_EQ(exc["success"], true);
    EXPECT_FALSE(configured);
    EXPECT_EQ(client.Call("configurationDone")["success"], true);
    boot.join();
    EXPECT_TRUE(configured);
    EXPECT_TRUE(server.attached());
  }
  auto calls = target.breakpointCalls();
  // A lower bound, because an editor that leaves can cause a further call that clears its
  // breakpoints. Only the first call is the editor's own.
  ASSERT_GE(calls.size(), 1u);
  EXPECT_EQ(calls[0].first, "plug://game/main.lua") << "the editor's file is the plugin's chunk";
  ASSERT_EQ(calls[0].second.size(), 3u);
  EXPECT_EQ(calls[0].second[0].condition, "reply == nil");
  EXPECT_EQ(calls[0].second[1].hitCondition, ">=3");
  EXPECT_EQ(calls[0].second[2].logMessage, "reply {reply}");
  auto exceptions = target.exceptions();
  ASSERT_GE(exceptions.size(), 1u);
  // The pair is (all, uncaught), so the single filter "uncaught" gives (false, true).
  EXPECT_EQ(exceptions[0], std::make_pair(false, true));
}

TEST(DebugServer, WaitingForConfigurationWithNoEditorEndsAtItsLimit) {
  FakeTarget target;
  debugger::Server server(target);
  std::string error;
  ASSERT_TRUE(server.Listen("127.0.0.1:0", error)) << error;
  // With a limit of 0 ms and nobody connected, the wait must report false instead of blocking.
  EXPECT_FALSE(server.WaitForConfiguration(std::chrono::milliseconds(0)));
}

TEST(DebugServer, AStopServesTheStackScopesVariablesAndEvaluationUntilTheEditorSteps) {
  Fixture f;
  // Declared after the fixture, so it is destroyed first. If an ASSERT ends the test during a
  // stop, the closing connection lets the program go on before the fixture joins its host thread.
  DapClient client(f.server.port());
  client.Initialize();
  // Post returns at once while the host thread stays inside Stop. The 7 is not an id the fake gave
  // out; it only has to come back in hitBreakpointIds.
  f.host->Post([&] { f.target.Stop(lua::StopReason::Breakpoint, "", {7}); });
  json stopped = client.Event("stopped");
  EXPECT_EQ(stopped["body"]["reason"], "breakpoint");
  EXPECT_EQ(stopped["body"]["threadId"], 1);
  EXPECT_EQ(stopped["body"]["hitBreakpointIds"], json::array({7}));

  json threads = client.Call("threads");
  EXPECT_EQ(threads["body"]["threads"], json::parse(R"([{"id":1,"name":"main"}])"));

  json stack = client.Call("stackTrace", {{"threadId", 1}});
  ASSERT_EQ(stack["success"], true) << stack.dump();
  const json& frames = stack["body"]["stackFrames"];
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(stack["body"]["totalFrames"], 3);
  EXPECT_EQ(frames[0]["name"], "answer");
  EXPECT_EQ(frames[0]["line"], 12);
  EXPECT_EQ(frames[0]["source"]["path"], kMainFile) << "a chunk from the content folder is its file";
  EXPECT_FALSE(frames[1]["source"].contains("path"));
  EXPECT_EQ(frames[1]["source"]["name"], "plug://game/util.lua");
  // The number is the server's choice, so the test checks that it is positive and uses it for the
  // source request below.
  int ref = frames[1]["source"]["sourceReference"];
  EXPECT_GT(ref, 0);
  EXPECT_FALSE(frames[2].contains("source")) << "a C function has no source";
  // Frames are counted from 0 here: startFrame 1 skips the frame with id 1, and one level leaves
  // just the frame with id 2.
  json page = client.Call("stackTrace", {{"threadId", 1}, {"startFrame", 1}, {"levels", 1}});
  ASSERT_EQ(page["body"]["stackFrames"].size(), 1u);
  EXPECT_EQ(page["body"]["stackFrames"][0]["id"], 2);

  json text = client.Call("source", {{"source", {{"sourceReference", ref}}}, {"sourceReference", ref}});
  EXPECT_EQ(text["body"]["content"], "local M = {}\nreturn M\n");

  json scopes = client.Call("scopes", {{"frameId", 1}});
  ASSERT_EQ(scopes["body"]["scopes"].size(), 3u);
  EXPECT_EQ(scopes["body"]["scopes"][0]["name"], "Locals");
  EXPECT_EQ(scopes["body"]["scopes"][2]["expensive"], true);

  json locals = client.Call("variables", {{"variablesReference", 10}});
  ASSERT_EQ(locals["body"]["variables"].size(), 2u);
  EXPECT_EQ(locals["body"]["variables"][0]["name"], "reply");
  EXPECT_EQ(locals["body"]["variables"][0]["value"], "\"ok\"");
  EXPECT_EQ(locals["body"]["variables"][1]["indexedVariables"], 3);
  // Reference 20 is the table "t" from the locals. Start 1 and count 1 select its second element,
  // which Lua numbers [2].
  json second = client.Call("variables", {{"variablesReference", 20}, {"filter", "indexed"}, {"start", 1}, {"count", 1}});
  ASSERT_EQ(second["body"]["variables"].size(), 1u);
  EXPECT_EQ(second["body"]["variables"][0]["name"], "[2]");

  json set = client.Call("setVariable", {{"variablesReference", 10}, {"name", "reply"}, {"value", "\"changed\""}});
  EXPECT_EQ(set["body"]["value"], "\"changed\"");
  EXPECT_EQ(f.target.local("reply"), "\"changed\"");
  // The target's own error text must reach the editor in the failed response.
  ExpectError(client.Call("setVariable", {{"variablesReference", 10}, {"name", "nope"}, {"value", "1"}}), "no local 'nope'");

  // The value set just above must be seen in each context, which shows that evaluation reads the
  // changed local.
  for (const char* context : {"repl", "watch", "hover"}) {
    json e = client.Call("evaluate", {{"expression", "reply"}, {"frameId", 1}, {"context", context}});
    EXPECT_EQ(e["body"]["result"], "\"changed\"") << context;
  }
  json table = client.Call("evaluate", {{"expression", "t"}, {"frameId", 1}});
  EXPECT_EQ(table["body"]["variablesReference"], 20);
  ExpectError(client.Call("evaluate", {{"expression", "boom()"}, {"frameId", 1}, {"context", "repl"}}), "attempt to call a nil value");
  // This stop was a breakpoint, so there is no error to describe.
  ExpectError(client.Call("exceptionInfo", {{"threadId", 1}}), "did not stop on an error");

  EXPECT_EQ(client.Call("next", {{"threadId", 1}})["success"], true);
  // Waiting for the resume before the next Post makes sure the step has reached the program.
  EXPECT_EQ(f.target.WaitResumes(1), std::vector<std::string>{"next"});

  // The step's stop: references of the stop before are gone.
  f.host->Post([&] { f.target.Stop(lua::StopReason::Step); });
  EXPECT_EQ(client.Event("stopped")["body"]["reason"], "step");
  // The fake would answer for frame 1 at any time, so this refusal comes from the server: an id
  // counts only once the current stop has given it out.
  ExpectError(client.Call("scopes", {{"frameId", 1}}), "frame 1 does not exist");
  ExpectError(client.Call("variables", {{"variablesReference", 10}}), "variable reference 10 does not exist");
  ExpectError(client.Call("stackTrace", {{"threadId", 2}}), "no thread 2");
  // Asking for the stack gives out frame 1 for this stop, so the same scopes request now succeeds.
  client.Call("stackTrace", {{"threadId", 1}});
  EXPECT_EQ(client.Call("scopes", {{"frameId", 1}})["success"], true);
  EXPECT_EQ(client.Call("stepIn", {{"threadId", 1}})["success"], true);
  f.target.WaitResumes(2);
  f.host->Post([&] { f.target.Stop(lua::StopReason::Step); });
  client.Event("stopped");
  EXPECT_EQ(client.Call("stepOut", {{"threadId", 1}})["success"], true);
  // The number is the total so far, not the resumes since the last wait: next, stepIn, stepOut
  // makes 3.
  f.target.WaitResumes(3);
  f.host->Post([&] { f.target.Stop(lua::StopReason::Step); });
  client.Event("stopped");
  EXPECT_EQ(client.Call("continue", {{"threadId", 1}})["body"]["allThreadsContinued"], true);
  EXPECT_EQ(f.target.WaitResumes(4), (std::vector<std::string>{"next", "stepIn", "stepOut", "continue"}));

  // Running again: what needs a stop is refused, plain evaluation reaches the globals.
  ExpectError(client.Call("stackTrace", {{"threadId", 1}}), "the program is running");
  ExpectError(client.Call("next", {{"threadId", 1}}), "the program is running");
  // An evaluation that names a frame is refused while running; one without a frame is passed on.
  ExpectError(client.Call("evaluate", {{"expression", "reply"}, {"frameId", 1}}), "frame 1 is gone");
  ExpectError(client.Call("evaluate", {{"expression", "x"}}), "attempt to call");
  // Without a frameId the target gets frame 0. The fake fails on it, but the record shows that the
  // request arrived.
  EXPECT_EQ(f.target.evaluated().back(), std::make_pair(std::string("x"), 0));
}

TEST(DebugServer, AnEditorCountingLinesFromZeroGetsItsOwnLineNumbers) {
  Fixture f;
  DapClient client(f.server.port());
  // Sent by hand because Initialize() announces lines that start at 1.
  client.Call("initialize", {{"adapterID", "orbhost"}, {"linesStartAt1", false}, {"columnsStartAt1", false}});
  json bps = client.Call("setBreakpoints", {{"source", {{"path", kMainFile}}}, {"breakpoints", json::array({{{"line", 11}}})}});
  EXPECT_EQ(bps["body"]["breakpoints"][0]["line"], 11);
  EXPECT_EQ(f.target.breakpointCalls().at(0).second.at(0).line, 12);
  f.host->Post([&] { f.target.Stop(lua::StopReason::Breakpoint); });
  client.Event("stopped");
  json top = client.Call("stackTrace", {{"threadId", 1}})["body"]["stackFrames"][0];
  EXPECT_EQ(top["line"], 11);
  EXPECT_EQ(top["column"], 0);
  client.Call("continue", {{"threadId", 1}});
  f.target.WaitResumes(1);
}

TEST(DebugServer, AnExceptionStopCarriesTheErrorsMessage) {
  Fixture f;
  DapClient client(f.server.port());
  client.Initialize();
  const std::string message = "plug://game/main.lua:40: attempt to index a nil value (local 'session')";
  // The task reads message by reference, which is valid because the test waits for the resume
  // before it ends.
  f.host->Post([&] { f.target.Stop(lua::StopReason::Exception, message); });
  json stopped = client.Event("stopped");
  EXPECT_EQ(stopped["body"]["reason"], "exception");
  EXPECT_EQ(stopped["body"]["text"], message);
  // The same text is delivered twice: as "text" in the stopped event and as the description here.
  json info = client.Call("exceptionInfo", {{"threadId", 1}});
  EXPECT_EQ(info["body"]["description"], message);
  client.Call("continue", {{"threadId", 1}});
  f.target.WaitResumes(1);
}

TEST(DebugServer, PauseIsAnsweredAtOnceAndStopsOutsideLuaWhenNoLuaRuns) {
  Fixture f;
  DapClient client(f.server.port());
  client.Initialize();
  EXPECT_EQ(client.Call("pause", {{"threadId", 1}})["success"], true);
  // No Lua runs in the fake, so after a whole frame the host stops outside Lua.
  EXPECT_EQ(client.Event("stopped")["body"]["reason"], "pause");
  // The stop itself came through StopOutsideLua, which does not count as a pause, so the count is
  // just the editor's one request.
  EXPECT_EQ(f.target.pauses(), 1);
  EXPECT_EQ(client.Call("pause", {{"threadId", 1}})["success"], true);
  EXPECT_EQ(f.target.pauses(), 1) << "a pause while stopped asks nothing more of the program";
  client.Call("continue", {{"threadId", 1}});
  f.target.WaitResumes(1);
}

TEST(DebugServer, OutputReachesAnInitializedEditorOnly) {
  Fixture f;
  DapClient client(f.server.port());
  // Called from the test's thread, while the host thread is polling the same server.
  f.server.Output("game: before initialize");  // no editor yet: dropped
  client.Initialize();
  f.server.Output("game: hello");
  json out = client.Event("output");
  EXPECT_EQ(out["body"]["category"], "stdout");
  // The server adds the newline, as the text passed to Output has none.
  EXPECT_EQ(out["body"]["output"], "game: hello\n");
  f.server.Output("game: \xff\xfe bytes that are not UTF-8");  // Lua strings are bytes
  // Each of the two invalid bytes becomes its own replacement character, U+FFFD, which is EF BF BD
  // in UTF-8. JSON text must be valid Unicode, so the raw bytes could not be sent.
  EXPECT_EQ(client.Event("output")["body"]["output"], "game: \xEF\xBF\xBD\xEF\xBF\xBD bytes that are not UTF-8\n");
  f.host->Post([&] { f.server.LogPoint("reply is ok", "plug://game/util.lua", 3); });
  json log = client.Event("output");
  EXPECT_EQ(log["body"]["category"], "console");
  EXPECT_EQ(log["body"]["output"], "reply is ok\n");
  EXPECT_EQ(log["body"]["line"], 3);
  // util.lua has no file on disk, so the event names the chunk itself.
  EXPECT_EQ(log["body"]["source"]["name"], "plug://game/util.lua");
}

TEST(DebugServer, DisconnectWhileStoppedClearsTheBreakpointsResumesAndLetsTheNextEditorIn) {
  Fixture f;
  {
    DapClient client(f.server.port());
    client.Initialize();
    client.Call("setBreakpoints", {{"source", {{"path", kMainFile}}}, {"breakpoints", json::array({{{"line", 12}}})}});
    client.Call("setExceptionBreakpoints", {{"filters", json::array({"all"})}});
    f.host->Post([&] { f.target.Stop(lua::StopReason::Breakpoint); });
    client.Event("stopped");
    EXPECT_EQ(client.Call("disconnect", {{"restart", false}})["success"], true);
    // The response to disconnect has to arrive before the connection closes, or the Call above
    // would throw.
    EXPECT_TRUE(client.Closed());
    // Besides checking the resume, this orders the reads below: the breakpoints must have been
    // cleared by the time the program goes on.
    EXPECT_EQ(f.target.WaitResumes(1), std::vector<std::string>{"continue"});
  }
  auto calls = f.target.breakpointCalls();
  // Exactly two calls: the editor's own, then one for the same chunk with an empty list.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].first, "plug://game/main.lua");
  EXPECT_TRUE(calls[1].second.empty()) << "the editor's breakpoints went with it";
  EXPECT_EQ(f.target.exceptions().back(), std::make_pair(false, false));

  DapClient next(f.server.port());
  EXPECT_EQ(next.Initialize()["success"], true);
}

TEST(DebugServer, AnEditorThatDropsItsConnectionWhileStoppedLetsTheProgramGoOn) {
  Fixture f;
  {
    DapClient client(f.server.port());
    client.Initialize();
    // The client's scope ends right after the stopped event, so the socket closes with no
    // disconnect request. The server has to notice that while the host thread is inside the stop.
    f.host->Post([&] { f.target.Stop(lua::StopReason::Pause); });
    client.Event("stopped");
  }
  EXPECT_EQ(f.target.WaitResumes(1), std::vector<std::string>{"continue"});
}

TEST(DebugServer, ASecondEditorIsToldAndClosedWhileTheFirstKeepsWorking) {
  Fixture f;
  DapClient first(f.server.port());
  first.Initialize();
  DapClient second(f.server.port());
  // The second editor sends nothing: the server speaks first, then closes.
  auto told = second.Next();
  ASSERT_TRUE(told);
  EXPECT_EQ((*told)["event"], "output");
  EXPECT_NE((*told)["body"]["output"].get<std::string>().find("Another editor is already attached"), std::string::npos);
  EXPECT_TRUE(second.Closed());
  // The refusal must not disturb the session that already exists.
  EXPECT_EQ(first.Call("threads")["success"], true);
}

TEST(DebugServer, TerminateAsksTheHostToEndAndEndSendsTerminatedAndExited) {
  // Declared before the fixture, so it outlives the server whose handler refers to it. It is
  // atomic because the handler need not run on the test's thread.
  std::atomic<int> terminated{0};
  auto options = Options();
  options.onTerminate = [&] { terminated.fetch_add(1); };
  Fixture f(options);
  DapClient client(f.server.port());
  // The handshake test gives no handler and expects false; the handler set here turns the
  // capability on.
  EXPECT_EQ(client.Initialize()["body"]["supportsTerminateRequest"], true);
  EXPECT_EQ(client.Call("terminate")["success"], true);
  // Read straight after the response with no wait, so the handler must have run before the
  // response was sent.
  EXPECT_EQ(terminated.load(), 1);
  // The handler only counts, so the program ends when the host calls End. Its argument comes back
  // as the exit code.
  f.host->Post([&] { f.server.End(3); });
  client.Event("terminated");
  EXPECT_EQ(client.Event("exited")["body"]["exitCode"], 3);
}

TEST(DebugServer, WithNoEditorAStopGoesOnAtOnce) {
  Fixture f;
  // Nobody is connected to resume the stop, so the server has to continue by itself or the host
  // thread would hang.
  f.host->Post([&] { f.target.Stop(lua::StopReason::Breakpoint); });
  EXPECT_EQ(f.target.WaitResumes(1), std::vector<std::string>{"continue"});
}

TEST(DebugServer, AnEditorThatStopsReadingIsDropped) {
  auto options = Options();
  options.maxPending = 4096;
  Fixture f(options);
  DapClient client(f.server.port());
  client.Initialize();
  // One output of 8192 bytes is already over the 4096 allowed to wait, so the drop does not depend
  // on how fast the client's socket drains.
  f.server.Output(std::string(8192, 'x'));
  EXPECT_TRUE(client.Closed());
  DapClient next(f.server.port());
  EXPECT_EQ(next.Initialize()["success"], true);
}

TEST(DebugServer, AnEditorThatFloodsRequestsWhileTheHostIsBusyIsDropped) {
  FakeTarget target;
  // There is no host thread, so requests are read from the socket but never served, and they pile
  // up.
  debugger::Server server(target);  // nobody polls: the host is in a long frame
  std::string error;
  ASSERT_TRUE(server.Listen("127.0.0.1:0", error)) << error;
  DapClient client(server.port());
  std::string flood;
  for (int i = 0; i < 5000; ++i) {
    std::string b = R"({"seq":)" + std::to_string(i + 1) + R"(,"type":"request","command":"threads"})";
    flood += "Content-Length: " + std::to_string(b.size()) + "\r\n\r\n" + b;
  }
  // The server may close before the whole flood is sent. SendRaw then returns quietly, and
  // Closed() shows the result.
  client.SendRaw(flood);
  EXPECT_TRUE(client.Closed());
}

// Each bad message closes its connection or gets an error response; either way the server
// serves the next editor.
TEST(DebugServer, MalformedMessagesCloseTheConnectionOrGetAnErrorAndTheServerGoesOn) {
  enum Outcome { Closes, Errors };
  // One bad message and what must follow it. Broken framing closes the connection, since the start
  // of the next message can no longer be found. A bad body inside a good frame gets an error
  // response, and the connection goes on.
  struct Case {
    const char* what;
    // Set for cases that test a command's arguments, which the server looks at only after
    // initialize; without it they would fail for the wrong reason.
    bool initializeFirst;
    std::string bytes;
    Outcome outcome;
    const char* error;  // part of the error response's message
  };
  // Computes the true length, so the frame is valid and only the content is wrong.
  auto body = [](const std::string& b) { return "Content-Length: " + std::to_string(b.size()) + "\r\n\r\n" + b; };
  const std::vector<Case> cases = {
      {"a huge length", false, "Content-Length: 99999999999\r\n\r\n", Closes, ""},
      {"a length over the limit", false, "Content-Length: 1048577\r\n\r\n", Closes, ""},
      {"a length that is no number", false, "Content-Length: ten\r\n\r\n{}", Closes, ""},
      {"no length", false, "Content-Type: application/json\r\n\r\n{}", Closes, ""},
      {"a header that never ends", false, std::string(10000, 'a'), Closes, ""},
      {"a body cut short", false, "Content-Length: 50\r\n\r\n{\"seq\":1", Closes, ""},
      {"not JSON", false, body("{seq: 1, command: initialize}"), Errors, "not JSON"},
      {"deep nesting", false, body(std::string(5000, '[') + std::string(5000, ']')), Errors, "nests deeper"},
      {"not an object", false, body("[1,2,3]"), Errors, "must be a JSON object"},
      {"a seq that is text", false, body(R"({"seq":"1","type":"request","command":"initialize"})"), Errors, "integer 'seq'"},
      {"no command", false, body(R"({"seq":1,"type":"request"})"), Errors, "no 'command'"},
      {"arguments not an object", false, body(R"({"seq":1,"type":"request","command":"initialize","arguments":5})"), Errors,
       "'arguments' must be an object"},
      {"a request before initialize", false, body(R"({"seq":1,"type":"request","command":"threads"})"), Errors,
       "must send 'initialize' first"},
      {"an unknown command", true, body(R"({"seq":9,"type":"request","command":"fly","arguments":{}})"), Errors,
       "unknown command 'fly'"},
      {"a source that is text", true, body(R"({"seq":9,"type":"request","command":"setBreakpoints","arguments":{"source":"main.lua"}})"),
       Errors, "'source' must be an object"},
      {"a line that is text", true,
       body(R"({"seq":9,"type":"request","command":"setBreakpoints","arguments":{"source":{"path":"a.lua"},"breakpoints":[{"line":"3"}]}})"),
       Errors, "'line' must be an integer"},
      {"a line past an int", true,
       body(R"({"seq":9,"type":"request","command":"setBreakpoints","arguments":{"source":{"path":"a.lua"},"breakpoints":[{"line":99999999999}]}})"),
       Errors, "'line' must be an integer"},
      {"an unknown exception filter", true,
       body(R"({"seq":9,"type":"request","command":"setExceptionBreakpoints","arguments":{"filters":["everything"]}})"), Errors,
       "unknown filter 'everything'"},
      {"a frame id that is a fraction", true, body(R"({"seq":9,"type":"request","command":"evaluate","arguments":{"expression":"1","frameId":1.5}})"),
       Errors, "'frameId' must be an integer"},
      {"a variable reference while running", true,
       body(R"({"seq":9,"type":"request","command":"variables","arguments":{"variablesReference":12345}})"), Errors, "running"},
      {"a source reference never given", true, body(R"({"seq":9,"type":"request","command":"source","arguments":{"sourceReference":777}})"),
       Errors, "source reference 777 does not exist"},
      {"a pause with a text thread", true, body(R"({"seq":9,"type":"request","command":"pause","arguments":{"threadId":"main"}})"), Errors,
       "'threadId' must be an integer"},
  };
  // One server takes the whole list, so damage left by one case would show up in the next.
  Fixture f;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      DapClient client(f.server.port());
      if (c.initializeFirst) client.Initialize();
      client.SendRaw(c.bytes);
      // The cut-short body promises 50 bytes and sends 8, so the server rightly keeps waiting.
      // Only ending the client's side makes it close.
      if (c.outcome == Closes) {
        // A body cut short waits for the rest until the editor gives up.
        if (std::string(c.what) == "a body cut short") client.HalfClose();
        // If the server stays open, this throws at the client's deadline instead of hanging.
        EXPECT_TRUE(client.Closed());
      } else {
        // The error must be the first message here: Initialize has already taken its response and
        // the initialized event.
        auto reply = client.Next();
        ASSERT_TRUE(reply);
        ExpectError(*reply, c.error);
        // The same connection still works.
        if (!c.initializeFirst) client.Initialize();
        EXPECT_EQ(client.Call("threads")["success"], true);
        client.HalfClose();  // the editor leaves; the next one is not taken for a second
        EXPECT_TRUE(client.Closed());
      }
    }
    // Made after the earlier client is gone, and it must be accepted as the only editor.
    DapClient next(f.server.port());
    EXPECT_EQ(next.Initialize()["success"], true);
  }
}

TEST(DebugServer, BadAddressesAreRefusedWithTheFormToUse) {
  FakeTarget target;
  // These lack a usable port, a host or the expected form. 65536 is one past the highest TCP port,
  // 65535.
  for (const char* address : {"", "abc", "host:", "127.0.0.1:65536", "127.0.0.1:-1", "[::1]", ":4711"}) {
    debugger::Server server(target);
    std::string error;
    EXPECT_FALSE(server.Listen(address, error)) << address;
    EXPECT_NE(error.find("expected [HOST"), std::string::npos) << address << ": " << error;
  }
  debugger::Server first(target);
  std::string error;
  ASSERT_TRUE(first.Listen("127.0.0.1:0", error)) << error;
  debugger::Server second(target);
  // The first server asked for port 0, so the address that is taken has to be built from the port
  // it was given.
  std::string taken = "127.0.0.1:" + std::to_string(first.port());
  // The first server is still listening, so this address is well formed but in use. The error has
  // to name it and suggest another port, not repeat the expected form.
  EXPECT_FALSE(second.Listen(taken, error));
  EXPECT_NE(error.find("cannot listen for an editor on '" + taken + "'"), std::string::npos) << error;
  EXPECT_NE(error.find("choose another port"), std::string::npos) << error;
}

}  // namespace
