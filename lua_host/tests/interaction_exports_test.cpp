// The platform classes of the scripting interface, walked class by class, and the screen
// adaptation and interaction helpers driven from Lua: typed messages, components by base type
// name, rotations, the random sequence, damping, tutorial steps and click entries.
#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/random.h"
#include "lua_host/tests/lua_host_fixture.h"
#include "ui/classes.h"
#include "uikit/classes.h"

namespace {

using luahost::testing::LuaHostTest;

// Fixture for scripts that use the UI kit classes together with the screen classes of the ui
// module. Each test begins with a running Lua state whose plugin bundles are loaded.
class InteractionExports : public LuaHostTest {
 protected:
  // The order matters. The classes are registered and the plugins packed before SetUpState,
  // because the Lua state it brings up has to see the classes, and its setup works on the plugin
  // group that PackPlugins creates.
  void SetUp() override {
    LuaHostTest::SetUp();
    ui::RegisterUiKitClasses();
    RegisterUiClasses();
    PackPlugins();
    SetUpState();
  }
};

// Each name is evaluated as a Lua expression and must yield a table. For a nested name such as
// ui.Tweener.Method a missing parent raises an error instead, which EvalValue reports as a failure
// together with the expression.
TEST_F(InteractionExports, EveryPlatformClassOfTheScriptingInterfaceIsThere) {
  const char* engine[] = {
      "engine.Object", "engine.GameObject", "engine.Component", "engine.Behaviour", "engine.MonoBehaviour",
      "engine.Transform", "engine.Camera", "engine.Screen", "engine.Time", "engine.Input", "engine.KeyCode",
      "engine.Physics", "engine.RaycastHit", "engine.Collider", "engine.BoxCollider", "engine.Collision",
      "engine.Renderer", "engine.MeshRenderer", "engine.SpriteRenderer", "engine.Sprite", "engine.Material",
      "engine.Texture", "engine.Texture2D", "engine.Rect", "engine.Bounds", "Vector2", "Vector3", "engine.Vector4",
      "Color", "engine.Color32", "Quaternion", "engine.AnimationCurve", "engine.PlayerPrefs", "engine.Resources",
      "engine.AssetBundle", "engine.AssetBundleManifest", "engine.AssetBundleCreateRequest",
      "engine.AssetBundleRequest", "engine.AsyncOperation", "engine.BundleCache", "engine.Space", "engine.Random"};
  const char* kit[] = {
      "ui.Widget", "ui.Sprite", "ui.Texture", "ui.Label", "ui.Panel", "ui.Atlas", "ui.Anchor", "ui.EventCamera",
      "ui.EventListener", "ui.InputField", "ui.Button", "ui.ButtonColor", "ui.Grid", "ui.Table", "ui.ScrollView",
      "ui.ScrollBar", "ui.Slider", "ui.ProgressBar", "ui.CenterOnChild", "ui.SpringPanel", "ui.SpringPosition",
      "ui.Tweener", "ui.TweenAlpha", "ui.TweenColor", "ui.TweenPosition", "ui.TweenRotation", "ui.TweenScale",
      "ui.TweenTransform", "ui.TweenVolume", "ui.Tweener.Method", "ui.EventDelegate", "ui.Math",
      "ui.TypewriterEffect", "ui.DownloadTexture", "ui.Root", "ui.RectBase", "ui.SpriteBase"};
  const char* skeleton[] = {"skel.SkeletonAnimation", "skel.SkeletonRenderer", "skel.Animation", "skel.AnimationState",
                            "skel.Bone", "skel.Event", "skel.Skeleton", "skel.TrackEntry",
                            "skel.SkeletonGhost"};
  const char* language[] = {"lang.String", "lang.IntList"};
  const char* screens[] = {"AdaptByRatio", "AdaptPositionByRatio", "AdaptUISpriteByWidth", "AdaptUpByRatio",
                           "TTElementAbs", "TTButton", "TTButtonTypewriter", "TTButtonExecuteFirst", "TTUpdater",
                           "IntButton", "IntDragDropItem", "ThroughNameButton", "ScrollViewToCenter",
                           "DampTransform", "InstantiateBatcher", "NPCMovePath"};
  // The arrays differ in length and therefore in type, so they are copied into vectors to share
  // one loop. EXPECT rather than ASSERT lets the walk go on, so one run names every class that is
  // absent.
  for (const auto& list : {std::vector<const char*>(std::begin(engine), std::end(engine)),
                           std::vector<const char*>(std::begin(kit), std::end(kit)),
                           std::vector<const char*>(std::begin(skeleton), std::end(skeleton)),
                           std::vector<const char*>(std::begin(language), std::end(language)),
                           std::vector<const char*>(std::begin(screens), std::end(screens))})
    for (const char* path : list) EXPECT_TRUE(Eval<bool>(std::string("type(") + path + ") == 'table'")) << path;
}

TEST_F(InteractionExports, ScriptsReadTheAdaptationValuesAndSetItsComponents) {
  // The size is set before any script runs, since the move length of 320 and the ratio of 0.8
  // expected below belong to a 2400 by 1080 screen.
  engine::Screen::width(2400);
  engine::Screen::height(1080);
  EXPECT_EQ(Eval<int>("AdaptPositionByRatio.GetMoveLength()"), 320);
  EXPECT_NEAR(Eval<double>("AdaptByRatio.GetRatio().x"), 0.8, 1e-6);
  Run(R"(
    local go = engine.GameObject('side')
    local a = go:AddComponent('AdaptPositionByRatio')
    a.side = AdaptPositionByRatio.Side.Left
    a.percent = 0.5
    side = a.side
  )");
  // The enum value comes back to Lua as a plain number. The script copies it to the global "side"
  // because its locals end with the chunk, and this expression is compiled as a chunk of its own.
  EXPECT_EQ(Eval<int>("side"), 2);
}

// One script exercises several bindings and leaves its results in globals, which the checks then
// read one at a time.
TEST_F(InteractionExports, MessagesComponentsAndRotationsFromLua) {
  Run(R"(
    local go = engine.GameObject('holder')
    go:AddComponent('ui.Label')
    found = go:GetComponent('ui.Widget')
    go:SendMessage('OnPress', true, false)
    go:SendMessage('Nobody', nil, false)
    go.transform:Rotate(Vector3(0, 0, 90), engine.Space.World)
    z = go.transform.localEulerAngles.z
    q = go.transform.rotation
    engine.Random.InitState(3)
    r1 = engine.Random.value
    engine.Random.InitState(3)
    r2 = engine.Random.value
    b = engine.Bounds(Vector3(0, 0, 0), Vector3(2, 2, 2))
    b:Encapsulate(Vector3(5, 0, 0))
    v4 = engine.Vector4(1, 2, 3, 4)
  )");
  // The object carries a ui.Label only, so the lookup has to accept a component whose base type
  // has the requested name.
  EXPECT_TRUE(Eval<bool>("found ~= nil"));
  // No component takes the message 'Nobody'. The false passed as its last argument is what keeps
  // the missing receiver out of the error log.
  EXPECT_EQ(ErrorsContaining("has no receiver"), 0);
  EXPECT_NEAR(Eval<double>("z"), 90, 1e-9);
  // The w of a rotation is the cosine of half its angle: for 90 degrees that is cos 45, the square
  // root of 0.5.
  EXPECT_NEAR(Eval<double>("q.w"), std::sqrt(0.5), 1e-9);
  // Seeding with 3 again restarts the sequence, so both first draws are compared for exact
  // equality, without a tolerance.
  EXPECT_EQ(Eval<double>("r1"), Eval<double>("r2"));
  // The point at x = 5 lies outside the box around the origin, so Encapsulate moves the maximum
  // exactly onto it.
  EXPECT_EQ(Eval<double>("b.max.x"), 5);
  EXPECT_EQ(Eval<double>("v4.w"), 4);
}

TEST_F(InteractionExports, ScriptsDampTutorialStepsAndClickEntries) {
  Run(R"(
    local go = engine.GameObject('bubble')
    go.transform.localPosition = Vector3(50, 0, 0)
    damp = DampTransform.Damp(go, Vector3(-10, 0, 0), 10, 60, 0.2, 0)
    local overlay = engine.GameObject('overlay')
    step = overlay:AddComponent('TTUpdater')
    step.isEndHide = false
    ended = 0
    step.endAction = function() ended = ended + 1 end
    local b = engine.GameObject('b'):AddComponent('IntButton')
    b.number = 3
    got = {}
    b:SetOnClick(function(n) got[#got + 1] = n end)
    local extra = b:AddOnClick(function(n) got[#got + 1] = n * 10 end)
    b:OnClick()
    b:RemoveOnClick(extra)
    b:OnClick()
  )");
  // Damping counts as running from the moment Damp returns; no frame has passed yet.
  EXPECT_TRUE(Eval<bool>("damp.isDamping"));
  runFrames(1000);
  EXPECT_FALSE(Eval<bool>("damp.isDamping"));
  // The end action counts its own calls, so 1 proves that it ran and also that it did not repeat
  // in the remaining frames.
  EXPECT_EQ(Eval<int>("ended"), 1);
  // The first click runs both handlers with number 3 and records 3 and 30. The added one is then
  // removed by the handle AddOnClick returned, so the second click records 3 alone: {3, 30, 3}.
  EXPECT_EQ(Eval<int>("#got"), 3);
  EXPECT_EQ(Eval<int>("got[2]"), 30);
  EXPECT_EQ(Eval<int>("got[3]"), 3);
}

}  // namespace
