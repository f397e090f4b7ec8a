// The Lua test framework of `orbhost test`, run in a plain Lua state on a clock the test moves
// one frame at a time: what passes and fails and with which message, waits that let frames pass,
// the per-test limit, hooks around each test (teardown even after a failure), spies, and the
// failing frame's locals.
#include <gtest/gtest.h>

#include <string>

#include "luabridge/lua_api.h"

namespace {

// Each test gets a Lua state of its own. SetUp() builds the run in it, RunFile() loads a test file
// and steps it to the end, and Str() then reads the results back as text.
class TestFramework : public ::testing::Test {
 protected:
  void SetUp() override {
    L = luaL_newstate();
    luaL_openlibs(L);
    // These are Lua globals, not locals, because RunFile() reaches them from another chunk. The
    // framework reads the time through `now`, so moving `clock` is all it takes to pass time, and
    // a test's limit is 2 of those seconds.
    Do("framework = dofile('" ORB_TESTING_DIR "/framework.lua')\n"
       "clock = 0\n"
       "run = framework.new{ now = function() return clock end, limit = 2 }\n"
       "frames = 0\n");
  }
  void TearDown() override { lua_close(L); }

  // A failed ASSERT leaves only this helper, not the test that called it. The "=" in the chunk
  // name makes Lua show the rest as it stands in messages.
  void Do(const std::string& code, const char* name = "=harness") {
    ASSERT_EQ(luaL_loadbuffer(L, code.data(), code.size(), name), 0) << lua_tostring(L, -1);
    ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0) << lua_tostring(L, -1);
  }
  // Loads `file` as the test file "tests/sample_test.lua" with the run's globals, then steps
  // the run to its end, a frame being a tenth of a second.
  void RunFile(const std::string& file) {
    // The "@" marks the name as a file's, so Lua's messages begin with tests/sample_test.lua and
    // the line, which the tests compare.
    ASSERT_EQ(luaL_loadbuffer(L, file.data(), file.size(), "@tests/sample_test.lua"), 0) << lua_tostring(L, -1);
    // Takes the compiled chunk off the stack without running it, so that the Lua code below can
    // give it its globals first.
    lua_setglobal(L, "chunk");
    // The file reads the harness's globals through __index, but what it assigns without `local`
    // stays in g. The clock moves only between steps, so code that runs without waiting takes no
    // game time.
    Do("local g = run:globals()\n"
       "setmetatable(g, { __index = _G })\n"
       "setfenv(chunk, g)\n"
       "run:load(chunk, 'tests/sample_test.lua')\n"
       "while run:step() do clock = clock + 0.1; frames = frames + 1 end\n");
  }
  // Going through tostring makes nil, booleans and numbers comparable as text. The string is
  // copied before the pop, since Lua owns the characters and may free them afterwards.
  std::string Str(const std::string& expression) {
    Do("value = tostring(" + expression + ")");
    lua_getglobal(L, "value");
    std::string out = lua_tostring(L, -1);
    lua_pop(L, 1);
    return out;
  }

  lua_State* L = nullptr;
};

TEST_F(TestFramework, EachTestPassesOrFailsWithTheValuesAndTheTestsLineInItsMessage) {
  RunFile(R"(
    describe("sums", function()
      it("adds", function() expect(1 + 1).to_be(2) end)
      it("compares tables deeply", function() expect({ a = { 1, 2 } }).to_equal({ a = { 1, 2 } }) end)
      it("says what differed", function()
        local total = 2 + 2
        expect(total).to_be(5)
      end)
      it("negates", function() expect("abc").never.to_contain("x") end)
      it("plain assert works too", function() assert(false, "plain message") end)
      it("checks failures", function() expect(function() error("boom 42") end).to_fail("boom %d+") end)
    end)
  )");
  EXPECT_EQ(Str("#run.results"), "6");
  const char* statuses[] = {"passed", "passed", "failed", "passed", "failed", "passed"};
  // Lua counts the results from 1, hence i + 1.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Str("run.results[" + std::to_string(i + 1) + "].status"), statuses[i]) << i;
  // The name is the describe title and the test's own, joined by a space.
  EXPECT_EQ(Str("run.results[3].name"), "sums says what differed");
  EXPECT_EQ(Str("run.results[3].message"), "tests/sample_test.lua:7: expected 4 to be 5");
  EXPECT_EQ(Str("run.results[3].locals"), "total = 4");
  EXPECT_NE(Str("run.results[3].traceback").find("tests/sample_test.lua:7"), std::string::npos);
  EXPECT_NE(Str("run.results[5].message").find("plain message"), std::string::npos);
}

