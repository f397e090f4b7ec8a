// The boot screen's classes from Lua: the UI kit (widgets, buttons and their click lists, tweens
// with RemoveOnFinishedAll and ResetFactor), LocalizeLabel's text setters and the dialog.
#include "boot/screen_classes.h"
#include "boot/version_updater_dialog.h"
#include "engine/game_object.h"
#include "lua_host/tests/lua_host_fixture.h"
#include "resources/classes.h"
#include "resources/localize_label.h"
#include "uikit/classes.h"

namespace {

using luahost::testing::LuaHostTest;

// Adds the screen classes to the Lua fixture, so that scripts can create widgets, tweens and the
// dialog in the test world.
class ScreenExports : public LuaHostTest {
 protected:
  // The classes are registered before SetUpState creates the Lua state, so that they are there
  // when scripts look them up by path.
  void SetUp() override {
    LuaHostTest::SetUp();
    ui::RegisterUiKitClasses();
    RegisterResourceClasses();
    RegisterBootScreenClasses();
    PackPlugins();
    SetUpState();
  }
};

TEST_F(ScreenExports, TheKitTheTextTableAndTheDialogAreAtTheirPaths) {
  for (const char* path : {"ui.Widget", "ui.Label", "ui.Sprite", "ui.Texture", "ui.Button", "ui.EventDelegate",
                           "ui.EventList", "ui.Tweener", "ui.Tweener.Method", "ui.Tweener.Style", "ui.TweenAlpha",
                           "ui.TweenScale", "ui.TweenVolume", "ui.Pivot", "engine.AnimationCurve", "engine.Rect",
                           "LocalizeLabel", "VersionUpdaterDialog"})
    EXPECT_TRUE(Eval<bool>(std::string("type(") + path + ") == 'table'")) << path;
  // These boot classes must stay out of reach of scripts, so their globals are nil.
  for (const char* hidden : {"CNLoading", "CNLoadingPolicy", "LoadLogin", "BaseLocalizeTextLoader"})
    EXPECT_TRUE(Eval<bool>(std::string(hidden) + " == nil")) << hidden;
}

// The script builds a label, a button and a tween on one object; the C++ side then runs frames and
// reads the results back through Lua globals.
TEST_F(ScreenExports, ScriptsWireButtonsAndDriveTweens) {
  Run(R"(
    local go = engine.GameObject('panel')
    label = go:AddComponent('ui.Label')
    label.text = 'hello'
    label.font = 'Fixed'
    label.width = 0
    local button = go:AddComponent('ui.Button')
    clicks = 0
    ui.EventDelegate.Add(button.onClick, function() clicks = clicks + 1 end)
    once = ui.EventDelegate.Add(button.onClick, function() clicks = clicks + 10 end, true)
    button:OnClick()
    button:OnClick()
    listSize = button.onClick.Count

    tween = ui.TweenAlpha.Begin(go, 0.5, 0)
    finished = 0
    tween:AddOnFinished(function() finished = finished + 1 end)
    tween.method = ui.Tweener.Method.EaseOut
  )");
  // The first click runs both handlers, 1 + 10, and the second only the lasting one: 11 + 1 = 12.
  // The one-shot handler has removed itself, which leaves one entry in the list.
  EXPECT_EQ(Eval<int>("clicks"), 12);
  EXPECT_EQ(Eval<int>("listSize"), 1);
  EXPECT_EQ(Eval<double>("label.printedSize.x"), 40);  // 5 glyphs of the fixed-advance font, size 16
  // Enough frames for the half-second fade to reach its end value, 0, and call the finish handler
  // once.
  runFrames(30);
  EXPECT_EQ(Eval<int>("finished"), 1);
  EXPECT_EQ(Eval<double>("label.alpha"), 0);
  Run("tween:RemoveOnFinishedAll() tween.duration = 0.25 tween:ResetFactor()");
  EXPECT_EQ(Eval<double>("label.alpha"), 1);  // applied at factor 0: the from value
  EXPECT_EQ(Eval<double>("tween.tweenFactor"), 0);
  // The factor runs from 0 to 1 over the duration, so the rate is 1 / 0.25 = 4 per second.
  EXPECT_EQ(Eval<double>("tween.amountPerDelta"), 4);
  Run("tween:PlayForward()");
  runFrames(30);
  EXPECT_EQ(Eval<int>("finished"), 1);  // the list was emptied
}

// Covers values crossing from Lua into C++: tables and numbers for the text setters, and a
// function kept by the dialog until its button is clicked.
TEST_F(ScreenExports, TextSettersTakeLuaTablesAndTheDialogTakesLuaActions) {
  Run(R"(
    LocalizeLabel.SetTextDict({greeting = 'hi', [2] = 3.5, skipped = false})
    LocalizeLabel.SetText('single', 7)
  )");
  EXPECT_EQ(LocalizeLabel::GetText("greeting"), "hi");
  // Number keys and values are stored as text, so [2] = 3.5 is found under '2' as '3.5'.
  EXPECT_EQ(LocalizeLabel::GetText("2"), "3.5");
  EXPECT_EQ(LocalizeLabel::GetText("single"), "7");
  // The false value was not stored, so the lookup falls back to 'text_' and the key.
  EXPECT_EQ(Eval<std::string>("LocalizeLabel.GetText('skipped')"), "text_skipped");
  Run("LocalizeLabel.SetTextDictBase({only = 'this'})");
  // SetTextDictBase replaces the whole dictionary instead of merging into it, so the earlier
  // greeting is gone.
  EXPECT_EQ(LocalizeLabel::GetText("greeting"), "text_greeting");
  EXPECT_EQ(Eval<std::string>("LocalizeLabel.mDict.only"), "this");

  // The dialog is created in C++ and the script finds it by object name, so it must exist before
  // the script runs.
  engine::GameObject::Create("dialog")->AddComponent<VersionUpdaterDialog>();
  Run(R"(
    dialog = engine.GameObject.Find('dialog'):GetComponent('VersionUpdaterDialog')
    confirmed = false
    dialog:Show('text', 'OK', function() confirmed = true end)
    dialog:Btn1Click()
  )");
  // Btn1Click ran the Lua function that was handed to Show.
  EXPECT_TRUE(Eval<bool>("confirmed"));
}

}  // namespace
