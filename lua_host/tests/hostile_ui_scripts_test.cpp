// Scripts that break the UI from inside its own calls: a validation callback that destroys the
// field it checks, a tween started again from its own finished callback, and values no place,
// angle, scale, alpha or delay can hold. Each ends in the right result or a clear error (the
// sanitizer build runs these too).
#include <cmath>
#include <string>

#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "lua_host/tests/lua_host_fixture.h"
#include "ui/classes.h"
#include "uikit/classes.h"

namespace {

using luahost::testing::LuaHostTest;
using ::testing::HasSubstr;

class HostileUiScripts : public LuaHostTest {
 protected:
  void SetUp() override {
    LuaHostTest::SetUp();
    ui::RegisterUiKitClasses();
    RegisterUiClasses();
    PackPlugins();
    SetUpState();
    Run(R"(
      function MakeInput(name)
        local go = engine.GameObject(name)
        local samplerGo = engine.GameObject('sampler')
        samplerGo.transform:SetParent(go.transform)
        local sampler = samplerGo:AddComponent('ui.Label')
        sampler.font = 'Fixed'
        sampler.fontSize = 16
        sampler.width = 400
        sampler.height = 16
        sampler.pivot = ui.Pivot.TopLeft
        local chat = go:AddComponent('UIChatLabel')
        chat.samplerLabelTrans = samplerGo.transform
        local input = go:AddComponent('UIChatInput')
        input.label = chat
        return go, input, chat
      end
    )");
  }
  std::string ErrorOf(const std::string& code) {
    return Eval<std::string>("select(2, pcall(function() " + code + " end)) or ''");
  }
};

TEST_F(HostileUiScripts, AValidationCallbackThatDestroysItsOwnFieldEndsTheSetCleanly) {
  Run(R"(
    -- destroys the field's object at the third character, then answers as usual
    local go, input = MakeInput('doomed')
    seen = {}
    input.onValidate = function(text, pos, ch)
      seen[#seen + 1] = text
      if pos == 2 then engine.Object.DestroyImmediate(go) end
      return ch
    end
    input.value = 'abcdef'
    afterSet = 'the script went on'
    destroyedError = select(2, pcall(function() return input.value end))

    -- destroys only the field's component, from the first character
    local go2, input2 = MakeInput('keeps its object')
    input2.onValidate = function(text, pos, ch) engine.Object.DestroyImmediate(input2) return ch end
    input2.value = 'xyz'
    objectLeft = engine.GameObject.Find('keeps its object') ~= nil

    -- replaces itself while it runs: the rest of the text goes to the new callback
    input3 = select(2, MakeInput('replaced'))
    input3.onValidate = function(text, pos, ch)
      input3.onValidate = function(t, p, c) return string.byte('Z') end
      return ch
    end
    input3.value = 'abc'
  )");
  EXPECT_EQ(Eval<std::string>("afterSet"), "the script went on");
  EXPECT_EQ(Eval<int>("#seen"), 3);  // no call after the one that destroyed it
  EXPECT_EQ(Eval<std::string>("seen[3]"), "ab");
  EXPECT_THAT(Eval<std::string>("destroyedError"), HasSubstr("destroyed"));
  EXPECT_EQ(engine::GameObject::Find("doomed"), nullptr);
  EXPECT_TRUE(Eval<bool>("objectLeft"));
  EXPECT_EQ(Eval<std::string>("input3.value"), "aZZ");
  runFrames(2);
  EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(HostileUiScripts, AChangeCallbackThatDestroysTheFieldWhileItTypesStopsTheTyping) {
  engine::Application::platform(engine::RuntimePlatform::LinuxPlayer);
  Run(R"(
    local go, input = MakeInput('typed into')
    changes = 0
    ui.EventDelegate.Add(input.onChange, function()
      changes = changes + 1
      if changes == 2 then engine.Object.DestroyImmediate(go) end
    end)
    input.isSelected = true
  )");
  runFrames(2);
  engine::Input::Type("abcd");
  runFrames(2);
  EXPECT_EQ(Eval<int>("changes"), 2);
  EXPECT_EQ(engine::GameObject::Find("typed into"), nullptr);
}

TEST_F(HostileUiScripts, ATweenStartedAgainFromItsOwnFinishedCallbackRunsItOncePerCycle) {
  Run(R"(
    local go = engine.GameObject('pulse')
    go:AddComponent('ui.Widget')
    runs = 0
    local function again()
      runs = runs + 1
      local t = ui.TweenAlpha.Begin(go, 0.25, runs % 2)
      t:SetOnFinished(again)
    end
    tween = ui.TweenAlpha.Begin(go, 0.25, 0)
    tween:SetOnFinished(again)
  )");
  constexpr int kCycles = 200;
  for (int cycle = 1; cycle <= kCycles; ++cycle) {
    runFrames(3, 0.25);  // starts the clock, reaches the end, passes it
    ASSERT_EQ(Eval<int>("runs"), cycle);
  }
  EXPECT_EQ(Eval<int>("tween.onFinished.Count"), 1);
}

TEST_F(HostileUiScripts, ValuesThatCannotBePlacesAnglesScalesOrDelaysAreRefused) {
  Run(R"(
    obj = engine.GameObject('placed')
    t = obj.transform
    t.localPosition = Vector3(1, 2, 3)
    t.localScale = Vector3(2, 2, 2)
    label = obj:AddComponent('ui.Label')
    local viewGo = engine.GameObject('view')
    viewGo:AddComponent('ui.Panel')
    view = viewGo:AddComponent('ui.ScrollView')
    delays = 0
  )");
  struct Row {
    const char* code;
    const char* error;
  };
  const Row rows[] = {
      {"t.localPosition = Vector3(0/0, 0, 0)", "Transform.localPosition must be finite, got (nan, 0, 0)"},
      {"t.localPosition = Vector3(0, 1/0, 0)", "Transform.localPosition must be finite, got (0, inf, 0)"},
      {"t.position = Vector3(0, 0, -1/0)", "Transform.position must be finite, got (0, 0, -inf)"},
      {"t.localEulerAngles = Vector3(0/0, 0, 0)", "Transform.localEulerAngles must be finite"},
      {"t.localRotation = Quaternion(0/0, 0, 0, 1)", "Transform.localRotation must be finite"},
      {"t.rotation = Quaternion(0, 1/0, 0, 1)", "Transform.rotation must be finite"},
      {"t:Rotate(Vector3(0, 0, 1/0), engine.Space.Self)", "the angles of Transform.Rotate must be finite"},
      {"t.localScale = Vector3(1/0, 1, 1)", "Transform.localScale must be finite"},
      {"ui.TweenPosition.Begin(obj, 1, Vector3(0/0, 0, 0))", "the position of TweenPosition.Begin must be finite"},
      {"ui.TweenScale.Begin(obj, 1, Vector3(1/0, 1, 1))", "the scale of TweenScale.Begin must be finite"},
      {"ui.TweenRotation.Begin(obj, 1, Vector3(0, 0/0, 0))", "the angles of TweenRotation.Begin must be finite"},
      {"label.alpha = 0/0", "Widget.alpha must be a number from 0 to 1, got nan"},
      {"view:MoveRelative(Vector3(1/0, 0, 0))", "the move of ScrollView.MoveRelative must be finite"},
      {"view:SetDragAmount(0/0, 0, false)", "ScrollView.SetDragAmount needs amounts from 0 to 1, got nan"},
      {"ui.SpringPanel.Begin(obj, Vector3(0, 1/0, 0), 8)", "the position of SpringPanel.Begin must be finite"},
      {"ui.SpringPosition.Begin(obj, Vector3(0, 0, 0), 0/0)", "the strength of SpringPosition.Begin must be finite"},
      {"ExcuteDelay.Delay('nan', function() delays = delays + 1 end, 0/0)",
       "the delay of ExcuteDelay.Delay must be a finite number of seconds"},
      {"ExcuteDelay.Delay('-inf', function() delays = delays + 1 end, -1/0)",
       "the delay of ExcuteDelay.Delay must be a finite number of seconds"},
      {"ExcuteDelay.Delay('inf', function() delays = delays + 1 end, 1/0)",
       "the delay of ExcuteDelay.Delay must be a finite number of seconds"},
      {"ExcuteDelay.Delay('ok', function() end, 5).delay = 0/0", "ExcuteDelay.delay must be a finite number of seconds"},
  };
  for (const auto& row : rows) EXPECT_THAT(ErrorOf(row.code), HasSubstr(row.error)) << row.code;
  // Nothing refused was kept.
  EXPECT_TRUE(Eval<bool>("t.localPosition == Vector3(1, 2, 3) and t.localScale == Vector3(2, 2, 2)"));
  EXPECT_TRUE(Eval<bool>("t.localEulerAngles == Vector3(0, 0, 0)"));
  EXPECT_TRUE(Eval<bool>("view.transform.localPosition == Vector3(0, 0, 0)"));
  runFrames(3);
  EXPECT_EQ(Eval<int>("delays"), 0);
  EXPECT_EQ(engine::GameObject::Find("nan"), nullptr);

  // Alpha is held to 0..1, infinities included.
  const std::pair<const char*, double> alphas[] = {{"-5", 0}, {"5", 1}, {"1/0", 1}, {"-1/0", 0}, {"0.25", 0.25}};
  for (const auto& [value, held] : alphas) {
    Run(std::string("label.alpha = ") + value);
    EXPECT_EQ(Eval<double>("label.alpha"), held) << value;
  }
  // A spring whose fields a script set to infinity stops with an error instead of moving there.
  Run("spring = ui.SpringPosition.Begin(obj, Vector3(5, 5, 5), 8) spring.target = Vector3(1/0, 0, 0)");
  runFrames(2);
  EXPECT_EQ(Eval<std::string>("tostring(t.localPosition) .. tostring(spring.enabled)"), "(1.00, 2.00, 3.00)false");
  EXPECT_EQ(ErrorsContaining("SpringPosition on 'placed' stops: its target and strength must be finite"), 1);
}

}  // namespace
