// The network engine as Lua scripts reach it: GUILogger and LogOutput as plain globals, the
// loggers' plain and formatting forms, LogUtils.setLogger, and both forms of BinUtils.toIntValue.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/testing/world_test.h"
#include "luabridge/bridge.h"
#include "network/gui_logger.h"
#include "network/lua_exports.h"

namespace {

// Gives each test a Lua runtime of its own with the network classes exported, so globals set by
// one script do not reach the next test.
class NetworkFromLua : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    runtime = std::make_unique<lua::Runtime>();
    runtime->Init({.onProgress = {}, .onComplete = {}, .nativeOpeners = false, .exports = {ExportNetworkClasses}});
  }
  void TearDown() override {
    // The runtime goes before the world, in the reverse order of SetUp.
    runtime.reset();
    WorldTest::TearDown();
  }
  // The value passes through tostring inside Lua, so booleans and numbers come back as text, such
  // as "true" or "256". A chunk that fails marks the test as failed and yields an empty string, so
  // the caller can carry on.
  std::string Eval(const std::string& expression) {
    auto v = runtime->DoString("return tostring(" + expression + ")", "test");
    EXPECT_TRUE(v) << expression;
    return v ? v->As<std::string>() : std::string();
  }
  // The error text of running `code`, or "" when it ran.
  std::string ErrorOf(const std::string& code) {
    // pcall returns false and the message on an error, and select(2, ...) picks the message. Code
    // that runs without returning a value leaves nothing to pick, so the "or ''" supplies the
    // empty text.
    return Eval("select(2, pcall(function() " + code + " end)) or ''");
  }

  std::unique_ptr<lua::Runtime> runtime;
};

TEST_F(NetworkFromLua, GuiLoggerAndLogOutputArePlainGlobals) {
  EXPECT_EQ(Eval("NetEngine.GUILogger == nil and NetEngine.LogOutput == nil"), "true");
  ASSERT_TRUE(runtime->DoString("GUILogger.Log('shown') LogOutput.Log('written', 'lua.txt')", "test"));
  ASSERT_TRUE(NetEngine::GUILogger::INSTANCE);
  EXPECT_EQ(NetEngine::GUILogger::INSTANCE->text, "shown\n");
  EXPECT_EQ(Eval("GUILogger.INSTANCE.text"), "shown\n");
  std::stringstream content;
  content << std::ifstream(tempDir() + "/lua.txt").rdbuf();
  EXPECT_EQ(content.str(), "written");
}

TEST_F(NetworkFromLua, LoggersTakeAPlainTextOrAFormatWithItsArguments) {
  log().Clear();
  // The second line shows how each kind of value is written: 255 as ff through x2, true as True,
  // and nil as nothing, which leaves the text ending in "|". With no arguments at all the text is
  // not treated as a format, so {0} survives in the last line.
  ASSERT_TRUE(runtime->DoString(R"(
    local l = NetEngine.LogUtils.getLogger('lua')
    l:info('a {0}', 5)
    l:warn('{0}|{1:x2}|{2}|{3}|{4}', 'text', 255, 1.5, true, nil)
    l:error('no placeholders', 'ignored')
    l:debug('{0} as it stands')
  )", "test"));
  EXPECT_EQ(log().texts(), (std::vector<std::string>{"a 5", "text|ff|1.5|True|", "no placeholders", "{0} as it stands"}));
  EXPECT_EQ(log().entries()[1].level, engine::LogLevel::Warning);
  EXPECT_EQ(log().entries()[2].level, engine::LogLevel::Error);

  // Called with a dot instead of a colon, 'x' takes the place of self and is refused there. In the
  // next check self is right, and the table counts as argument 1, since self is not numbered.
  EXPECT_NE(ErrorOf("NetEngine.LogUtils.getLogger('lua').info('x')").find("bad self to 'NetEngine.ILogger.info'"),
            std::string::npos);
  EXPECT_NE(ErrorOf("NetEngine.LogUtils.getLogger('lua'):warn({})").find("bad argument #1 to 'NetEngine.ILogger.warn'"),
            std::string::npos);
}

TEST_F(NetworkFromLua, SetLoggerTakesAHelperOrNil) {
  EXPECT_EQ(ErrorOf("NetEngine.LogUtils.setLogger(nil)"), "");
  EXPECT_NE(ErrorOf("NetEngine.LogUtils.setLogger(5)").find("NetEngine.ILogHelper expected"), std::string::npos);
}

TEST_F(NetworkFromLua, BinUtilsToIntValueHasBothForms) {
  // The doubled backslashes leave Lua's own decimal escapes, so the bytes are 0, 0, 1, 0. Read
  // with the highest byte first they give 1 * 256 = 256. The second form starts at the zero-based
  // offset 4, past the four nines.
  EXPECT_EQ(Eval("NetEngine.BinUtils.toIntValue('\\0\\0\\1\\0')"), "256");
  EXPECT_EQ(Eval("NetEngine.BinUtils.toIntValue('\\9\\9\\9\\9\\0\\0\\1\\0', 4)"), "256");
  EXPECT_NE(ErrorOf("NetEngine.BinUtils.toIntValue('\\0\\1')").find("expected a 4-byte array"), std::string::npos);
}

}  // namespace
