// A Lua script drives a game session end to end against the dev session server: it creates the
// network facade, logs on, sends a request and gets the answer in a Lua callback, which runs on
// the main thread through the pump.
#include "devserver/session/session_server.h"
#include "engine/format.h"
#include "engine/main_thread.h"
#include "lua_host/tests/lua_host_fixture.h"
#include "network/io/unity_thread_runner.h"

namespace {

using luahost::testing::LuaHostTest;

// onMainThread(): whether Lua is running on the main thread right now.
int OnMainThread(lua_State* L) {
  lua_pushboolean(L, engine::MainThread::IsCurrent());
  return 1;
}

class LuaSessionTest : public LuaHostTest {
 protected:
  void SetUp() override {
    LuaHostTest::SetUp();
    UnityThreadRunner::InitilizeInstance();
    PackPlugins();
    SetUpState();
    lua_register(L(), "onMainThread", &OnMainThread);
  }
  devserver::SessionServer server;
};

TEST_F(LuaSessionTest, AScriptLogsOnSendsARequestAndGetsTheAnswerOnTheMainThread) {
  server.Answer("hero.get", {'l', 'v', '7'});
  Run(engine::Format(R"(
    events = {{}}
    local function note(text) events[#events + 1] = text .. (onMainThread() and '' or ' OFF THE MAIN THREAD') end
    session = NetEngine.io.NetEngineWrapper('127.0.0.1', {0}, 3)
    session:registOnChannelLogon(function(userId, data)
      note('logon ' .. userId .. ' ' .. data)
      sent = session:send('hero.get', 'id=1', function(ok, answer, index)
        note('answer ' .. tostring(ok) .. ' ' .. tostring(answer) .. ' #' .. index)
      end)
    end)
    session:registOnFailed(function() note('failed') end)
    session:start('player-1')
  )", server.port()));
  ASSERT_TRUE(WaitFor([&] { return Eval<int>("#events") >= 2; }));
  EXPECT_EQ(Eval<std::string>("table.concat(events, '|')"), "logon 1001 ok|answer true lv7 #1");
  EXPECT_EQ(Eval<int>("sent"), 1);
  EXPECT_TRUE(Eval<bool>("session:isConnected()"));

  Run("session:stop()");
  ASSERT_TRUE(WaitFor([&] { return Eval<std::string>("events[#events]") == "failed"; }));
  EXPECT_EQ(lua_gettop(L()), 0);
}

}  // namespace
