/*
 * Checks that Lua scripts can read the exported GameSettings facts, call its operations and write
 * its writable members. Expressions run in a real Lua runtime, while the Java side is played by
 * in-process fakes, so values such as "orbhost" come from the fakes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/android/fake_activity.h"
#include "engine/android/fake_system_util.h"
#include "engine/application.h"
#include "engine/prefs.h"
#include "luabridge/bridge.h"
#include "platform/settings/game_settings.h"
#include "platform/settings/lua_exports.h"
#include "platform/settings/quick_data.h"
#include "platform/settings/tests/kept_settings.h"
#include "engine/testing/world_test.h"

namespace {

using engine::android::InProcessRuntime;

class SettingsFromLua : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // The Java runtime and its fakes are in place before any script runs, because the facts read
    // below reach the Java side without testing the platform.
    java = std::make_shared<InProcessRuntime>();
    engine::android::JavaRuntime::Install(java);
    engine::android::FakeSystemUtil::Install(*java);
    activity = engine::android::FakeActivity::Install(*java);
    runtime = std::make_unique<lua::Runtime>();
    runtime->Init({.onProgress = {}, .onComplete = {}, .nativeOpeners = false, .exports = {ExportPlatformSettings}});
  }
  void TearDown() override {
    runtime.reset();
    engine::PlayerPrefs::Close();
    WorldTest::TearDown();
  }
  // Returns the expression's value as text. A script error fails the test but still gives an empty
  // string, so the remaining checks run.
  std::string Eval(const std::string& expression) {
    auto v = runtime->DoString("return " + expression, "test");
    EXPECT_TRUE(v) << expression;
    return v ? v->As<std::string>() : std::string();
  }

  std::shared_ptr<InProcessRuntime> java;
  std::shared_ptr<engine::android::FakeActivity> activity;
  std::unique_ptr<lua::Runtime> runtime;
  // Copies the values when the fixture is built, before SetUp, and puts them back when it is
  // destroyed, after TearDown.
  KeptSettings keptSettings;  // the script sets packageName and loginUserInfo
};

TEST_F(SettingsFromLua, ScriptsReadFactsAndSetTheWritableOnes) {
  EXPECT_EQ(Eval("GameSettings.resolution"), "1280*720");
  EXPECT_EQ(Eval("GameSettings.language"), "2");
  EXPECT_EQ(Eval("GameSettings.Channel()"), "orbhost");
  EXPECT_EQ(Eval("GameSettings.getApplicationMetaData('CHANNEL')"), "orbhost");
  // tostring turns the boolean into text, since Eval reads its result as a string.
  EXPECT_EQ(Eval("tostring(GameSettings.isAppInstalled('com.absent'))"), "false");
  ASSERT_TRUE(runtime->DoString("GameSettings.packageName = 'com.zeltravon.orbelline.google' "
                                "GameSettings.targetFrameRate = 45 QuickData.loginUserInfo = 'u-9'",
                                "test"));
  // Read from C++, to show that the script changed the real members and not a copy in Lua.
  EXPECT_EQ(GameSettings::packageName, "com.zeltravon.orbelline.google");
  EXPECT_EQ(engine::Application::targetFrameRate(), 45);
  EXPECT_EQ(QuickData::loginUserInfo, "u-9");
  EXPECT_NE(Eval("GameSettings.versionInfoData").find(R"("packageName":"com.zeltravon.orbelline.google")"),
            std::string::npos);
}

}  // namespace
