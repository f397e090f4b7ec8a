// The limits of the Lua state: a time budget per call from the host and a memory limit. The
// budget is tiny so that endless code is stopped at once; the tests assert the error, never a
// duration, and give calls meant to finish a budget no stall reaches. The interpreted path
// (a Lua error) runs with LuaJIT's compiler off; the compiled path, which ends the process from
// the watchdog, runs in death tests.
#include <gmock/gmock.h>

#include <cstdio>
#include <string>
#include <vector>

#include "luabridge/tests/bridge_fixture.h"

namespace lua {
namespace {

class LimitsTest : public testing::BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    saved_ = Runtime::limits();
    Runtime::SetLimits({.timeBudgetSeconds = 0.05, .memoryLimitBytes = std::size_t{64} << 20,
                        .timeBudgetSetting = "--lua-time-budget", .memoryLimitSetting = "--lua-memory-limit"});
    Runtime::SetOnTimeBudgetPassed([this](const std::string& failure) { passed_.push_back(failure); });
    Start();
  }
  // On LuaJIT: the next code runs in the interpreter, which sees the hook.
  void Interpreted() {
    if (kLuaJit) Run("jit.off() jit.flush()");
  }
  void TearDown() override {
    Runtime::SetOnTimeBudgetPassed(nullptr);
    Runtime::SetLimits(saved_);
    BridgeTest::TearDown();
  }
  // Runs code that must finish, under a budget no stall reaches, and back to the tiny one.
  void RunFinishing(const std::string& code) {
    rt().SetTimeBudget(600);
    Run(code);
    rt().SetTimeBudget(0.05);
  }

  std::string Logged() {
    std::string all;
    for (const auto& line : log().texts()) all += line + "\n";
    return all;
  }

  std::vector<std::string> passed_;

 private:
  Limits saved_;
};

constexpr const char* kBudget = "the call ran past its time budget of 0.05 s and was stopped (set with --lua-time-budget)";

TEST_F(LimitsTest, EndlessCodeIsStoppedWithTheBudgetsErrorAndTheStateGoesOn) {
  Interpreted();
  const std::vector<std::string> endless = {
      "while true do end",
      "local x = 0 while true do x = x + 1 end",
      "for i = 1, 1e300 do end",
      "local t = {} while true do t[1] = {} end",
      // a script's own pcall, xpcall or coroutine cannot go on past the budget
      "while true do pcall(function() while true do end end) end",
      "while true do xpcall(function() while true do end end, function(e) return e end) end",
      "coroutine.wrap(function() while true do end end)()",
      "(loadstring or load)('while true do end')()",
  };
  for (std::size_t i = 0; i < endless.size(); ++i) {
    log().Clear();
    EXPECT_FALSE(rt().DoString(endless[i], "endless")) << endless[i];
    EXPECT_TRUE(log().Contains(std::string("Lua error in 'endless': ")) && log().Contains(kBudget))
        << endless[i] << "\n" << Logged();
    ASSERT_EQ(passed_.size(), i + 1) << endless[i];
    EXPECT_NE(passed_.back().find(kBudget), std::string::npos) << passed_.back();
    EXPECT_NE(passed_.back().find("'endless'"), std::string::npos) << passed_.back();
    EXPECT_EQ(lua_gettop(rt().L()), 0);
    RunFinishing("local s = 0 for i = 1, 1000 do s = s + i end assert(s == 500500)");
  }
}

TEST_F(LimitsTest, AnEndlessCallbackAndAnEndlessNestedCallAreStopped) {
  Interpreted();
  Run("function update(dt) while true do end end");
  EXPECT_FALSE(rt().GetGlobal("update").Invoke<void>(0.016));
  EXPECT_TRUE(log().Contains("Lua error in a callback: ") && log().Contains(kBudget)) << Logged();
  EXPECT_FALSE(rt().GetGlobal("update").CallNamed("update of 'hero'", 0.016));
  EXPECT_TRUE(log().Contains("update of 'hero': ")) << Logged();
  // The host calls back into Lua from inside a call: the outer call's budget covers both.
  Run("function outer() local t = setmetatable({}, {__index = function() while true do end end}) return t.x end");
  EXPECT_FALSE(rt().GetGlobal("outer").Call());
  EXPECT_EQ(passed_.size(), 3u);
  RunFinishing("ok = 1");
  EXPECT_EQ(lua_gettop(rt().L()), 0);
}

TEST_F(LimitsTest, AMemoryBombFailsWithTheLimitAndTheStateRecovers) {
  rt().SetTimeBudget(600);
  log().Clear();
  EXPECT_FALSE(rt().DoString("local t = {} for i = 1, 1000 do t[i] = string.rep('x', 16 * 1024 * 1024 + i) end", "bomb"));
  EXPECT_TRUE(log().Contains("Lua error in 'bomb': the Lua state reached its memory limit of 64 MB (set with "
                             "--lua-memory-limit); the Lua error: not enough memory"))
      << Logged();
  rt().CollectGarbage();
  Run("big = string.rep('y', 8 * 1024 * 1024)");
  EXPECT_EQ(Eval<int>("#big"), 8 * 1024 * 1024);
  EXPECT_TRUE(passed_.empty());
}

#ifdef LUAJIT_VERSION
// A compiled loop never reaches the hook: after the grace the watchdog ends the process with
// the budget's text, through the handler or, without one, on stderr.
TEST_F(LimitsTest, AnEndlessCompiledLoopEndsTheProcessFromTheWatchdog) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::vector<std::string> endless = {
      "while true do end",
      "local x = 0 while true do x = x + 1 end",
      "for i = 1, 1e300 do end",
      "jit.off() jit.on() local t = {0} while true do t[1] = t[1] + 1 end",
  };
  const std::string compiled = std::string("Lua error in 'endless': ") + kBudget +
                               "; the running code was compiled and never returned to the interpreter, so it could "
                               "not be interrupted";
  for (const auto& code : endless) {
    EXPECT_EXIT(
        {
          Runtime::SetOnTimeBudgetPassed(nullptr);
          rt().DoString(code, "endless");
        },
        ::testing::ExitedWithCode(1), ::testing::HasSubstr(compiled))
        << code;
  }
  // A handler that returns does not bring the main thread back: the process still ends.
  EXPECT_EXIT(
      {
        Runtime::SetOnTimeBudgetPassed([](const std::string& failure) { std::fprintf(stderr, "handed: %s\n", failure.c_str()); });
        rt().DoString(endless[0], "endless");
      },
      ::testing::ExitedWithCode(1), ::testing::HasSubstr("handed: " + compiled));
}

// A budget in force leaves the compiler on: a hot loop that finishes is compiled.
TEST_F(LimitsTest, AHotLoopWithinTheBudgetIsCompiled) {
  RunFinishing(
      "jit.flush() "
      "local s = 0 for i = 1, 1000000 do s = s + i end "
      "ran = s");
  EXPECT_EQ(Eval<double>("ran"), 500000500000.0);
  EXPECT_TRUE(Eval<bool>("jit.status()"));
  EXPECT_TRUE(Eval<bool>("require('jit.util').traceinfo(1) ~= nil")) << "the loop made no trace";
  EXPECT_TRUE(passed_.empty());
}
#endif

}  // namespace
}  // namespace lua
