/*
 * Exercises the runtime from the host side: finding and running scripts, reading tables, calling
 * functions, start-up over frames, native module openers and the lifetime of references. Tests
 * that need scripts install a loader before Start, then drive the state through rt() and look for
 * failures in the captured log. Several end by checking that the Lua stack is empty, because a
 * leaked slot would show up there even when the results are right. Work deferred to the main
 * thread happens only when a test runs a frame.
 */
#include <map>

#include "engine/main_thread.h"
#include "luabridge/tests/bridge_fixture.h"

namespace lua::testing {
namespace {

int OpenPreloaded(lua_State* L) {
  lua_pushliteral(L, "from preload");
  return 1;
}

// In-memory script source that also records the names it was asked for, so a test can check the
// order of lookups and not just their results.
struct Scripts {
  std::map<std::string, std::string> files;
  std::vector<std::string> asked;
  Loader loader() {
    // The loader captures this object's address, so the Scripts must stay alive and in place for
    // as long as the runtime may look up a script.
    return [this](const std::string& name) -> std::optional<std::string> {
      asked.push_back(name);
      auto it = files.find(name);
      if (it == files.end()) return std::nullopt;
      return it->second;
    };
  }
};

using RuntimeTest = BridgeTest;

// The name "shadowed" exists in both places and must resolve to the host's text, while
// "only_preloaded" shows that a loader miss is not yet an error.
TEST_F(RuntimeTest, RequireAsksTheHostLoaderBeforePreloadAndFallsBackToIt) {
  Scripts scripts;
  scripts.files["shadowed"] = "return 'from the host'";
  // The chunk returns its vararg, which shows that require passes the full module name, scheme and
  // slashes included, unchanged.
  scripts.files["plug://core/util.strings"] = "return { name = ... }";
  Runtime::SetLoader(scripts.loader());
  Start();
  rt().RegisterPreload("shadowed", OpenPreloaded);
  rt().RegisterPreload("only_preloaded", OpenPreloaded);

  EXPECT_EQ(Eval<std::string>("require('shadowed')"), "from the host");
  EXPECT_EQ(Eval<std::string>("require('only_preloaded')"), "from preload");
  EXPECT_EQ(Eval<std::string>("require('plug://core/util.strings').name"), "plug://core/util.strings");
  // Compared before the lookup of 'missing', which would add to the list. "only_preloaded" appears
  // because the loader is asked even for names that preload can satisfy.
  EXPECT_EQ(scripts.asked, (std::vector<std::string>{"shadowed", "only_preloaded", "plug://core/util.strings"}));
  EXPECT_NE(ErrorOf("require('missing')").find("no host script 'missing'"), std::string::npos);
}

TEST_F(RuntimeTest, ChunksRunByNameReportFailuresWithTheNameAndATraceback) {
  Scripts scripts;
  // Counts its own runs in a global, so the final check can tell that the state survived the
  // failures and that this chunk ran exactly once.
  scripts.files["ok.lua"] = "counter = (counter or 0) + 1 return 'done'";
  scripts.files["broken.lua"] = "this is not lua";
  scripts.files["raises.lua"] = "local function inner() error('boom') end inner()";
  scripts.files["bad_module"] = "return )";
  Runtime::SetLoader(scripts.loader());
  Start();

  auto result = rt().DoFile("ok.lua");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->As<std::string>(), "done");

  EXPECT_FALSE(rt().DoFile("missing.lua"));
  EXPECT_TRUE(log().Contains("cannot run the Lua chunk 'missing.lua': the loader found no such script"));
  EXPECT_FALSE(rt().DoFile("broken.lua"));
  EXPECT_TRUE(log().Contains("cannot load the Lua chunk 'broken.lua': broken.lua:1:"));
  EXPECT_FALSE(rt().DoFile("raises.lua"));
  EXPECT_TRUE(log().Contains("Lua error in 'raises.lua': raises.lua:1: boom\nstack traceback:"));
  // Lua versions word this frame differently, so either form is accepted.
  EXPECT_TRUE(log().Contains("in function 'inner'") || log().Contains("in local 'inner'")) << "traceback names the frame";
  // This failure is raised inside Lua by require, so it is read as an error message instead of
  // from the log.
  EXPECT_NE(ErrorOf("require('bad_module')").find("error loading module 'bad_module' from the host loader"),
            std::string::npos);

