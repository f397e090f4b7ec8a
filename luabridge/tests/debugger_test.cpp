// The debugger over a real Lua state: breakpoints bound as chunks load, conditions, hit counts
// and logpoints, stepping across chunks and coroutines, pause from another thread, stops on
// errors, and reading and changing the stopped frame. Each stop runs the test's handler, which
// looks at the state and says how to go on, as an editor's requests would.
#include <gmock/gmock.h>

#include <atomic>
#include <functional>
#include <map>
#include <thread>

#include "luabridge/debugger.h"
#include "luabridge/tests/bridge_fixture.h"

namespace lua {
namespace {

// Bound to Lua as Test.Gauge. The default of 40 differs from the 7 a script later assigns, so
// reading 7 in the debugger proves that the live object was read.
struct Gauge {
  int level = 40;
};

void ExportGauge(Exports& e) { e.Class<Gauge>("Test.Gauge").Constructor<>().Field<&Gauge::level>("level"); }

// A copy of what the debugger reported at one stop. Frames and variable references are gone once
// the run goes on, so tests keep these plain values and check them afterwards. where is empty when
// no Lua frame was active.
struct Stop {
  StopReason reason;
  std::string description;
  std::vector<int> ids;
  std::string where;  // "<source>:<line>" of the top frame
};

// Keeps chunks in memory and records each stop and output line. A test fills files_, calls Attach,
// then loads a chunk with DoFile. Breakpoints may be set before or after the load, and onStop_
// must be set before the code that is to stop runs.
class DebuggerTest : public testing::BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    // The loader looks in files_ at the time of the call, so a test may add chunks after SetUp. An
    // unknown name gives nullopt. The lambda holds this, and the base TearDown clears the loader
    // before the fixture goes away.
    Runtime::SetLoader([this](const std::string& name) -> std::optional<std::string> {
      auto it = files_.find(name);
      if (it == files_.end()) return std::nullopt;
      return it->second;
    });
  }
  void TearDown() override {
    // The debugger was built on the runtime's lua_State, so it has to go before the base class
    // destroys that runtime.
    debugger_.reset();
    BridgeTest::TearDown();
  }

  // Starts the runtime unless StartRuntime already did, then replaces the debugger with a new one
  // whose callbacks feed stops_ and output_.
  Debugger& Attach() {
    if (!runtime_started_) {
      Start({&ExportGauge});
      runtime_started_ = true;
    }
    debugger_ = std::make_unique<Debugger>(rt().L());
    // The stop is recorded before onStop_ runs, so a handler that steps or continues cannot lose
    // it. A handler that gives no command lets the run go on, which many tests here rely on.
    debugger_->OnStop([this](StopReason reason, const std::string& description, const std::vector<int>& ids) {
      auto frames = debugger_->StackTrace();
      stops_.push_back({reason, description, ids, frames.empty() ? "" : frames[0].source + ":" + std::to_string(frames[0].line)});
      if (onStop_) onStop_();
    });
    debugger_->OnOutput([this](const std::string& text, const std::string& source, int line) {
      // Output is kept as "text @source:line", the form the logpoint case compares with.
      output_.push_back(text + " @" + source + ":" + std::to_string(line));
    });
    return *debugger_;
  }
  // For tests that must load chunks before a debugger exists. The flag stops Attach from starting
  // a second runtime, which would throw those chunks away.
  void StartRuntime() {
    Start({&ExportGauge});
    runtime_started_ = true;
  }
  Debugger& dbg() { return *debugger_; }

