// A fresh world, log capture and a bridge runtime for each test, with helpers to run Lua.
#pragma once

#include <gtest/gtest.h>

#include "engine/testing/world_test.h"
#include "luabridge/bridge.h"

namespace lua::testing {

class BridgeTest : public engine::testing::WorldTest {
 protected:
  void TearDown() override {
    Runtime::SetLoader(nullptr);
    runtime_.reset();
    WorldTest::TearDown();
  }

  Runtime& Start(std::vector<ExportFunction> exports = {}, bool nativeOpeners = false) {
    runtime_ = std::make_unique<Runtime>();
    runtime_->Init({.onProgress = {}, .onComplete = {}, .nativeOpeners = nativeOpeners, .exports = std::move(exports)});
    return *runtime_;
  }
  Runtime& rt() { return *runtime_; }
  void StopRuntime() { runtime_.reset(); }

  // Runs code; fails the test when it raises.
  void Run(const std::string& code) {
    ASSERT_TRUE(rt().DoString(code, "test")) << code;
    EXPECT_EQ(lua_gettop(rt().L()), 0);
  }
  template <typename T>
  T Eval(const std::string& expression) {
    auto v = rt().DoString("return " + expression, "test");
    EXPECT_TRUE(v) << expression;
    EXPECT_EQ(lua_gettop(rt().L()), 0);
    return v ? v->As<T>() : T{};
  }
  // The message of the error the code raises ("" when it raises none).
  std::string ErrorOf(const std::string& code) {
    auto v = rt().DoString("local ok, e = pcall(function() " + code + " end) if ok then return '' end return tostring(e)",
                           "test");
    EXPECT_EQ(lua_gettop(rt().L()), 0);
    return v ? v->As<std::string>() : "(the probe itself failed)";
  }

 private:
  std::unique_ptr<Runtime> runtime_;
};

}  // namespace lua::testing