  EXPECT_EQ(lua_gettop(rt().L()), 0);
  EXPECT_EQ(Eval<int>("counter"), 1);  // the state goes on after every failure
}

TEST_F(RuntimeTest, HostReadsWritesAndIteratesTablesAndCallsFunctions) {
  Start();
  Run("plugins = { core = { use = function(a, b) return a .. '+' .. b end }, ui = {} }");
  Value plugins = rt().GetGlobal("plugins");
  ASSERT_TRUE(plugins.IsTable());

  std::vector<std::string> keys;
  plugins.ForEach([&](const Value& k, const Value& v) {
    keys.push_back(k.As<std::string>());
    EXPECT_TRUE(v.IsTable());
    plugins.Set(k, Value());  // clearing entries while walking is allowed
  });
  // Lua's table order is unspecified, so the keys are sorted before comparing.
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<std::string>{"core", "ui"}));
  EXPECT_TRUE(plugins.Get("core").IsNil());

  Run("fn = function(a, b) return a .. '+' .. b end");
  auto joined = rt().GetGlobal("fn").Call(std::string("x"), 2);
  ASSERT_TRUE(joined);
  EXPECT_EQ(joined->As<std::string>(), "x+2");

  rt().SetGlobal("answer", 42);
  // The explicit length keeps the zero byte; built from the literal alone, the string would stop
  // at "a" and the length check below would see 1.
  plugins.Set("bytes", std::string("a\0b", 3));
  EXPECT_EQ(Eval<int>("answer"), 42);
  EXPECT_EQ(Eval<int>("#plugins.bytes"), 3);
  EXPECT_TRUE(rt().GetGlobal("nothing").IsNil());
  EXPECT_FALSE(rt().GetGlobal("nothing").Call());  // not a function: nothing happens
  EXPECT_THROW(rt().GetGlobal("answer").As<std::string>() + rt().GetGlobal("plugins").As<std::string>(),
               engine::HostError);
  EXPECT_EQ(lua_gettop(rt().L()), 0);
}

// With dt 5 or 7 the function raises, and with 0.25 it returns 0.5, so the same Value is shown to
// be callable again after errors.
TEST_F(RuntimeTest, ALuaErrorInAFunctionTheHostCallsIsLoggedAndTheHostGoesOn) {
  Start();
  Run("function update(dt) if dt > 1 then error('too slow: ' .. dt) end return dt * 2 end");
  Value update = rt().GetGlobal("update");
  EXPECT_FALSE(update.Call(5));
  EXPECT_TRUE(log().Contains("Lua error in a callback: test:1: too slow: 5\nstack traceback:"));
  // CallNamed puts its own heading before the message where Call uses the general callback one.
  EXPECT_FALSE(update.CallNamed("update of 'hero'", Value::Make(rt().L(), 7)));
  EXPECT_TRUE(log().Contains("update of 'hero': test:1: too slow: 7\nstack traceback:"));
  auto ok = update.Call(0.25);
  ASSERT_TRUE(ok);
  EXPECT_DOUBLE_EQ(ok->As<double>(), 0.5);

  // A table without __tostring has no text of its own, so the log must fall back to naming its
  // type.
  Run("function throwsTable() error({}) end");
  EXPECT_FALSE(rt().GetGlobal("throwsTable").Call());
  EXPECT_TRUE(log().Contains("(error object is a table value)"));
  EXPECT_EQ(lua_gettop(rt().L()), 0);
}