  // The variables of a scope of the top frame, name -> value.
  std::map<std::string, std::string> ScopeOf(const std::string& scope, int frame = 1) {
    // Collects into a map, so a name that appears twice in the scope keeps the later value, and an
    // unknown scope gives an empty map. Call it from a stop handler, since it asks for fresh
    // references.
    std::map<std::string, std::string> out;
    for (const Scope& s : dbg().Scopes(frame))
      if (s.name == scope)
        for (const Variable& v : dbg().Variables(s.variablesReference)) out[v.name] = v.value;
    return out;
  }
  // Gives the first child with that name as a copy. Its variablesReference still belongs to the
  // current stop and cannot be used after it.
  std::optional<Variable> Find(int reference, const std::string& name) {
    for (const Variable& v : dbg().Variables(reference))
      if (v.name == name) return v;
    return std::nullopt;
  }
  // Returns 0 when the frame has no such scope.
  int ScopeRef(const std::string& scope, int frame = 1) {
    for (const Scope& s : dbg().Scopes(frame))
      if (s.name == scope) return s.variablesReference;
    return 0;
  }
  // Looks at the line bit alone, because the time budget may keep a count hook on the same state.
  bool LineHook() const { return (lua_gethookmask(runtime_L()) & LUA_MASKLINE) != 0; }
  // rt() is not const, so the cast lets the const LineHook reach the state. Nothing is changed
  // through it.
  lua_State* runtime_L() const { return const_cast<DebuggerTest*>(this)->rt().L(); }

  std::map<std::string, std::string> files_;
  std::vector<Stop> stops_;
  std::vector<std::string> output_;
  std::function<void()> onStop_;
  std::unique_ptr<Debugger> debugger_;
  // Set by whichever of Attach and StartRuntime starts the runtime first.
  bool runtime_started_ = false;
};

constexpr const char* kShop =
    "local tax = 2\n"                       // 1
    "\n"                                    // 2
    "function price(item, qty)\n"           // 3
    "  local base = item.cost * qty\n"      // 4
    "  local total = base + tax\n"          // 5
    "  return total\n"                      // 6
    "end\n";                                // 7

TEST_F(DebuggerTest, NoHookIsSetUntilABreakpointLiesInALoadedChunk) {
  files_["plug://game/shop.lua"] = kShop;
  Attach();
  EXPECT_FALSE(LineHook()) << "attached, nothing asked";
  auto states = dbg().SetBreakpoints("plug://game/shop.lua", {{.line = 2}, {.line = 50}});
  ASSERT_EQ(states.size(), 2u);
  EXPECT_TRUE(states[0].verified) << "not loaded yet: kept as given";
  EXPECT_FALSE(LineHook()) << "a breakpoint in a chunk not loaded costs nothing";
  ASSERT_TRUE(rt().DoFile("plug://game/shop.lua"));
  EXPECT_TRUE(LineHook());
  // Set again once loaded: moved to the next line with code (nested functions included).
  states = dbg().SetBreakpoints("plug://game/shop.lua", {{.line = 2}, {.line = 5}, {.line = 50}, {.line = 0}});
  EXPECT_TRUE(states[0].verified);
  EXPECT_EQ(states[0].line, 3);
  EXPECT_EQ(states[1].line, 5);
  EXPECT_FALSE(states[2].verified);
  EXPECT_THAT(states[2].message, ::testing::HasSubstr("no code at or after line 50"));
  EXPECT_FALSE(states[3].verified);
  EXPECT_EQ(dbg().SourceText("plug://game/shop.lua"), std::optional<std::string>(kShop));
  EXPECT_EQ(dbg().SourceText("plug://game/none.lua"), std::nullopt);

  // The list replaces all breakpoints of that source, so an empty one clears them.
  dbg().SetBreakpoints("plug://game/shop.lua", {});
  EXPECT_FALSE(LineHook()) << "the last breakpoint gone, the hook goes";
  EXPECT_EQ(lua_gethookmask(rt().L()) & ~LUA_MASKCOUNT, 0) << "only the governor's count, if any";
  debugger_.reset();
  EXPECT_FALSE(LineHook());
}

