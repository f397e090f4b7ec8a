/*
 * Boots one client and drives a Lua test file inside it, turning what the Lua side leaves behind
 * into a TestFileResult. RunTestFile hooks RunTests into the demo's afterBoot, so a test is loaded
 * only once the servers and the game's Lua state should be there. RunTests hands sources and
 * natives over as Lua globals, lets a small driver chunk build the run object, then steps that
 * object from the world's loop until it reports its end. The log, options and result belong to
 * RunTestFile and are borrowed by reference, so they must outlive RunDemo.
 */
#include "apps/orbhost/test_file_run.h"

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>

#include "apps/orbhost/client_setup.h"
#include "apps/orbhost/shipped_folders.h"
#include "apps/orbhost/test_natives.h"
#include "engine/error.h"
#include "engine/world.h"
#include "lua_host/lua_manager.h"
#include "luabridge/value.h"

namespace fs = std::filesystem;

namespace orbhost {
namespace {

std::string ReadText(const fs::path& path, const char* what) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw engine::HostError(std::string("cannot read ") + what + " '" + path.string() + "'");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Loads the framework and the file into `lua` and gives the run object (framework.lua's), or
// the reason it could not.
const char* kDriver = R"(
local framework = assert(loadstring(FrameworkSource, "@" .. FrameworkName))()
local client = assert(loadstring(ClientSource, "@" .. ClientName))()
local run = framework.new{ now = function() return engine.Time.time end, limit = TestLimit }
local chunk, problem = loadstring(TestSource, "@" .. TestName)
if not chunk then error(problem, 0) end
local env = run:globals()
client(env, TestNatives, run)
setmetatable(env, { __index = _G })
setfenv(chunk, env)
run:load(chunk, TestName)
FrameworkSource, ClientSource, TestSource, TestNatives = nil, nil, nil, nil
return run
)";

// Details that are nil become 0 or an empty string. A status other than "passed" or "skipped"
// counts as failed, so an unknown word cannot hide a failure.
TestCaseResult ReadResult(const lua::Value& r) {
  TestCaseResult out;
  out.name = r.Get("name").As<std::string>();
  std::string status = r.Get("status").As<std::string>();
  out.status = status == "passed"    ? TestCaseResult::Status::Passed
               : status == "skipped" ? TestCaseResult::Status::Skipped
                                     : TestCaseResult::Status::Failed;
  out.seconds = r.Get("seconds").IsNil() ? 0 : r.Get("seconds").As<double>();
  auto text = [&](const char* key) { return r.Get(key).IsNil() ? std::string() : r.Get(key).As<std::string>(); };
  out.message = text("message");
  out.traceback = text("traceback");
  out.artifacts = text("artifacts");
  // The locals join the traceback's text because TestCaseResult has no field of its own for them.
  std::string locals = text("locals");
  if (!locals.empty()) out.traceback += "\nlocals of the failing frame:\n" + locals;
  return out;
}

// Runs the tests of the loaded file frame by frame into `result`, in the game's own Lua state
// (so a test reads the plugins' tables and globals and may spy on their functions), with the
// test file's globals in a table of their own over the game's.
void RunTests(const TestFileRun& run, const fs::path& testing, LogLines& log, devserver::DevServers& servers,
              TestFileResult& result) {
  lua_State* L = LuaManager::L();
  if (!L) {
    result.error = "the game has no Lua state after its boot";
    return;
  }
  lua::Value globals = lua::Value::FromStack(L, LUA_GLOBALSINDEX);
  globals.Set("FrameworkSource", ReadText(testing / "framework.lua", "the test framework"));
  globals.Set("FrameworkName", (testing / "framework.lua").string());
  globals.Set("ClientSource", ReadText(testing / "client.lua", "the test framework"));
  globals.Set("ClientName", (testing / "client.lua").string());
  void* natives = PushTestNatives(L, log, servers, run.natives);
  // The Value keeps the table after the pop. It is declared before `end` and so destroyed after
  // it: the userdata that EndTestNatives writes to is still referenced then, although the driver
  // has cleared the TestNatives global.
  lua::Value nativesTable = lua::Value::FromStack(L, -1);
  lua_pop(L, 1);
  globals.Set("TestNatives", nativesTable);
  // Cuts the natives off on each way out from here, an early return or an exception included,
  // since closures kept by Lua code would otherwise still point to the log and servers of this
  // run.
  struct End {
    void* natives;
    ~End() { EndTestNatives(natives); }
  } end{natives};
  globals.Set("TestSource", ReadText(run.file, "the test file"));
  globals.Set("TestName", run.name);
  globals.Set("TestLimit", run.testLimit);
  std::optional<lua::Value> loaded;
  // One value is left on the stack in either case, the compiled function or the error message, so
  // both branches pop one. The "=" makes Lua show the chunk name as it stands.
  if (luaL_loadbuffer(L, kDriver, std::strlen(kDriver), "=test runner") == 0) {
    lua::Value driver = lua::Value::FromStack(L, -1);
    lua_pop(L, 1);
    loaded = driver.CallNamed("loading the test file " + run.name);
  } else {
    lua_pop(L, 1);
  }
  if (!loaded || !loaded->IsTable()) {
    result.error = "the test file " + run.name + " did not load (its error is in the log above)";
    return;
  }
  lua::Value runObject = *loaded;
  lua::Value step = runObject.Get("step");
  engine::World::Get().Run([&] {
    // A Lua error of the game (under --lua-errors fatal) fails the test it happened in.
    if (const lua::LuaError* error = FatalLuaError()) {
      // The loop ends here without another step; the results recorded up to now are still read
      // below.
      runObject.Get("abort").Invoke<void>(runObject, DescribeLuaError(*error));
      return true;
    }
    // True means more steps are to come, false that the file is done, and no value that the call
    // itself failed. The last two both end the loop.
    std::optional<bool> going = step.Invoke<bool>(runObject);
    if (!going) result.error = "the test framework failed (its error is in the log above)";
    return !going.value_or(false);
  });
  lua::Value results = runObject.Get("results");
  // Lua lists start at 1 and the first nil marks the end, so the tests keep the order in which the
  // framework listed them.
  for (int i = 1;; ++i) {
    lua::Value r = results.Get(lua::Value::Make(L, i));
    if (r.IsNil()) break;
    result.tests.push_back(ReadResult(r));
  }
}

}  // namespace

TestFileResult RunTestFile(const TestFileRun& given, ProgressBar& bar) {
  // A copy, because a log sink and the afterBoot hook are added to it. The natives also point into
  // its options while the tests run.
  TestFileRun run = given;
  fs::path testing = run.testing.empty() ? ShippedFolder("testing", "the test framework", "") : run.testing;
  auto log = std::make_shared<LogLines>();
  run.demo.client.logSinks.push_back(log);
  TestFileResult result;
  result.file = run.name;
  auto started = std::chrono::steady_clock::now();
  run.demo.afterBoot = [&](devserver::DevServers& servers) { RunTests(run, testing, *log, servers, result); };
  BootOutcome outcome = RunDemo(run.demo, bar);
  // The dialog is named when there is one; the failure text is the fallback.
  if (!outcome.finished)
    result.error = "the boot did not finish, so no test ran: " +
                   (outcome.dialog.empty() ? outcome.failure : "it ended on the dialog \"" + outcome.dialog + "\"");
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return result;
}

}  // namespace orbhost
