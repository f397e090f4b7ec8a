// Scripts as their worst author writes them: they set the state up again, destroy the manager,
// the launcher or their own object from inside a call into Lua and then raise, call collectors
// by hand, and feed the clock values it cannot hold. Each ends in a logged error or a refused
// value, never in a crash (the sanitizer build runs these too), and the state goes on.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/resources.h"
#include "engine/time.h"
#include "lua_host/lua_launcher.h"
#include "lua_host/lua_manager.h"
#include "lua_host/mono_behaviour_delegate.h"
#include "lua_host/ntcp_listener.h"
#include "lua_host/tests/lua_host_fixture.h"

namespace {

using luahost::testing::LuaHostTest;
using ::testing::HasSubstr;

// Starts from a game scene with the core and ui plugins launched, so the scripts act on a running
// host.
class HostileScriptsTest : public LuaHostTest {
 protected:
  void SetUp() override {
    LuaHostTest::SetUp();
    PackPlugins();
    EnterGameScene({"core", "ui"});
  }
  // A built-in script the manager can run by name.
  void WriteScript(const std::string& name, const std::string& code) {
    std::filesystem::path root = std::filesystem::path(tempDir()) / "builtin";
    std::ofstream(root / (name + ".txt")) << code;
    engine::Resources::SetRoot(root.string());  // indexed again
  }
  std::string ErrorOf(const std::string& code) {
    return Eval<std::string>("select(2, pcall(function() " + code + " end)) or ''");
  }
  int WarningsContaining(const std::string& needle) {
    int n = 0;
    for (const auto& e : log().entries())
      if (e.level == engine::LogLevel::Warning && e.text.find(needle) != std::string::npos) ++n;
    return n;
  }
};

TEST_F(HostileScriptsTest, SettingUpAgainFromAScriptKeepsTheStateItRunsIn) {
  // Kept to prove later that no second state replaced this one.
  lua_State* before = L();
  Run(R"(
    kept = 'yes'
    LuaManager.Instance.autoBootPlugin = 'core'
    setup = LuaManager.Setup()
    assert(setup.done)  -- nothing to wait for: the state is there
    LuaManager.Instance:InternalSetup()
    boot = LuaManager.AutoBoot()
  )");
  // AutoBoot may need frames to finish, unlike Setup, which the script asserts is done at once.
  ASSERT_TRUE(WaitFor([&] { return Eval<bool>("boot.done"); }));
  EXPECT_EQ(L(), before);
  EXPECT_EQ(Eval<std::string>("kept"), "yes");
  // Three calls in the script ask for a setup: Setup, InternalSetup and AutoBoot.
  EXPECT_EQ(WarningsContaining("the Lua state is already set up"), 3);
  EXPECT_TRUE(LuaManager::Instance()->IsPluginLoaded("core"));
  EXPECT_EQ(Eval<int>("launches"), 1);  // AutoBoot found core loaded
}

// The state lives as long as the process: the manager is a handle to it.
TEST_F(HostileScriptsTest, DestroyingTheManagerLeavesTheStateAndEveryTableInPlace) {
  // The counter shows that a bound table still gets its updates after the manager is gone.
  Run(R"(
    ticks = 0
    local holder = engine.GameObject('Bound')
    engine.Object.DontDestroyOnLoad(holder)
    holder:AddComponent('LuaMonoBehaviour'):__BindLuaTable({update = function() ticks = ticks + 1 end})
  )");
  // main is defined after the destroy, so DoFile has to finish the chunk, find main and return its
  // value with its manager already gone.
  WriteScript("killer",
              "engine.Object.DestroyImmediate(LuaManager.Instance.gameObject) function main() return 'after' end");
  struct Row {
    const char* what;
    const char* code;
  };
  // The rows share one state and run in order, so a later row starts from the manager made anew
  // after the earlier destroy.
  const Row rows[] = {
      {"DestroyImmediate", "engine.Object.DestroyImmediate(LuaManager.Instance.gameObject)"},
      {"Destroy", "engine.Object.Destroy(LuaManager.Instance.gameObject)"},
      {"from a delegate action",
       "MonoBehaviourDelegate.SetUpdate('kill', function() MonoBehaviourDelegate.SetUpdate('kill', nil) "
       "engine.Object.DestroyImmediate(LuaManager.Instance.gameObject) end)"},
      {"inside a chunk run by the manager", "result = LuaManager.Instance:DoFile('killer')"},
  };
  lua_State* state = L();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // A Ref turns false once its object is destroyed, which a raw pointer could not show.
    engine::Ref<LuaManager> manager = LuaManager::Instance();
    int ticks = Eval<int>("ticks");
    Run(row.code);
    // Destroy takes effect later than DestroyImmediate, and the delegate action needs a frame to
    // run. That action removes itself first, so it strikes once.
    runFrames(2);
    EXPECT_FALSE(manager);
    EXPECT_EQ(L(), state);
    EXPECT_TRUE(LuaManager::isInited());
    EXPECT_TRUE(LuaManager::IsPluginEnvInited());
    EXPECT_TRUE(LuaManager::Instance()->IsPluginLoaded("core"));  // a fresh handle, the same plugins
    EXPECT_TRUE(Eval<bool>("type(plugins.core) == 'table' and LuaPluginUtil.ExistFile('plug://core/x')"));
    // The bound update ran once in each of the two frames.
    EXPECT_EQ(Eval<int>("ticks"), ticks + 2);
  }
  EXPECT_EQ(Eval<std::string>("result"), "after");
  EXPECT_EQ(engine::GameObject::FindObjectsOfType<LuaManager>().size(), 1u);
}

