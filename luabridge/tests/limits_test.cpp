// The limits of the Lua state: a time budget per call from the host and a memory limit. The
// budget is tiny so that endless code is stopped at once; the tests assert the error, never a
// duration, and give calls meant to finish a budget no stall reaches.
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
  const std::vector<std::string> endless = {
      "while true do end",
      "local x = 0 while true do x = x + 1 end",
      "for i = 1, 1e300 do end",
      "local t = {} while true do t[1] = {} end",
      // a script's own pcall, xpcall or coroutine cannot go on past the budget
      "while true do pcall(function() while true do end end) end",
      "while true do xpcall(function() while true do end end, function(e) return e end) end",
      "coroutine.wrap(function() while true do end end)()",
      "(loadstring or load)('jit = jit or {} if jit.on then jit.on() end while true do end')()",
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

}  // namespace
}  // namespace lua