TEST_F(DebuggerTest, ABreakpointStopsWithTheFramesLocalsUpvaluesAndObjects) {
  files_["plug://game/shop.lua"] = kShop;
  Attach();
  dbg().SetBreakpoints("plug://game/shop.lua", {{.line = 5}});
  ASSERT_TRUE(rt().DoFile("plug://game/shop.lua"));
  std::map<std::string, std::string> locals, upvalues, fields, object;
  // Starting at -1 makes the later checks fail if the handler never gets as far as setting them.
  int indexed = -1, named = -1;
  // An ASSERT in this lambda leaves the lambda, not the test. The values are therefore copied out
  // and checked again after Run.
  onStop_ = [&] {
    locals = ScopeOf("Locals");
    upvalues = ScopeOf("Upvalues");
    auto frames = dbg().StackTrace();
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(frames[0].name, "price");
    auto item = Find(ScopeRef("Locals"), "item");
    ASSERT_TRUE(item);
    ASSERT_GT(item->variablesReference, 0);
    indexed = item->indexedVariables;
    named = item->namedVariables;
    for (const Variable& v : dbg().Variables(item->variablesReference)) fields[v.name] = v.value;
    // A page: the second and third children.
    auto page = dbg().Variables(item->variablesReference, 1, 2);
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(page[0].name, "[2]");
    auto gauge = Find(item->variablesReference, "gauge");
    ASSERT_TRUE(gauge);
    EXPECT_EQ(gauge->type, "Test.Gauge");
    for (const Variable& v : dbg().Variables(gauge->variablesReference)) object[v.name] = v.value;
  };
  Run("local g = Test.Gauge() g.level = 7\n"
      "price({cost = 10, 'a', 'b', 'c', gauge = g, label = 'sale'}, 3)");
  ASSERT_EQ(stops_.size(), 1u);
  EXPECT_EQ(stops_[0].reason, StopReason::Breakpoint);
  EXPECT_EQ(stops_[0].where, "plug://game/shop.lua:5");
  EXPECT_EQ(stops_[0].ids.size(), 1u);
  EXPECT_EQ(locals["qty"], "3");
  EXPECT_EQ(locals["base"], "30");
  EXPECT_EQ(locals.count("total"), 0u) << "not yet in scope";
  EXPECT_EQ(upvalues["tax"], "2");
  EXPECT_EQ(indexed, 3);
  EXPECT_EQ(named, 3);
  EXPECT_EQ(fields["[1]"], "\"a\"");
  EXPECT_EQ(fields["label"], "\"sale\"");
  EXPECT_EQ(fields["cost"], "10");
  EXPECT_EQ(object["level"], "7");
  EXPECT_FALSE(dbg().stopped());
  EXPECT_TRUE(dbg().Variables(1).empty()) << "references end with the stop";
}

TEST_F(DebuggerTest, ConditionsHitCountsAndLogpoints) {
  files_["plug://game/loop.lua"] =
      "function run()\n"
      "  for i = 1, 10 do\n"
      "    local sq = i * i\n"  // 3
      "  end\n"
      "end\n";
  Attach();
  // Loaded before any breakpoint is set, so each SetBreakpoints below is checked against real code
  // and answers at once.
  ASSERT_TRUE(rt().DoFile("plug://game/loop.lua"));
  struct Case {
    const char* name;
    SourceBreakpoint bp;
    std::vector<std::string> stoppedAt;  // i at each stop
    std::vector<std::string> output;
  };
  const Case cases[] = {
      {"condition", {.line = 3, .condition = "i % 3 == 0"}, {"3", "6", "9"}, {}},
      {"from a hit count", {.line = 3, .hitCondition = ">=9"}, {"9", "10"}, {}},
      {"past a hit count", {.line = 3, .hitCondition = "> 9"}, {"10"}, {}},
      {"an exact hit", {.line = 3, .hitCondition = "==2"}, {"2"}, {}},
      {"every third hit", {.line = 3, .hitCondition = "%3"}, {"3", "6", "9"}, {}},
      {"hits counted where the condition holds", {.line = 3, .condition = "i > 5", .hitCondition = "==2"}, {"7"}, {}},
      {"logpoint", {.line = 3, .condition = "i < 3", .logMessage = "i={i} sq={i * i} t={ {} } bad={nope.x}"}, {},
       {"i=1 sq=1 t=table (empty) bad={error: (evaluate):1: attempt to index global 'nope' (a nil value)} @plug://game/loop.lua:3",
        "i=2 sq=4 t=table (empty) bad={error: (evaluate):1: attempt to index global 'nope' (a nil value)} @plug://game/loop.lua:3"}},
  };
  for (const Case& c : cases) {
    stops_.clear();
    output_.clear();
    std::vector<std::string> seen;
    onStop_ = [&] { seen.push_back(ScopeOf("Locals")["i"]); };
    // Setting the breakpoint again must restart its hit count. If the ten hits of the ">=9" case
    // carried over, "> 9" would stop at i = 1 instead of 10.
    auto states = dbg().SetBreakpoints("plug://game/loop.lua", {c.bp});
    ASSERT_TRUE(states[0].verified) << c.name << ": " << states[0].message;
    Run("run()");
    EXPECT_EQ(seen, c.stoppedAt) << c.name;
    EXPECT_EQ(output_, c.output) << c.name;
  }
  // A hit condition that is no count is refused; a failing condition stops and says why.
  auto states = dbg().SetBreakpoints("plug://game/loop.lua", {{.line = 3, .hitCondition = "often"}});
  EXPECT_FALSE(states[0].verified);
  EXPECT_THAT(states[0].message, ::testing::HasSubstr("'often' is not a count"));
  stops_.clear();
  // The previous handler refers to seen, which ended with the loop above, so it must be replaced
  // before anything can stop again.
  onStop_ = [&] {};
  dbg().SetBreakpoints("plug://game/loop.lua", {{.line = 3, .condition = "i.x > 1"}});
  Run("run()");
  // i is a number, so indexing it raises on each of the ten passes, and each failure counts as a
  // stop.
  ASSERT_EQ(stops_.size(), 10u);
  EXPECT_THAT(stops_[0].description, ::testing::HasSubstr("the condition 'i.x > 1' of the breakpoint at plug://game/loop.lua:3 failed"));
}

