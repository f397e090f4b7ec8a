// An editor debugging a real client: `orbhost demo --content` of a new game with --debug and
// --debug-wait, driven by an independent client of the debug adapter protocol over loopback.
// A breakpoint in the session answer's callback stops there with its locals, evaluation and
// assignment work in the frame, the game then goes on to exit 0; a callback's error stops as
// an exception with its message.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "apps/orbhost/tests/cli_testing.h"
#include "debugger/tests/dap_client.h"

namespace fs = std::filesystem;

namespace {

using debugger_test::DapClient;
using nlohmann::json;

// The client process, its port read from what it prints when it listens.
class DebuggedClient {
 public:
  DebuggedClient(const fs::path& game, const fs::path& data) {
    int err[2];
    if (pipe(err) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
      int none = open("/dev/null", O_RDWR);
      dup2(none, STDIN_FILENO);
      dup2(none, STDOUT_FILENO);
      dup2(err[1], STDERR_FILENO);
      execl(ORBHOST_BINARY, "orbhost", "demo", "--content", game.c_str(), "--virtual-time", "--debug", "127.0.0.1:0",
            "--debug-wait", "--data-root", data.c_str(), static_cast<char*>(nullptr));
      // Reached when execl fails. _exit skips the exit handlers and stdio buffers copied from the
      // test process, which exit would run and flush a second time.
      _exit(127);
    }
    // The parent's copy of the write end has to go: while it is open, fgets gets no end of file
    // after the client dies, and both the loop below and Wait() would hang.
    close(err[1]);
    stderr_ = fdopen(err[0], "r");
    char line[4096];
    std::regex listening(R"(127\.0\.0\.1:(\d+))");
    while (port_ == 0 && std::fgets(line, sizeof line, stderr_)) {
      std::cmatch m;
      if (std::regex_search(line, m, listening)) port_ = std::stoi(m[1]);
    }
  }
  // A failed ASSERT leaves the test early, perhaps with the client held at a breakpoint, so a
  // client not yet waited for is killed and then reaped.
  ~DebuggedClient() {
    if (pid_ > 0 && !waited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (stderr_) std::fclose(stderr_);
  }
  int port() const { return port_; }
  // Drains stderr to its end before waiting, since a client blocked on a full pipe would not exit.
  // Gives the exit code, or -1 when a signal ended the client.
  int Wait() {
    char line[4096];
    while (std::fgets(line, sizeof line, stderr_)) {}
    int status = 0;
    waitpid(pid_, &status, 0);
    // Once reaped, the pid may belong to another process, so the destructor must not signal it.
    waited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  FILE* stderr_ = nullptr;
  int port_ = 0;
  bool waited_ = false;
};

// Line numbers count from 1, as the breakpoint request expects, so 0 can mean that no line holds
// the text or the file could not be read.
int LineOf(const fs::path& file, const std::string& text) {
  std::ifstream in(file);
  std::string line;
  for (int n = 1; std::getline(in, line); ++n)
    if (line.find(text) != std::string::npos) return n;
  return 0;
}

// The protocol gives locals in two steps: the frame's scopes, then the variables behind the first
// scope's reference. The result maps each name to its value as the adapter prints it; of two
// variables with one name, the later in the answer wins.
json Locals(DapClient& editor, int frameId) {
  json scopes = editor.Call("scopes", {{"frameId", frameId}})["body"]["scopes"];
  json out = json::object();
  // Held: a range over a part of a temporary would outlive it.
  const json answer = editor.Call("variables", {{"variablesReference", scopes[0]["variablesReference"]}});
  for (const json& v : answer["body"]["variables"])
    out[v["name"].get<std::string>()] = v["value"];
  return out;
}

class DebugSessionTest : public orbhost::testing::ScratchFolderTest {};

TEST_F(DebugSessionTest, ABreakpointInASessionCallbackStopsWithItsLocalsAndTheGameGoesOn) {
  fs::path game = root_ / "game";
  ASSERT_EQ(orbhost::testing::RunOrbhost("new " + game.string()).code, 0);
  fs::path main = game / "plugins" / "game" / "Assets" / "LuaPlugins" / "game" / "main.lua.txt";
  // Looked up in the written script instead of fixed as a number, so the starter script may gain
  // or lose lines above it.
  const int line = LineOf(main, "say(\"the server answered: \" .. answer)");
  ASSERT_GT(line, 0);

  DebuggedClient client(game, root_ / "data");
  ASSERT_GT(client.port(), 0) << "the client said where to attach";
  DapClient editor(client.port());
  editor.Initialize();
  ASSERT_TRUE(editor.Call("attach")["success"]);
  // Sent before configurationDone, which ends the protocol's setup phase, so the breakpoint is in
  // place when the callback runs.
  json set = editor.Call("setBreakpoints", {{"source", {{"path", main.string()}}}, {"breakpoints", {{{"line", line}}}}});
  ASSERT_TRUE(set["success"]) << set;
  ASSERT_TRUE(editor.Call("configurationDone")["success"]);

  json stopped = editor.Event("stopped");
  EXPECT_EQ(stopped["body"]["reason"], "breakpoint");
  json frame = editor.Call("stackTrace", {{"threadId", 1}})["body"]["stackFrames"][0];
  EXPECT_EQ(frame["source"]["path"], main.string());
  EXPECT_EQ(frame["line"], line);
  const int id = frame["id"];
  json locals = Locals(editor, id);
  // Values are printed as Lua literals: the quotes are part of the string, and the newline shows
  // as a backslash and an n.
  EXPECT_EQ(locals["answer"], "\"Hello from a new game.\\n\"") << locals;
  EXPECT_EQ(locals["done"], "true") << locals;

  // The text has 22 characters and a newline, so its length is 23 and the result 24.
  json evaluated = editor.Call("evaluate", {{"expression", "#answer + 1"}, {"frameId", id}, {"context", "repl"}});
  EXPECT_EQ(evaluated["body"]["result"], "24") << evaluated;
  json failed = editor.Call("evaluate", {{"expression", "nosuch.field"}, {"frameId", id}, {"context", "watch"}});
  EXPECT_FALSE(failed["success"]) << "an evaluation's Lua error is its answer, not the game's end";
  json scopes = editor.Call("scopes", {{"frameId", id}})["body"]["scopes"];
  // The value is Lua source, here a single-quoted string; reading it back shows the adapter's
  // double-quoted form.
  json assigned = editor.Call("setVariable", {{"variablesReference", scopes[0]["variablesReference"]},
                                              {"name", "answer"},
                                              {"value", "'changed by the editor'"}});
  EXPECT_TRUE(assigned["success"]) << assigned;
  EXPECT_EQ(Locals(editor, id)["answer"], "\"changed by the editor\"");

  ASSERT_TRUE(editor.Call("continue", {{"threadId", 1}})["success"]);
  // Other output events may come first, so they are passed over until the callback's line. That
  // line carrying the assigned text shows that the running frame used the new value.
  json output = editor.Event("output");
  while (output["body"]["output"].get<std::string>().find("answered") == std::string::npos) output = editor.Event("output");
  EXPECT_EQ(output["body"]["output"], "game: the server answered: changed by the editor\n");
  editor.Event("exited");
  EXPECT_EQ(client.Wait(), 0);
}

TEST_F(DebugSessionTest, AnErrorInACallbackStopsAsAnExceptionWithItsMessage) {
  fs::path game = root_ / "game";
  ASSERT_EQ(orbhost::testing::RunOrbhost("new " + game.string()).code, 0);
  fs::path main = game / "plugins" / "game" / "Assets" / "LuaPlugins" / "game" / "main.lua.txt";
  std::ifstream in(main);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string call = "say(\"the server answered: \" .. answer)";
  // The swap stays within one line, so the rest of the script keeps its line numbers. If the call
  // were absent, find would give npos and replace would throw.
  text.replace(text.find(call), call.size(), "error(\"the answer was refused\")");
  // The temporary stream closes at the end of this statement, so the script is on disk before the
  // client starts.
  std::ofstream(main) << text;

  DebuggedClient client(game, root_ / "data");
  DapClient editor(client.port());
  editor.Initialize();
  editor.Call("attach");
  ASSERT_TRUE(editor.Call("setExceptionBreakpoints", {{"filters", {"uncaught"}}})["success"]);
  editor.Call("configurationDone");
  json stopped = editor.Event("stopped");
  EXPECT_EQ(stopped["body"]["reason"], "exception");
  // Searches the whole event body, so the message may be in whichever field the adapter puts it.
  EXPECT_NE(stopped["body"].dump().find("the answer was refused"), std::string::npos) << stopped;
  json frame = editor.Call("stackTrace", {{"threadId", 1}})["body"]["stackFrames"][0];
  EXPECT_EQ(frame["source"]["path"], main.string());
  editor.Call("continue", {{"threadId", 1}});
  EXPECT_EQ(client.Wait(), 1) << "the error then ends the run, as without a debugger";
}

}  // namespace