TEST_F(HostileScriptsTest, AScriptThatDestroysItsOwnObjectAndRaisesIsReported) {
  // Four ways for an object to vanish while its own code runs: in update, during binding, in a
  // wait and in a pause action. The host has to come back from the call without relying on the
  // object, and still log what was raised.
  Run(R"(
    local doomed = engine.GameObject('Doomed')
    doomed:AddComponent('LuaMonoBehaviour'):__BindLuaTable({update = function()
      engine.Object.DestroyImmediate(doomed)
      error('raised after the destroy')
    end})
    -- a table whose lookup of "update" destroys the component being bound
    local vanishing = engine.GameObject('Vanishing')
    local c = vanishing:AddComponent('LuaMonoBehaviour')
    c:__BindLuaTable(setmetatable({}, {__index = function() engine.Object.DestroyImmediate(vanishing) end}))
    -- a wait whose function destroys the object running it, then raises
    local waiter = engine.GameObject('Waiter')
    waiter:AddComponent('LuaCoroutine'):ExecuteWhen(nil, function()
      engine.Object.DestroyImmediate(waiter)
      error('raised by the wait')
    end, nil)
    -- a pause action that destroys the delegate's object
    MonoBehaviourDelegate.SetOnApplicationPause('p', function()
      engine.Object.DestroyImmediate(MonoBehaviourDelegate.INSTANCE.gameObject)
      error('raised by the pause')
    end)
  )");
  runFrames(2);
  engine::Application::Pause(true);
  // The name still appears although the object was gone when the error arrived, and one report in
  // two frames shows that update was not called again.
  EXPECT_EQ(ErrorsContaining("Lua error in update of 'Doomed'"), 1);
  EXPECT_EQ(ErrorsContaining("raised after the destroy"), 1);
  EXPECT_EQ(ErrorsContaining("raised by the wait"), 1);
  EXPECT_EQ(ErrorsContaining("raised by the pause"), 1);
  EXPECT_EQ(engine::GameObject::Find("Doomed"), nullptr);
  EXPECT_EQ(engine::GameObject::Find("Vanishing"), nullptr);
  // An empty stack shows that the failed calls left nothing behind.
  EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(HostileScriptsTest, APluginThatDestroysTheLauncherEndsTheLaunchCleanly) {
  // Core's main is replaced by one that destroys the launcher in the middle of launching the
  // plugins.
  PackPlugins({{"core/Assets/LuaPlugins/core/main.lua.txt",
                "plugin.define('core') engine.Object.DestroyImmediate(engine.GameObject.Find('Launcher'))"}});
  // The core loaded in SetUp has to go first, or the new main would not run.
  LuaManager::UnloadAll();
  EnterGameScene({"core", "ui"});
  EXPECT_TRUE(LuaManager::Instance()->IsPluginLoaded("core"));
  EXPECT_FALSE(LuaManager::Instance()->IsPluginLoaded("ui"));  // its launcher was gone by then
  EXPECT_EQ(engine::GameObject::FindObjectOfType<LuaLauncher>(), nullptr);
}

TEST_F(HostileScriptsTest, ACollectorCalledByHandTwiceLeavesADestroyedObject) {
  Run("go = engine.GameObject('Kept')");
  // Lua sees the class name in place of the metatable, and setmetatable is refused, so ordinary
  // code cannot reach __gc.
  EXPECT_EQ(Eval<std::string>("getmetatable(go)"), "engine.GameObject");
  EXPECT_THAT(ErrorOf("setmetatable(engine.GameObject, nil)"), HasSubstr("protected metatable"));
  // debug.getmetatable passes the protection. The second __gc call meets a handle already
  // released, and the third gets an object of another class.
  Run("local gc = debug.getmetatable(go).__gc gc(go) gc(go) gc(LuaManager.Instance)");
  // go still exists in Lua but is spent, so using it raises instead of reaching the object.
  EXPECT_THAT(ErrorOf("return go.name"), HasSubstr("attempt to use a destroyed engine.GameObject in '"));
  EXPECT_NE(engine::GameObject::Find("Kept"), nullptr);  // the object itself was never Lua's
  EXPECT_EQ(Eval<std::string>("engine.GameObject.Find('Kept').name"), "Kept");
  LuaManager::GCCollect();
  runFrames(1);
}

TEST_F(HostileScriptsTest, TheClockRefusesValuesItCannotHold) {
  // Set first so that a refused write which still changed the value would show.
  Run("engine.Time.timeScale = 2");
  struct Row {
    const char* code;
    const char* error;
  };
  // The values arrive by assignment, by constructor and as an argument. 1e300 is finite but beyond
  // the limits, so a test for NaN and infinity alone would let it through.
  const Row rows[] = {
      {"engine.Time.timeScale = 0/0", "Time.timeScale must be a finite number from 0 to 100, got nan"},
      {"engine.Time.timeScale = 1/0", "Time.timeScale must be a finite number from 0 to 100, got inf"},
      {"engine.Time.timeScale = 1e300", "Time.timeScale must be a finite number from 0 to 100, got 1e+300"},
      {"engine.Time.timeScale = -1", "Time.timeScale must be a finite number from 0 to 100, got -1"},
      {"engine.WaitForSeconds(1/0)", "the seconds of a wait must be a finite number of seconds"},
      {"engine.WaitForSecondsRealtime(0/0)", "the seconds of a wait must be a finite number of seconds"},
      {"engine.WaitForSeconds(1).seconds = 1e300", "the seconds of a wait must be a finite number of seconds"},
      {"engine.Object.Destroy(engine.GameObject('x'), -1/0)", "the delay of Object.Destroy must be a finite number"},
  };
  for (const auto& row : rows) EXPECT_THAT(ErrorOf(row.code), HasSubstr(row.error)) << row.code;
  EXPECT_EQ(engine::Time::timeScale(), 2.0);
  runFrames(3, 0.5);
  // A 0.5 second frame at a time scale of 2 gives 1 second.
  EXPECT_DOUBLE_EQ(engine::Time::deltaTime(), 1.0);
  EXPECT_EQ(Eval<double>("engine.WaitForSeconds(1e9).seconds"), 1e9);  // the largest span is taken
}

TEST_F(HostileScriptsTest, DoFileRunsMainOnlyWhenItsOwnChunkRan) {
  WriteScript("defines_then_raises", "function main() mains = (mains or 0) + 1 end error('chunk broke')");
  WriteScript("plain", "plainRan = true");
  WriteScript("outer", "function main() return 'outer main' end inner = LuaManager.Instance:DoFile('inner')");
  WriteScript("inner", "function main() return 'inner main' end");
  LuaManager* m = LuaManager::Instance();
  // The chunk defined main and then raised, so DoFile gives nothing and main is not run.
  EXPECT_EQ(m->DoFile("defines_then_raises"), std::nullopt);
  Run("function main() mains = (mains or 0) + 1 end");  // a leftover main, set outside any chunk
  // Neither a missing script nor one without a main may run the leftover; mains staying nil proves
  // it.
  EXPECT_EQ(m->DoFile("no.such.script"), std::nullopt);
  EXPECT_EQ(m->DoFile("plain"), std::nullopt);
  EXPECT_TRUE(Eval<bool>("plainRan and mains == nil"));
  // Both scripts define the global main. outer defines its own before running inner, yet must
  // return its own result and not inner's.
  auto outer = m->DoFile("outer");
  ASSERT_TRUE(outer);
  EXPECT_EQ(outer->As<std::string>(), "outer main");
  EXPECT_EQ(Eval<std::string>("inner"), "inner main");
}

TEST_F(HostileScriptsTest, TheDelegatesActionListsAreReadAndWrittenAsTables) {
  // An action set to nil reads as false, because a Lua table cannot hold nil and the key would
  // vanish. pauses.p(true) runs at once, before a frame, which puts 'true' first in order.
  Run(R"(
    order = {}
    local function note(text) return function() order[#order + 1] = text end end
    MonoBehaviourDelegate.SetUpdate('b', note('b'))
    MonoBehaviourDelegate.SetUpdate('a', note('a'))
    MonoBehaviourDelegate.SetUpdate('off', nil)
    local d = MonoBehaviourDelegate.INSTANCE
    local updates = d.updateActionDict
    assert(type(updates.a) == 'function' and updates.off == false)
    updates.a = nil
    updates.c = note('c')
    d.updateActionDict = updates
    MonoBehaviourDelegate.SetOnApplicationPause('p', function(paused) order[#order + 1] = tostring(paused) end)
    local pauses = d.onApplicationPauseActionDict
    pauses.p(true)
  )");
  runFrames(1);
  EXPECT_EQ(Eval<std::string>("table.concat(order, ',')"), "true,b,c");  // b keeps its place, c follows
  auto& updates = MonoBehaviourDelegate::INSTANCE()->updateActionDict;
  // b, off and c: a was removed by setting it to nil in the table.
  ASSERT_EQ(updates.size(), 3u);
  // Lua tables have no order, so kept keys hold their old places and a new key goes last.
  EXPECT_EQ(updates[1].first, "off");
  EXPECT_FALSE(updates[1].second);
}

// A socket holding a port on every local address, to be in the listener's way.
int HoldPort(int& port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // The port is left at 0, so the system picks a free one.
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  socklen_t size = sizeof address;
  EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), size), 0);
  EXPECT_EQ(listen(fd, 1), 0);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  port = ntohs(address.sin_port);
  return fd;
}

TEST_F(HostileScriptsTest, TheTcpListenerListensAndAPortInUseIsAClearError) {
  EXPECT_TRUE(Eval<bool>("NTCPListener() ~= nil"));  // made, not yet listening on its port
  lua::Value globals = EvalValue("_G");
  // Port 0 lets the system choose, so the test does not depend on port 12345 being free. C++ and
  // Lua share the listener, which lets the test read its port.
  auto listener = std::make_shared<NTCPListener>(0);
  globals.Set("listener", listener);
  Run("listener:Start() listener:Start()");
  ASSERT_GT(listener->listeningPort(), 0);
  auto texts = log().texts();
  // The log line comes before the check for a socket already open, so the second Start logs as
  // well.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "start"), 2);
  // Nothing accepts, yet a connection is taken into the backlog.
  int client = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(listener->listeningPort()));
  EXPECT_EQ(connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(client);

  int taken = 0;
  int holder = HoldPort(taken);
  // SO_REUSEADDR does not let two listening sockets share a port on Linux, so this bind fails.
  globals.Set("blocked", std::make_shared<NTCPListener>(taken));
  EXPECT_EQ(ErrorOf("blocked:Start()"), "NTCPListener cannot listen on TCP port " + std::to_string(taken) +
                                            ": it is already in use (stop the program holding it)");
  close(holder);
}

}  // namespace
