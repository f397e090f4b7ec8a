// The language library's string helpers and list of 32-bit integers, the UI kit's rectangle and
// sprite bases and the skeleton's ghost effect, driven from Lua.
#include <string>
#include <vector>

#include "lua_host/tests/lua_host_fixture.h"
#include "skeleton/classes.h"
#include "uikit/classes.h"

namespace {

using luahost::testing::LuaHostTest;

// Fixture for the language, UI kit and skeleton bindings, with a helper that turns a Lua error
// into text a test can search.
class LanguageExports : public LuaHostTest {
 protected:
  // The kit and skeleton classes are registered before the Lua state comes up, and the plugins are
  // packed before SetUpState waits for their bundles.
  void SetUp() override {
    LuaHostTest::SetUp();
    ui::RegisterUiKitClasses();
    skel::RegisterSkeletonClasses();
    PackPlugins();
    SetUpState();
  }
  // The error text of `code` run under pcall, or "" when it ran.
  std::string ErrorOf(const std::string& code) {
    // The empty string counts as true in Lua, so "ok and '' or ..." does yield '' on success. The
    // result goes into a global because Eval runs as a separate chunk. The code must be a
    // statement, since it becomes a function body; a bare expression would fail to compile outside
    // the pcall.
    Run("local ok, e = pcall(function() " + code + " end) failure = ok and '' or tostring(e)");
    return Eval<std::string>("failure");
  }
};

TEST_F(LanguageExports, StringHelpers) {
  EXPECT_TRUE(Eval<bool>("lang.String.IsNullOrEmpty(nil) and lang.String.IsNullOrEmpty('')"));
  EXPECT_FALSE(Eval<bool>("lang.String.IsNullOrEmpty(' ')"));
  EXPECT_EQ(Eval<std::string>("lang.String.Empty"), "");
  EXPECT_EQ(Eval<std::string>("lang.String.Join(', ', {'a', 'b', 'c'})"), "a, b, c");
  EXPECT_EQ(Eval<std::string>("lang.String.Join('-', {})"), "");
  // D3 pads 7 to 007, true is written as True, and doubled braces give single ones. The trailing
  // nil still counts as an argument and prints as nothing, unlike an index beyond the arguments,
  // whose placeholder is kept.
  EXPECT_EQ(Eval<std::string>("lang.String.Format('{0} has {1:D3} ({2}, {3}) {{x}}', 'hero', 7, true, nil)"),
            "hero has 007 (True, ) {x}");
  EXPECT_EQ(Eval<std::string>("lang.String.Format('{0} {5}', 1)"), "1 {5}");  // a missing argument stays
  EXPECT_NE(ErrorOf("lang.String.Format(nil, 1)").find("string expected, got nil"), std::string::npos);
  EXPECT_NE(ErrorOf("lang.String.Join(',', 5)").find("table"), std::string::npos);
}

// A width past the bound, or a result past the cap, is refused before anything is allocated.
TEST_F(LanguageExports, FormatRefusesWidthsAndResultsPastItsBounds) {
  const std::vector<std::pair<const char*, const char*>> bad = {
      {"lang.String.Format('{0,2147483647}', 'x')", "the width 2147483647 is past the limit of 999999"},
      {"lang.String.Format('{0,-2147483648}', 'x')", "the width -2147483648 is past the limit"},
      {"lang.String.Format('{0,99999999999}', 'x')", "'{0,99999999999}': the width 99999999999 is past the limit"},
      {"lang.String.Format('{0,99999999999999999999}', 'x')", "is past the limit"},
      {"lang.String.Format('{0,x}', 'x')", "the width 'x' is not a whole number"},
      {"lang.String.Format(string.rep('{0,999999}', 20), 'x')", "the result would be longer than 16 MB"},
  };
  for (const auto& [code, says] : bad) EXPECT_NE(ErrorOf(code).find(says), std::string::npos) << code << ": " << ErrorOf(code);
  EXPECT_EQ(Eval<int>("#lang.String.Format('{0,-999999}|', 'x')"), 1000000);
  EXPECT_EQ(Eval<std::string>("lang.String.Format('[{0, 3 }]', 'x')"), "[  x]");
}

TEST_F(LanguageExports, IntListKeepsToItsBoundsAndTheIntegerRange) {
  Run(R"(
    list = lang.IntList()
    list:Add(5) list:Add(-7) list:Add(5) list:Add(2147483647) list:Add(-2147483648)
    list:Set(1, 9)
    list:Insert(0, 1)
    removed = list:Remove(5)
    absent = list:Remove(42)
    list:RemoveAt(list.Count - 1)
  )");
  EXPECT_EQ(Eval<int>("list.Count"), 4);
  EXPECT_EQ(Eval<int>("list:Get(0)"), 1);
  EXPECT_EQ(Eval<int>("list:Get(1)"), 9);
  EXPECT_EQ(Eval<int>("list:Get(3)"), 2147483647);
  EXPECT_TRUE(Eval<bool>("removed and not absent and list:Contains(9) and not list:Contains(-7)"));
  EXPECT_EQ(Eval<int>("list:IndexOf(5)"), 2);
  EXPECT_EQ(Eval<int>("list:IndexOf(42)"), -1);

  const std::vector<std::pair<const char*, const char*>> bad = {
      {"list:Get(4)", "index 4 is out of range: the list holds 4 values"},
      {"list:Get(-1)", "index -1 is out of range"},
      {"list:Set(4, 1)", "out of range"},
      {"list:RemoveAt(4)", "out of range"},
      {"list:Insert(5, 1)", "index 5 is out of range"},
      {"list:Get(1e300)", "range of the parameter type"},
      {"list:Get(0/0)", "range of the parameter type"},
      {"list:Add(2147483648)", "range of the parameter type"},
      {"list:Add(-2147483649)", "range of the parameter type"},
      {"list:Set(0, 1e10)", "range of the parameter type"},
      {"list:Add('x')", "number"},
      {"list:Add(1.5)", "lang.IntList.Add: 1.5 is not a whole number"},
      {"list:Set(0, -0.5)", "lang.IntList.Set: -0.5 is not a whole number"},
      {"list:Insert(0, 0/0)", "NaN is not a whole number"},
      {"list:Add(1/0)", "Infinity is not a whole number"},
      {"list:Contains(9.5)", "not a whole number"},
      {"list[0] = 1", "no field or property"},
  };
  for (const auto& [code, says] : bad) EXPECT_NE(ErrorOf(code).find(says), std::string::npos) << code << ": " << ErrorOf(code);
  EXPECT_EQ(Eval<int>("list.Count"), 4);  // nothing changed by the failed calls
  Run("list:Clear() list:Insert(0, 3)");
  EXPECT_EQ(Eval<int>("list.Count"), 1);
  EXPECT_NE(ErrorOf("lang.IntList():Get(0)").find("holds 0 values"), std::string::npos);
}

TEST_F(LanguageExports, RectangleAndSpriteBasesServeEveryWidgetAndPanel) {
  Run(R"(
    local go = engine.GameObject('window')
    local panel = go:AddComponent('ui.Panel')
    panel.clipping = ui.Panel.Clipping.SoftClip
    panel.baseClipRegion = engine.Vector4(0, 0, 200, 100)
    asRect = go:GetComponent('ui.RectBase')
    panelCorner = asRect.localCorners[3].x
    local child = engine.GameObject('icon')
    child.transform.parent = go.transform
    local tex = child:AddComponent('ui.Texture')
    tex.width = 10
    widgetCorner = child:GetComponent('ui.RectBase').localCorners[3].x
    picture = child:GetComponent('ui.SpriteBase')
    picture:MakePixelPerfect()  -- no texture: nothing changes
    width = tex.width
  )");
  EXPECT_TRUE(Eval<bool>("asRect ~= nil and picture ~= nil"));
  // Half of the clip width of 200, as the region is centred on 0. The same RectBase property gives
  // half of the texture's width of 10 below, so one script can measure panels and widgets alike.
  EXPECT_EQ(Eval<double>("panelCorner"), 100);
  EXPECT_EQ(Eval<double>("widgetCorner"), 5);
  EXPECT_EQ(Eval<int>("width"), 10);
}

TEST_F(LanguageExports, ScriptsSetUpAGhostTrail) {
  Run(R"(
    local go = engine.GameObject('hero')
    local r = go:AddComponent('skel.SkeletonRenderer')
    r:Initialize(skel.SkeletonData.Parse('{"bones": [{"name": "root", "x": 4}]}'))
    ghost = go:AddComponent('skel.SkeletonGhost')
    ghost.spawnInterval = 0.05
    ghost.color = Color(0, 1, 0, 1)
    ghost.fadeSpeed = 0.5
  )");
  // A frame of 0.1 spans two spawn intervals of 0.05, yet two frames leave two ghosts: at most one
  // is made per frame.
  runFrames(2, 0.1);
  EXPECT_EQ(Eval<int>("ghost.ghostCount"), 2);
  // One frame of fading at speed 0.5 takes off 0.5 * 0.1 = 0.05 from the starting alpha of 1.
  EXPECT_NEAR(Eval<double>("ghost.ghosts[1].color.a"), 0.95, 1e-9);
  // The ghost holds the bone position of the skeleton, here the root bone's x from the parsed
  // data.
  EXPECT_EQ(Eval<double>("ghost.ghosts[1].bonePositions[1].x"), 4);
  Run("ghost:ClearGhosts()");
  EXPECT_EQ(Eval<int>("ghost.ghostCount"), 0);
}

}  // namespace