// The hanging test calls wait() in its loop, so control comes back to the run each frame and the
// limit can end it.
TEST_F(TestFramework, WaitsLetFramesPassAndATestPastItsLimitFailsWhileTheNextRuns) {
  RunFile(R"(
    it("waits", function()
      local start = clock
      wait(0.5)
      expect(clock - start >= 0.5).to_be(true)
      local seen = wait_for(function() return clock >= start + 1 and "late enough" end)
      expect(seen).to_be("late enough")
    end)
    it("gives up on a condition", function() wait_for(function() return false end, 0.3, "the door opening") end)
    it("hangs", function() while true do wait(1) end end)
    it("runs after a hang", function() expect(true).to_be_truthy() end)
  )");
  EXPECT_EQ(Str("run.results[1].status"), "passed");
  EXPECT_EQ(Str("run.results[2].status"), "failed");
  EXPECT_NE(Str("run.results[2].message").find("wait_for: the door opening was not met within 0.3 game seconds"),
            std::string::npos);
  EXPECT_EQ(Str("run.results[3].status"), "failed");
  EXPECT_NE(Str("run.results[3].message").find("past its limit of 2 game seconds"), std::string::npos);
  EXPECT_EQ(Str("run.results[4].status"), "passed");
  // The wait ends at the first frame a full second after the start. Ten additions of 0.1 come to
  // just under 1 in floating point, so an eleventh frame may be needed, about 1.1 s, and 1.25
  // leaves room for it.
  EXPECT_EQ(Str("run.results[1].seconds >= 1 and run.results[1].seconds < 1.25"), "true");
}

TEST_F(TestFramework, HooksRunAroundEachTestOutsideInAndTeardownRunsAfterAFailure) {
  // The list is put in _G by name because a plain assignment would land in the file's own globals,
  // where Str() does not look.
  RunFile(R"(
    _G.order = {}
    before_each(function() order[#order + 1] = "outer before" end)
    after_each(function() order[#order + 1] = "outer after" end)
    describe("inner", function()
      before_each(function() order[#order + 1] = "inner before" end)
      after_each(function() order[#order + 1] = "inner after" end)
      it("fails", function() order[#order + 1] = "body" error("no") end)
    end)
  )");
  EXPECT_EQ(Str("run.results[1].status"), "failed");
  EXPECT_EQ(Str("table.concat(order, ', ')"), "outer before, inner before, body, inner after, outer after");
}

TEST_F(TestFramework, SpiesRecordTheirCallsAndSayWhatTheyGot) {
  RunFile(R"(
    it("records", function()
      local s = spy(function(x) return x * 2 end)
      expect(s(21)).to_be(42)
      expect(s).to_have_been_called(1)
      expect(s).to_have_been_called_with(21)
      local t = { f = function() return "original" end }
      local wrapped = spy_on(t, "f")
      expect(t.f()).to_be("original")
      wrapped.restore()
      expect(t.f).never.to_be(wrapped)
    end)
    it("fails naming the calls", function()
      local s = spy()
      s("a")
      expect(s).to_have_been_called_with("b")
    end)
  )");
  EXPECT_EQ(Str("run.results[1].status"), "passed") << Str("run.results[1].message");
  // Each call's arguments are shown as a table with their count in n, and the calls as a list of
  // such tables, so a single call appears in double braces.
  EXPECT_NE(Str("run.results[2].message").find(R"(to have been called with {"b", n = 1} (calls: {{"a", n = 1}}))"),
            std::string::npos)
      << Str("run.results[2].message");
}

}  // namespace