TEST_F(DebuggerTest, StepsOverInAndOutAcrossTwoChunks) {
  files_["plug://game/util.lua"] =
      "local M = {}\n"
      "function M.double(x)\n"
      "  local y = x * 2\n"  // 3
      "  return y\n"         // 4
      "end\n"
      "return M\n";
  files_["plug://game/main.lua"] =
      "local util = require('plug://game/util.lua')\n"
      "function go()\n"
      "  local a = 1\n"              // 3
      "  local b = util.double(a)\n"  // 4
      "  local c = b + 1\n"          // 5
      "  return c\n"                 // 6
      "end\n";
  Attach();
  // Loading main.lua also loads util.lua through require, so both chunks are known before go()
  // runs. Only main.lua gets a breakpoint, so the stops in util.lua come from stepping.
  ASSERT_TRUE(rt().DoFile("plug://game/main.lua"));
  dbg().SetBreakpoints("plug://game/main.lua", {{.line = 3}});
  // One command per stop, in order. The sixth is Continue, and ElementsAre below demands exactly
  // six stops, so a stray stop after it fails the test.
  std::vector<std::function<void()>> plan = {
      [&] { dbg().Next(); },     // at 3: over to 4
      [&] { dbg().StepIn(); },   // at 4: into util
      [&] { dbg().Next(); },     // util 3 -> 4
      [&] { dbg().StepOut(); },  // back in main
      [&] { dbg().Next(); },
      [&] { dbg().Continue(); },
  };
  std::size_t step = 0;
  onStop_ = [&] {
    if (step < plan.size()) plan[step++]();
  };
  Run("go()");
  std::vector<std::string> where;
  for (const Stop& s : stops_) where.push_back(s.where);
  // Out of double, the caller finishes its line 4 (the assignment) before line 5.
  EXPECT_THAT(where, ::testing::ElementsAre("plug://game/main.lua:3", "plug://game/main.lua:4",
                                            "plug://game/util.lua:3", "plug://game/util.lua:4",
                                            ::testing::AnyOf("plug://game/main.lua:4", "plug://game/main.lua:5"),
                                            ::testing::_));
  // Starts at 1 because the first stop comes from the breakpoint, not from a step.
  for (std::size_t i = 1; i < stops_.size(); ++i) EXPECT_EQ(stops_[i].reason, StopReason::Step) << i;
  EXPECT_FALSE(LineHook() && stops_.empty());
  // The breakpoint alone would keep the line hook set, so it is removed first to show that the
  // finished steps left none behind.
  dbg().SetBreakpoints("plug://game/main.lua", {});
  EXPECT_FALSE(LineHook()) << "the step ended, no breakpoint left";
}

