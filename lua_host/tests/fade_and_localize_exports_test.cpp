// A panel's alpha and a localised label as scripts use them: the panel's alpha read and written
// (held to 0..1, NaN refused), and a LocalizeLabel added from Lua whose id, set afterwards, shows
// its text at once.
#include <string>
#include <utility>

#include "engine/game_object.h"
#include "lua_host/tests/lua_host_fixture.h"
#include "resources/classes.h"
#include "resources/localize_label.h"
#include "uikit/classes.h"
#include "uikit/label.h"
#include "uikit/panel.h"

namespace {

using luahost::testing::LuaHostTest;
using ::testing::HasSubstr;

class FadeAndLocalize : public LuaHostTest {
 protected:
  void SetUp() override {
    LuaHostTest::SetUp();
    ui::RegisterUiKitClasses();
    RegisterResourceClasses();
    PackPlugins();
    SetUpState();
  }
  std::string ErrorOf(const std::string& code) {
    return Eval<std::string>("select(2, pcall(function() " + code + " end)) or ''");
  }
};

TEST_F(FadeAndLocalize, APanelsAlphaRoundTripsIsHeldToZeroToOneAndRefusesNaN) {
  Run("panel = engine.GameObject('fading'):AddComponent('ui.Panel')");
  EXPECT_EQ(Eval<double>("panel.alpha"), 1);
  const std::pair<const char*, double> alphas[] = {{"0.25", 0.25}, {"-5", 0}, {"5", 1}, {"1/0", 1}, {"-1/0", 0}, {"0.5", 0.5}};
  for (const auto& [value, held] : alphas) {
    Run(std::string("panel.alpha = ") + value);
    EXPECT_EQ(Eval<double>("panel.alpha"), held) << value;
  }
  EXPECT_EQ(engine::GameObject::Find("fading")->GetComponent<ui::Panel>()->alpha(), 0.5);
  EXPECT_THAT(ErrorOf("panel.alpha = 0/0"), HasSubstr("Panel.alpha must be a number from 0 to 1, got nan"));
  EXPECT_EQ(Eval<double>("panel.alpha"), 0.5);  // the refused value was not kept
  EXPECT_THAT(ErrorOf("panel.alpha = 'half'"), HasSubstr("alpha"));
}

TEST_F(FadeAndLocalize, ALabelAddedFromLuaShowsTheTextOfAnIdSetAfterwardsAtOnce) {
  LocalizeLabel::SetText("greeting", "hello");
  LocalizeLabel::SetText("farewell", "bye");
  Run(R"(
    local go = engine.GameObject('localised')
    label = go:AddComponent('ui.Label')
    label.font = 'Fixed'
    localized = go:AddComponent('LocalizeLabel')
    localized.id = 'greeting'
    shown = label.text
  )");
  EXPECT_EQ(Eval<std::string>("shown"), "hello");
  EXPECT_EQ(Eval<std::string>("localized.id"), "greeting");
  EXPECT_EQ(Eval<std::string>("localized.text"), "hello");

  // Changing it refreshes again; a key the table lacks shows the key, as ResetText does.
  Run("localized.id = 'farewell'");
  EXPECT_EQ(engine::GameObject::Find("localised")->GetComponent<ui::Label>()->text(), "bye");
  Run("localized.id = 'no.such.key'");
  EXPECT_EQ(Eval<std::string>("label.text"), "no.such.key");

  // A label whose object is inactive refreshes at once too, and still localises when enabled.
  Run(R"(
    local go = engine.GameObject('asleep')
    go:SetActive(false)
    sleepingLabel = go:AddComponent('ui.Label')
    sleeping = go:AddComponent('LocalizeLabel')
    sleeping.id = 'greeting'
  )");
  EXPECT_EQ(Eval<std::string>("sleepingLabel.text"), "hello");
  LocalizeLabel::SetText("greeting", "hi again");
  Run("sleeping.gameObject:SetActive(true)");
  EXPECT_EQ(Eval<std::string>("sleepingLabel.text"), "hi again");
}

}  // namespace
