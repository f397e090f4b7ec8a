// The Lua-driven components: scripts bound through the reference map, update forwarding, named
// calls, the per-frame / back-key / pause dispatcher with its tutorial-layer test, waits that end
// in a Lua call, and the attachers, driven from Lua where scripts drive them.
#include "engine/application.h"
#include "engine/assets.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/physics.h"
#include "lua_host/attachers.h"
#include "lua_host/lua_coroutine.h"
#include "lua_host/lua_launcher.h"
#include "lua_host/lua_manager.h"
#include "lua_host/lua_mono_behaviour.h"
#include "lua_host/mono_behaviour_delegate.h"
#include "lua_host/tests/lua_host_fixture.h"

namespace {

using luahost::testing::LuaHostTest;

// Fixture that boots through a LuaLauncher in a scene instead of calling SetUpState, so the
// components meet the Lua state the way a launched game provides it.
class LuaComponentsTest : public LuaHostTest {
 protected:
  // The plugins must be packed first, because the launcher started by EnterGameScene loads the
  // named ones from that group.
  void SetUp() override {
    LuaHostTest::SetUp();
    PackPlugins();
    EnterGameScene({"core", "ui"});
  }

  // Builds an object from a template with a single LuaScript and returns that component, already
  // bound if binding is possible. The guid is pasted into the JSON unescaped, so it must not
  // contain quotes or backslashes.
  LuaScript* MakeScript(const std::string& guid) {
    auto tpl = engine::ObjectTemplate::Parse(
        "hero", R"({"name": "Hero", "components": [{"type": "LuaScript", "guid": ")" + guid + R"("}]})");
    return engine::Instantiate(*tpl)->GetComponent<LuaScript>();
  }
};

TEST_F(LuaComponentsTest, ALuaScriptBindsToANewObjectOfItsClassAndGetsItsUpdates) {
  LuaScript* script = MakeScript("guid-hero");
  ASSERT_TRUE(script->luaObject().IsTable());
  lua::Value self = script->luaObject();
  // The bound table refers back to the very object and transform that carry the component.
  EXPECT_EQ(self.Get("gameObject").As<engine::GameObject*>(), script->gameObject());
  EXPECT_EQ(self.Get("transform").As<engine::Transform*>(), script->transform());

  runFrames(3);
  // The script counts its own updates: three frames give 3, two frames while disabled add nothing,
  // and one more after enabling gives 4. Disabling pauses the count without resetting it or losing
  // the binding.
  EXPECT_EQ(self.Get("updates").As<int>(), 3);
  script->enabled(false);
  runFrames(2);
  EXPECT_EQ(self.Get("updates").As<int>(), 3);
  script->enabled(true);
  runFrames(1);
  EXPECT_EQ(self.Get("updates").As<int>(), 4);

  script->OnSubmitMessage("hello");
  // The key is made by evaluating 1 in Lua, because the calls are stored under numbers; the string
  // "1" would be a different key.
  EXPECT_EQ(self.Get("calls").Get(EvalValue("1")).As<std::string>(), "hello");
}

TEST_F(LuaComponentsTest, AScriptInASubFolderIsFoundByItsDottedClassName) {
  LuaScript* script = MakeScript("guid-panel");
  ASSERT_TRUE(script->luaObject().IsTable());
  EXPECT_EQ(script->luaObject().Get("kind").As<std::string>(), "panel");
  // The dotted class name is a single key in the plugin's table, not a path through nested tables.
  EXPECT_TRUE(Eval<bool>("plugins.core['ui.Panel'] ~= nil"));
}

TEST_F(LuaComponentsTest, ScriptsThatCannotBindStayUnboundAndSayWhy) {
  // A guid to try and the part of the log line that tells why it did not bind: first a known guid
  // whose class is absent, then a guid that is not known at all.
  struct Row {
    const char* guid;
    const char* logged;
  };
  const Row rows[] = {
      {"guid-missing-class", "Can not find lua class in plugin = core,class = Nope"},
      {"no-such-guid", "no script with the identifier 'no-such-guid'"},
  };
  for (const auto& row : rows) {
    LuaScript* script = MakeScript(row.guid);
    EXPECT_TRUE(script->luaObject().IsNil()) << row.guid;
    // Exactly one entry each, so a failed binding is neither silent nor reported twice.
    EXPECT_EQ(ErrorsContaining(row.logged), 1) << row.guid;
    runFrames(1);  // an unbound script does nothing per frame
  }
  // The failed bindings and the frame after them must leave nothing on the Lua stack, which Run
  // and EvalValue require to be empty.
  EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(LuaComponentsTest, LuaErrorsInUpdatesAndCallsAreLoggedEachTimeAndTheComponentGoesOn) {
  // update raises its error after counting, so broken.n shows how often it was entered even though
  // no call finishes.
  Run(R"(
    local go = engine.GameObject('Broken')
    comp = go:AddComponent('LuaMonoBehaviour')
    broken = { n = 0 }
    function broken:update() self.n = self.n + 1 error('update broke') end
    function broken:Fire(args) error('fire broke: ' .. args[1]) end
    comp:__BindLuaTable(broken)
  )");
  runFrames(2);
  // The second frame calls update again after the first one failed: an error does not disable the
  // component.
  EXPECT_EQ(Eval<int>("broken.n"), 2);
  EXPECT_EQ(ErrorsContaining("Lua error in update of 'Broken'"), 2);
  // Each logged error carries a traceback. The check is a lower bound, so further entries with one
  // do no harm.
  EXPECT_GE(ErrorsContaining("stack traceback"), 2);
  Run("comp:CallLuaFunction('Fire', {'x'})");
  EXPECT_EQ(ErrorsContaining("Lua error in Fire of 'Broken'"), 1);
  EXPECT_EQ(ErrorsContaining("fire broke: x"), 1);
  EXPECT_EQ(lua_gettop(L()), 0);

  // Binding nil fails to the caller; unknown names and unbound components do nothing.
  EXPECT_EQ(Eval<std::string>("select(2, pcall(comp.__BindLuaTable, comp, nil))"), "LuaObject is null");
  Run("comp:CallLuaFunction('NoSuchFunction', {})");
  Run("engine.GameObject('Empty'):AddComponent('LuaMonoBehaviour'):CallLuaFunction('Fire', {})");
  // Still the one entry from the call above: neither the unknown name nor the unbound component
  // reached Fire.
  EXPECT_EQ(ErrorsContaining("fire broke"), 1);

  // "update" is read once, at binding.
  Run("broken.update = function(self) self.n = 100 end");
  runFrames(1);
  // The function taken at binding goes on running and counts from 2 to 3; the replacement would
  // have set 100.
  EXPECT_EQ(Eval<int>("broken.n"), 3);
}

// Adds a camera and a back action that counts its calls to the launched scene, so each test can
// press the key and compare the count.
class BackKeyTest : public LuaComponentsTest {
 protected:
  void SetUp() override {
    LuaComponentsTest::SetUp();
    // The camera is created after the base SetUp has loaded the game scene, and is kept in camera_
    // so that the colliders can be placed along its rays.
    auto* cam = engine::GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    camera_ = cam->AddComponent<engine::Camera>();
    Run(R"(
      backs = 0
      MonoBehaviourDelegate.SetBackClickAction('panel', function() backs = backs + 1 end)
    )");
  }
  // A collider straddling the ray through the bottom-left corner of the screen.
  engine::GameObject* ColliderUnderCorner(int layer) {
    engine::Ray ray = camera_->ScreenPointToRay({0, 0, 0});
    auto* go = engine::GameObject::Create("Blocker");
    go->layer = layer;
    // The box is centred on the ray, 5 units from its origin, so the ray passes through it
    // whichever way the camera looks.
    go->transform()->position(ray.origin + ray.direction * 5);
    go->AddComponent<engine::BoxCollider>();
    return go;
  }
  // One press: down in the next frame, released in the frame after.
  void PressBack() {
    engine::Input::PressKey(engine::KeyCode::Escape);
    runFrames(2);
  }
  engine::Camera* camera_ = nullptr;
};

TEST_F(BackKeyTest, TheBackKeyCallsTheActionUnlessATutorialColliderIsUnderTheCorner) {
  // The count goes 1, 1, 2: the action runs with a free corner, is held back while the blocker is
  // on the tutorial layer, and runs again once the same blocker has changed layer.
  PressBack();
  EXPECT_EQ(Eval<int>("backs"), 1);
  EXPECT_FALSE(Eval<bool>("MonoBehaviourDelegate.isLayerTutorial()"));

  engine::GameObject* blocker = ColliderUnderCorner(MonoBehaviourDelegate::kTutorialLayer);
  EXPECT_TRUE(Eval<bool>("MonoBehaviourDelegate.isLayerTutorial()"));
  PressBack();
  EXPECT_EQ(Eval<int>("backs"), 1);

  blocker->layer = 0;  // a collider on another layer does not block
  // Asked from C++ here and from Lua above; both reach the same static test.
  EXPECT_FALSE(MonoBehaviourDelegate::isLayerTutorial());
  PressBack();
  EXPECT_EQ(Eval<int>("backs"), 2);
  runFrames(2);  // no key, no call
  EXPECT_EQ(Eval<int>("backs"), 2);
}

TEST_F(BackKeyTest, OnlyTheKeyTheBackActionWasSetWithRemovesIt) {
  // A foreign key leaves the action in place, so the press still counts; after removal with
  // 'panel' the count stays at 1.
  Run("MonoBehaviourDelegate.RemoveBackClickAction('other')");
  PressBack();
  EXPECT_EQ(Eval<int>("backs"), 1);
  Run("MonoBehaviourDelegate.RemoveBackClickAction('panel')");
  PressBack();
  EXPECT_EQ(Eval<int>("backs"), 1);
  // Removal takes away the action but not the stored key, which still reads "panel".
  EXPECT_EQ(MonoBehaviourDelegate::INSTANCE()->backClickActionKey, "panel");
}

TEST_F(LuaComponentsTest, UpdateAndPauseActionsRunInKeyRegistrationOrder) {
  Run(R"(
    order = {}
    MonoBehaviourDelegate.SetUpdate('b', function() order[#order + 1] = 'b' end)
    MonoBehaviourDelegate.SetUpdate('a', function() order[#order + 1] = 'a' end)
    MonoBehaviourDelegate.SetUpdate('b', function() order[#order + 1] = 'B' end)
    MonoBehaviourDelegate.SetOnApplicationPause('p', function(paused) order[#order + 1] = tostring(paused) end)
  )");
  runFrames(1);
  // Setting 'b' a second time replaces its function and keeps its place, so the new one still runs
  // ahead of 'a'.
  EXPECT_EQ(Eval<std::string>("table.concat(order, ',')"), "B,a");
  // Setting nil takes 'b' out of the updates; 'a' is the one left to run in the next frame.
  Run("order = {} MonoBehaviourDelegate.SetUpdate('b', nil)");
  runFrames(1);
  // No frame follows the two calls before the list is read, so the pause actions run inside Pause
  // itself and receive the new state.
  engine::Application::Pause(true);
  engine::Application::Pause(false);
  EXPECT_EQ(Eval<std::string>("table.concat(order, ',')"), "a,true,false");

  // After the destroy-all of persistent objects the next use starts empty.
  DontDestroyObject::DestroyAll();
  runFrames(1);
  // Emptying the list after that frame keeps anything recorded earlier out of the final check.
  Run("order = {}");
  MonoBehaviourDelegate* fresh = MonoBehaviourDelegate::INSTANCE();
  EXPECT_TRUE(fresh->updateActionDict.empty());
  runFrames(1);
  EXPECT_EQ(Eval<std::string>("table.concat(order, ',')"), "");
}

TEST_F(LuaComponentsTest, ExecuteWhenCallsTheFunctionWithItsParameterAfterTheWait) {
  Run(R"(
    calls = {}
    local co = engine.GameObject('Waits'):AddComponent('LuaCoroutine')
    co:ExecuteWhen(nil, function(p) calls[#calls + 1] = p end, 'frame')
    co:ExecuteWhen(engine.WaitForSeconds(1), function(p) calls[#calls + 1] = p end, 'second')
    co:ExecuteWhen(engine.WaitForEndOfFrame(), function(p) calls[#calls + 1] = p end, 'end')
    waitError = select(2, pcall(co.ExecuteWhen, co, {}, print, 1))
  )");
  // Not even the call with a nil wait runs at once; it comes with the next frame.
  EXPECT_EQ(Eval<std::string>("table.concat(calls, ',')"), "");
  runFrames(1, 0.1);
  EXPECT_EQ(Eval<std::string>("table.concat(calls, ',')"), "frame,end");
  // The clock stands at 0.9 seconds after this and at 1.1 after the next step. Staying 0.1 clear
  // of the 1 second mark on both sides keeps rounding of the summed frames from deciding the
  // result.
  advance(0.8, 0.1);
  EXPECT_EQ(Eval<std::string>("table.concat(calls, ',')"), "frame,end");
  advance(0.2, 0.1);
  EXPECT_EQ(Eval<std::string>("table.concat(calls, ',')"), "frame,end,second");
  // A value that cannot be waited on raises an error to the calling script straight away.
  EXPECT_THAT(Eval<std::string>("waitError"), ::testing::HasSubstr("ExecuteWhen cannot wait on a table"));

  // A bundle read on a worker thread: the call comes once the bundle is there.
  Run("read = engine.AssetBundle.LoadFromFileAsync('" + tempDir() + "/server/core') "
      "engine.GameObject('Reader'):AddComponent('LuaCoroutine'):ExecuteWhen(read, function(r) readNames = "
      "#r.assetBundle:GetAllAssetNames() end, read)");
  // The request serves as both the wait and the parameter, so the function receives it finished
  // and can list the bundle. The reading thread runs in real time, which is why this waits on a
  // condition and not for a number of frames.
  ASSERT_TRUE(WaitFor([&] { return Eval<int>("readNames") > 0; }));
  // This is the number of assets in the packed core bundle, so it changes with the contents of
  // that plugin's test data.
  EXPECT_EQ(Eval<int>("readNames"), 5);
}

// Both objects are called 'Twin', so the order in which they were added decides the match, and the
// lookup is case-sensitive. Once the first is removed, the second is found.
TEST_F(LuaComponentsTest, AttachersFindTheFirstEntryWhoseObjectHasTheName) {
  Run(R"(
    local holder = engine.GameObject('Holder')
    att = holder:AddComponent('MonoBehaviourAttacher')
    first = engine.GameObject('Twin'):AddComponent('LuaCoroutine')
    second = engine.GameObject('Twin'):AddComponent('LuaMonoBehaviour')
    att:AddBehaviour(first)
    att:AddBehaviour(second)
    tatt = holder:AddComponent('TransformAttacher')
    tatt:AddTransform(first.transform)
    tatt:AddTransform(second.transform)
  )");
  EXPECT_TRUE(Eval<bool>("att:FindBehaviourByName('Twin') == first"));
  EXPECT_TRUE(Eval<bool>("att:FindBehaviourByName('twin') == nil"));
  EXPECT_TRUE(Eval<bool>("tatt:FindTransformByName('Twin') == first.transform"));
  // Scripts must write RemoveTransfrom with this spelling, as it is the name under which the
  // method is exported.
  Run("att:RemoveBehaviour(first) tatt:RemoveTransfrom(first.transform)");
  EXPECT_TRUE(Eval<bool>("att:FindBehaviourByName('Twin') == second"));
  EXPECT_TRUE(Eval<bool>("tatt:FindTransformByName('Twin') == second.transform"));
  EXPECT_EQ(Eval<int>("#att.behaviourArray"), 1);
  Run("att:RemoveAll()");
  EXPECT_EQ(Eval<int>("#att.behaviourList"), 0);
}

}  // namespace