TEST_F(DebuggerTest, PauseFromAnotherThreadStopsARunningLoop) {
  Attach();
  std::atomic<bool> started{false};
  lua_State* L = rt().L();
  // A lambda with captures cannot be a lua_CFunction, so the flag's address travels as an upvalue.
  // The flag lives in the test body and outlasts the script that uses it.
  lua_pushlightuserdata(L, &started);
  lua_pushcclosure(
      L,
      [](lua_State* L) {
        static_cast<std::atomic<bool>*>(lua_touserdata(L, lua_upvalueindex(1)))->store(true);
        return 0;
      },
      1);
  lua_setglobal(L, "started");
  EXPECT_FALSE(dbg().pausePending());
  std::thread pauser([&] {
    while (!started.load()) std::this_thread::yield();
    dbg().Pause();
  });
  onStop_ = [&] {
    // Writes the global that the loop tests. Without it the loop would not end by itself.
    EXPECT_TRUE(dbg().Evaluate("done = true", 1).ok);
  };
  if (kLuaJit) Run("jit.off()");  // compiled loops never look at hooks
  Run("done = false local n = 0 started() while not done do n = n + 1 end");
  pauser.join();
  ASSERT_EQ(stops_.size(), 1u);
  EXPECT_EQ(stops_[0].reason, StopReason::Pause);
  // rfind with position 0 tests for a prefix: the stop must lie in the chunk that Run names
  // "test".
  EXPECT_EQ(stops_[0].where.rfind("test:", 0), 0u) << stops_[0].where;
  EXPECT_FALSE(dbg().pausePending());
  EXPECT_FALSE(LineHook()) << "the pause is over";

  // Between calls into Lua, the host stops outside it.
  stops_.clear();
  // No Lua code is running now, so the request stays pending until StopOutsideLua reports the stop
  // and clears it. The handler then sees no frames.
  dbg().Pause();
  EXPECT_TRUE(dbg().pausePending());
  onStop_ = [&] { EXPECT_TRUE(dbg().StackTrace().empty()); };
  dbg().StopOutsideLua(StopReason::Pause);
  ASSERT_EQ(stops_.size(), 1u);
  EXPECT_FALSE(dbg().pausePending());
  EXPECT_FALSE(LineHook());
}

TEST_F(DebuggerTest, ErrorsStopWhereRaisedUncaughtOnlyOrAll) {
  files_["plug://game/fail.lua"] =
      "function fail(n)\n"
      "  local reason = 'broken ' .. n\n"
      "  error(reason)\n"  // 3
      "end\n"
      "function guarded() local ok, e = pcall(fail, 1) return ok, e end\n";
  Attach();
  ASSERT_TRUE(rt().DoFile("plug://game/fail.lua"));
  std::string reason;
  onStop_ = [&] { reason = ScopeOf("Locals")["reason"]; };
  // With (false, true) an error that a pcall catches passes without a stop, and an uncaught one
  // stops. With (true, false), further down, the caught one stops too.
  dbg().SetExceptionBreakpoints(false, true);
  // Also checks that guarded still returns both of pcall's results. If it did not, the assert
  // would raise and fail Run.
  Run("assert(select('#', guarded()) == 2)");
  EXPECT_TRUE(stops_.empty()) << "caught by the script's pcall";
  // Called from the host with no pcall in the script, so the error counts as uncaught. The local
  // reason can be read at the stop, which shows that the frame has not been unwound yet. It lacks
  // the position that error() adds to the message.
  EXPECT_FALSE(rt().GetGlobal("fail").Call(2));
  ASSERT_EQ(stops_.size(), 1u);
  EXPECT_EQ(stops_[0].reason, StopReason::Exception);
  EXPECT_EQ(stops_[0].description, "plug://game/fail.lua:3: broken 2");
  EXPECT_EQ(stops_[0].where, "plug://game/fail.lua:3");
  EXPECT_EQ(reason, "\"broken 2\"");
  EXPECT_TRUE(log().Contains("plug://game/fail.lua:3: broken 2")) << "still reported";

  stops_.clear();
  dbg().SetExceptionBreakpoints(true, false);
  auto result = rt().DoString("local ok, e = guarded() return tostring(ok) .. ' ' .. e", "test");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->As<std::string>(), "false plug://game/fail.lua:3: broken 1") << "pcall's results unchanged";
  ASSERT_EQ(stops_.size(), 1u);
  EXPECT_EQ(stops_[0].where, "plug://game/fail.lua:3");
  EXPECT_EQ(reason, "\"broken 1\"");

  stops_.clear();
  dbg().SetExceptionBreakpoints(false, false);
  EXPECT_FALSE(rt().GetGlobal("fail").Call(3));
  EXPECT_TRUE(stops_.empty());
  EXPECT_EQ(Eval<std::string>("type(pcall)"), "function");
}