// Exports run and progress reaches 1 inside Init, but completion waits for the next frame. The
// captured locals are declared before the runtime, so they outlive it.
TEST_F(RuntimeTest, SetupCompletesOnALaterFrameAfterReportingProgress) {
  std::vector<float> progress;
  bool completed = false;
  bool exported = false;
  Runtime runtime;
  runtime.Init({.onProgress = [&](float p) { progress.push_back(p); },
                .onComplete = [&] { completed = true; },
                .nativeOpeners = false,
                .exports = {[&](Exports&) { exported = true; }}});
  EXPECT_TRUE(exported);
  EXPECT_FALSE(completed);
  ASSERT_FALSE(progress.empty());
  EXPECT_FLOAT_EQ(progress.back(), 1.0f);
  runFrames(1);
  EXPECT_TRUE(completed);
  // A runtime can be initialised only once; a second Init throws.
  EXPECT_THROW(runtime.Init({}), engine::HostError);
}

struct Openers {
  static int luaopen_first(lua_State* L) {
    lua_pushliteral(L, "first");
    return 1;
  }
  static int luaopen_second(lua_State* L) {
    lua_pushliteral(L, "second");
    return 1;
  }
};

// Sets up three cases: a class both declared and listed, one declared but not listed, and one
// listed but never declared. The list holds one class name per line, with # starting a comment.
void DeclareOpeners(Exports& e) {
  e.MarkedStatics("Openers", {{"first", &Openers::luaopen_first}, {"second", &Openers::luaopen_second}});
  e.MarkedStatics("Unlisted", {{"third", &Openers::luaopen_first}});
  e.ConfigResource("lua3rdmeta", "# classes with module openers\nOpeners\nNoSuchClass\n");
}

TEST_F(RuntimeTest, NativeOpenersOfListedClassesGoToPreloadOnlyWhenAskedFor) {
  Start({DeclareOpeners}, /*nativeOpeners=*/true);
  EXPECT_EQ(Eval<std::string>("require('first') .. require('second')"), "firstsecond");
  EXPECT_TRUE(Eval<bool>("package.preload.third == nil"));
  EXPECT_TRUE(log().Contains("lua3rdmeta lists 'NoSuchClass', which declares no Lua module openers"));

  // Starting again must give a fresh package.preload, or the entry registered by the first start
  // would still be found.
  Start({DeclareOpeners}, /*nativeOpeners=*/false);
  EXPECT_TRUE(Eval<bool>("package.preload.first == nil"));
}

TEST_F(RuntimeTest, ACallbackReleasesItsLuaFunctionWhenDropped) {
  Start();
  // The weak keys let the table observe the function without keeping it alive, so its entry count
  // tells whether anything else still refers to it.
  Run("seen = setmetatable({}, { __mode = 'k' }) function make() local f = function() end seen[f] = true return f end");
  auto made = rt().GetGlobal("make").Call();
  ASSERT_TRUE(made);
  auto callback = std::make_unique<std::function<void()>>(made->As<std::function<void()>>());
  // The returned Value holds a reference of its own; unless it is dropped first, the callback
  // would not be the only owner and the counts would prove nothing.
  made.reset();
  rt().CollectGarbage();
  EXPECT_EQ(Eval<int>("(function() local n = 0 for _ in pairs(seen) do n = n + 1 end return n end)()"), 1);

  // Dropped on another thread: released on the main thread, at the next frame.
  std::thread([&] { callback.reset(); }).join();
  // The join only guarantees that the release was queued; the frame carries it out, and the
  // collection after it can then remove the entry.
  runFrames(1);
  rt().CollectGarbage();
  EXPECT_EQ(Eval<int>("(function() local n = 0 for _ in pairs(seen) do n = n + 1 end return n end)()"), 0);
}

TEST_F(RuntimeTest, ValuesOutlivingTheirStateReadAsNil) {
  Start();
  Run("t = { x = 1 }");
  Value t = rt().GetGlobal("t");
  Value x = t.Get("x");
  // Both Values are still held when the state closes, so their later destruction must also cope
  // with a closed state.
  StopRuntime();
  EXPECT_TRUE(t.IsNil());
  EXPECT_FALSE(t.Call());
  t.Set("x", 2);  // nothing happens
}

}  // namespace
}  // namespace lua::testing
