// The boot's classes from Lua: public members only (the platform texts and per-platform URLs
// stay inside the host), AppVersionData offered like the other records, and a bad answer
// raising a Lua error with the decoder's message.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "boot/tests/boot_test_state.h"
#include "engine/testing/world_test.h"
#include "luabridge/bridge.h"

void ExportBootClasses(lua::Exports& exports);  // boot/lua_exports.cpp

namespace {

// A new Lua runtime for each test, with the boot's classes as its only listed exports, so globals
// set in one test do not reach another.
class BootFromLua : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    boot_testing::ResetBootState();
    runtime = std::make_unique<lua::Runtime>();
    runtime->Init({.onProgress = {}, .onComplete = {}, .nativeOpeners = false, .exports = {ExportBootClasses}});
  }
  void TearDown() override {
    // The runtime goes while the world still stands, so objects Lua holds are released before what
    // they belong to.
    runtime.reset();
    WorldTest::TearDown();
  }
  // tostring turns each result into text, so false reads "false" and nil "nil"; a script that
  // fails marks the test failed and gives an empty string.
  std::string Eval(const std::string& expression) {
    auto v = runtime->DoString("return tostring(" + expression + ")", "test");
    EXPECT_TRUE(v) << expression;
    return v ? v->As<std::string>() : std::string();
  }
  // pcall returns false and the message, and select(2, ...) keeps the message. An expression that
  // raises nothing gives its own value instead, which then fails the search for the expected text.
  std::string ErrorOf(const std::string& expression) {
    return Eval("select(2, pcall(function() return " + expression + " end))");
  }

  std::unique_ptr<lua::Runtime> runtime;
};

TEST_F(BootFromLua, InternalMembersAreUnreachableAndPublicOnesStay) {
  EXPECT_NE(ErrorOf("Constants.platform").find("no static member 'platform'"), std::string::npos);
  for (const char* hidden : {"platform", "serverURLAndroid", "serverURLIOS"}) {
    EXPECT_NE(ErrorOf(std::string("WebURLUtil.") + hidden).find(std::string("no static member '") + hidden + "'"),
              std::string::npos)
        << hidden;
  }
  EXPECT_EQ(Eval("Constants.supportTestPackageName"), "com.zeltravon.testdevice");
  EXPECT_EQ(Eval("type(WebURLUtil.OpenURL)"), "function");
  ASSERT_TRUE(runtime->DoString("WebURLUtil.specialServerURL = 'http://10.0.0.7:7000/'", "test"));
  EXPECT_EQ(Eval("WebURLUtil.specialServerURL"), "http://10.0.0.7:7000/");
}

TEST_F(BootFromLua, AppVersionDataDecodesAndABadAnswerRaisesTheDecodersMessage) {
  // app is a global, so the later Eval calls on the same runtime see it.
  ASSERT_TRUE(runtime->DoString(R"(
    app = AppVersionData.FromJson('{"packageId": "p", "version": "1.2", "hasUpdate": true, "urls": ["u1", "u2"]}')
  )", "test"));
  EXPECT_EQ(Eval("app.version"), "1.2");
  EXPECT_EQ(Eval("app.hasUpdate"), "true");
  EXPECT_EQ(Eval("app.forceUpdate"), "false");
  EXPECT_EQ(Eval("app.urls[2]"), "u2");
  EXPECT_EQ(Eval("AppVersionData().language"), "");
  EXPECT_NE(ErrorOf("AppVersionData.FromJson('{\"version\": 3}')").find("AppVersionData: version must be a string"),
            std::string::npos);
  // The brackets are never closed either, but the depth check runs before the parser and speaks
  // first.
  EXPECT_NE(ErrorOf("VersionInfoData.FromJson(string.rep('[', 100))").find("nests deeper than 64 levels"),
            std::string::npos);
}

}  // namespace