TEST_F(DebuggerTest, EvaluateAndSetVariableInTheStoppedFrame) {
  files_["plug://game/calc.lua"] =
      "local scale = 10\n"
      "function calc(a, b)\n"
      "  local t = {1, 2, name = 'x'}\n"
      "  local r = a + b\n"  // 4
      "  return r * scale, t[1], t.name\n"
      "end\n";
  Attach();
  ASSERT_TRUE(rt().DoFile("plug://game/calc.lua"));
  dbg().SetBreakpoints("plug://game/calc.lua", {{.line = 4}});
  int staleRef = 0;
  onStop_ = [&] {
    struct Case {
      const char* code;
      bool ok;
      std::string value;
    };
    // The cases run in order in the same frame, so "a" gives 5 after the assignment, while "a, b"
    // before it still gives 1, 2. An empty value means the text is not compared.
    const Case cases[] = {
        {"a + b", true, "3"},
        {"scale", true, "10"},
        {"math.max(a, b)", true, "2"},
        {"t", true, "table (2 indexed, 1 named)"},
        {"a, b", true, "1, 2"},
        {"a = 5", true, ""},  // a statement writes the local
        {"a", true, "5"},
        {"nosuch.field", false, "(evaluate):1: attempt to index global 'nosuch' (a nil value)"},
        {"error('mine', 0)", false, "mine"},
        {"local = =", false, ""},
        {"string.rep('y', 10000)", true, ""},
    };
    for (const Case& c : cases) {
      Evaluation e = dbg().Evaluate(c.code, 1);
      EXPECT_EQ(e.ok, c.ok) << c.code << ": " << e.value;
      if (!c.value.empty()) {
        EXPECT_EQ(e.value, c.value) << c.code;
      }
      // The 10000-character string has to come back shortened. The bound leaves a little room for
      // what surrounds the cut text.
      EXPECT_LT(e.value.size(), 4200u) << c.code;
    }
    std::string error;
    // The new value is an expression evaluated in the frame. a is already 5 from the cases above,
    // so b becomes 50.
    auto b = dbg().SetVariable(ScopeRef("Locals"), "b", "a * 10", error);
    ASSERT_TRUE(b) << error;
    EXPECT_EQ(b->value, "50");
    auto s = dbg().SetVariable(ScopeRef("Upvalues"), "scale", "100", error);
    ASSERT_TRUE(s) << error;
    auto t = Find(ScopeRef("Locals"), "t");
    ASSERT_TRUE(t);
    // Children are addressed by the names Variables shows: "[1]" for an array item, the plain key
    // for a named field.
    EXPECT_TRUE(dbg().SetVariable(t->variablesReference, "[1]", "'first'", error)) << error;
    EXPECT_TRUE(dbg().SetVariable(t->variablesReference, "name", "'renamed'", error)) << error;
    EXPECT_FALSE(dbg().SetVariable(ScopeRef("Locals"), "nosuch", "1", error));
    EXPECT_THAT(error, ::testing::HasSubstr("no local 'nosuch'"));
    // "(" does not compile, so b must keep its 50, which the result 5500 confirms.
    EXPECT_FALSE(dbg().SetVariable(ScopeRef("Locals"), "b", "(", error));
    // Kept past the stop on purpose, to check below that an old reference is refused with a
    // reason.
    staleRef = ScopeRef("Locals");
  };
  auto r = rt().DoString("local x, y, z = calc(1, 2) return x .. ',' .. y .. ',' .. z", "test");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->As<std::string>(), "5500,first,renamed") << "(a=5 + b=50) * scale=100";
  std::string error;
  EXPECT_FALSE(dbg().SetVariable(staleRef, "b", "1", error));
  EXPECT_THAT(error, ::testing::HasSubstr("earlier stop"));
  // Not stopped: the globals only.
  Evaluation g = dbg().Evaluate("type(calc)", 0);
  EXPECT_TRUE(g.ok);
  EXPECT_EQ(g.value, "\"function\"");
}

