// The chat label, the chat input field, the on-screen keyboard and the event camera from Lua.
#include "engine/application.h"
#include "engine/game_object.h"
#include "lua_host/tests/lua_host_fixture.h"
#include "ui/classes.h"
#include "ui/ui_chat_label.h"
#include "uikit/atlas.h"
#include "uikit/classes.h"

namespace {

using luahost::testing::LuaHostTest;

class ChatExports : public LuaHostTest {
 protected:
  void SetUp() override {
    LuaHostTest::SetUp();
    // Classes are registered before a script runs, because AddComponent finds 'ui.Label' and
    // 'UIChatInput' by name.
    ui::RegisterUiKitClasses();
    RegisterUiClasses();
    // A 16 by 16 symbol named smile, which the text "(smile)" turns into.
    auto* atlas = engine::GameObject::Create("emoji")->AddComponent<ui::Atlas>();
    atlas->spriteList = {{"smile", 0, 0, 16, 16}};
    UIChatLabel::AddAtlas(atlas);
    PackPlugins();
    SetUpState();
  }
};

// The label's sizes are copied to globals at once, since the input field later writes its own
// value into the same label.
TEST_F(ChatExports, ScriptsLayOutChatTextAndDriveAnInputFieldAndTheKeyboard) {
  engine::Application::platform(engine::RuntimePlatform::LinuxPlayer);
  Run(R"(
    local go = engine.GameObject('chat')
    local samplerGo = engine.GameObject('sampler')
    samplerGo.transform:SetParent(go.transform)
    local sampler = samplerGo:AddComponent('ui.Label')
    sampler.font = 'Fixed'
    sampler.fontSize = 16
    sampler.width = 400
    sampler.height = 16
    sampler.pivot = ui.Pivot.TopLeft
    chat = go:AddComponent('UIChatLabel')
    chat.samplerLabelTrans = samplerGo.transform
    chat.text = 'hi (smile)'
    width, height = chat.totalWidth, chat.totalHeight

    input = go:AddComponent('UIChatInput')
    input.label = chat
    input.validation = UIChatInput.Validation.Username
    input.characterLimit = 4
    changed = {}
    ui.EventDelegate.Add(input.onChange, function() changed[#changed + 1] = input.value end)
    input.value = 'AbC_de'
    kb = engine.TouchScreenKeyboard.Open('typed', 4, false)
    hasCamera = ui.EventCamera.current == nil
    local plain = engine.GameObject('plain'):AddComponent('ui.InputField')
    plain.characterLimit = 2
    plain.value = 'xyz'
    plainValue = plain.value
  )");
  EXPECT_EQ(Eval<double>("width"), 40);  // 'hi ' is 24 wide, the symbol 16
  EXPECT_EQ(Eval<double>("height"), 16);
  // 'AbC_de' is lowered and loses its underscore before the limit of 4 applies; cutting first
  // would leave only 'abc'.
  EXPECT_EQ(Eval<std::string>("input.value"), "abcd");
  // The handler sees the filtered value, not the text assigned.
  EXPECT_EQ(Eval<std::string>("changed[1]"), "abcd");
  EXPECT_EQ(Eval<std::string>("chat.text"), "abcd");
  // True here means that EventCamera.current was nil in the script.
  EXPECT_TRUE(Eval<bool>("hasCamera"));
  // No validation is set on this field, so only its limit of 2 acts.
  EXPECT_EQ(Eval<std::string>("plainValue"), "xy");
  // The keyboard stays open and keeps its text across a frame.
  runFrames(1);
  EXPECT_TRUE(Eval<bool>("kb.active"));
  EXPECT_EQ(Eval<std::string>("kb.text"), "typed");
  EXPECT_TRUE(Eval<bool>("UIChatInput.Validation.Filename == 6 and UIChatInput.InputType.Password == 2"));
}

}  // namespace