TEST_F(DebuggerTest, ABreakpointInACoroutineCreatedBeforeAttaching) {
  files_["plug://game/co.lua"] =
      "co = coroutine.create(function(start)\n"
      "  local n = start\n"
      "  while true do\n"
      "    n = n + 1\n"  // 4
      "    coroutine.yield(n)\n"
      "  end\n"
      "end)\n"
      "function step() local ok, v = coroutine.resume(co, 10) return v end\n"
      "wrapped = coroutine.wrap(function()\n"
      "  local first = 1\n"  // 10
      "  for i = first, 3 do coroutine.yield(i) end\n"
      "end)\n";
  // The order matters: the file creates both coroutines before the debugger exists. In PUC Lua a
  // coroutine copies its creator's hook when it is created, so these two start without the
  // debugger's.
  StartRuntime();
  ASSERT_TRUE(rt().DoFile("plug://game/co.lua"));
  Attach();
  auto states = dbg().SetBreakpoints("plug://game/co.lua", {{.line = 4}, {.line = 10}});
  ASSERT_TRUE(states[0].verified);
  std::vector<StackFrame> frames;
  std::string n;
  onStop_ = [&] {
    frames = dbg().StackTrace();
    n = ScopeOf("Locals")["n"];
  };
  // The first resume passes 10 as start. The stop comes before n = n + 1, so n shows as 10 while
  // the call yields 11.
  EXPECT_EQ(Eval<int>("(step())"), 11);
  ASSERT_EQ(stops_.size(), 1u);
  EXPECT_EQ(stops_[0].where, "plug://game/co.lua:4");
  EXPECT_EQ(n, "10");
  // The coroutine's frame first, then those of what resumed it.
  ASSERT_GE(frames.size(), 3u);
  bool resumer = false;
  // Starts below the top frame, since step is the function that resumed the coroutine and must
  // appear under it.
  for (std::size_t i = 1; i < frames.size(); ++i) resumer |= frames[i].name == "step";
  EXPECT_TRUE(resumer);
  EXPECT_EQ(Eval<int>("wrapped()"), 1);
  ASSERT_EQ(stops_.size(), 2u) << stops_.back().where;
  EXPECT_EQ(stops_[1].where, "plug://game/co.lua:10");
}

TEST_F(DebuggerTest, TheTimeBudgetStillStopsEndlessCodeWithABreakpointSet) {
  // The limits are static, so they are put back for other tests. Restoring them right after Attach
  // is early enough: the runtime started there keeps the 0.05 s, as the logged message shows.
  const Limits saved = Runtime::limits();
  Runtime::SetLimits({.timeBudgetSeconds = 0.05});
  std::vector<std::string> passed;
  Runtime::SetOnTimeBudgetPassed([&](const std::string& failure) { passed.push_back(failure); });
  files_["plug://game/shop.lua"] = kShop;
  Attach();
  Runtime::SetLimits(saved);
  // Compiled loops would skip the hook that enforces the budget. The flush also drops traces that
  // were compiled earlier.
  if (kLuaJit) Run("jit.off() jit.flush()");
  ASSERT_TRUE(rt().DoFile("plug://game/shop.lua"));
  dbg().SetBreakpoints("plug://game/shop.lua", {{.line = 5}});
  ASSERT_TRUE(LineHook());
  EXPECT_FALSE(rt().DoString("while true do end", "endless"));
  EXPECT_TRUE(log().Contains("ran past its time budget of 0.05 s"));
  EXPECT_EQ(passed.size(), 1u);
  EXPECT_TRUE(LineHook()) << "the breakpoint's hook stays";
  // A stop at the breakpoint keeps its hook and the state goes on.
  rt().SetTimeBudget(600);
  Run("price({cost = 1}, 1)");
  EXPECT_EQ(stops_.size(), 1u);
  // The callback refers to the local passed and is set statically, so it must be removed before
  // the test returns.
  Runtime::SetOnTimeBudgetPassed(nullptr);
}

}  // namespace
}  // namespace lua
