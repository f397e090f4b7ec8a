// The Lua host's test fixture: a world on a virtual clock, built-in resources made of the real
// plugin environment plus test files, and plugin bundles packed from tests/data/plugins (with
// per-test overrides) by the content pipeline into a "LuaPlugins" group loaded as the boot
// leaves it (manifest read, every bundle pointed at its packaged copy).
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/testing/world_test.h"
#include "luabridge/value.h"

namespace luahost::testing {

class LuaHostTest : public engine::testing::WorldTest {
 protected:
  using Files = std::map<std::string, std::string>;  // "bundle/path/in/bundle" -> text

  void SetUp() override;
  void TearDown() override;

  // Packs tests/data/plugins with `overrides` (an empty text removes the file or folder) and loads the
  // manifest of a fresh "LuaPlugins" group whose bundles point at their packaged copies.
  void PackPlugins(const Files& overrides = {});
  // Sets up the Lua state and loads the plugin bundles, as the launcher does before launching.
  void SetUpState();
  // Runs a launcher with `plugins` in a new "Game" scene until its routine has finished.
  void EnterGameScene(std::vector<std::string> plugins);

  // Runs frames until `done()`, within a real-time limit (bundle reads run on a worker thread).
  bool WaitFor(const std::function<bool()>& done);
  lua_State* L();
  // Runs Lua code in the manager's state; fails the test when it raises.
  void Run(const std::string& code);
  template <typename T>
  T Eval(const std::string& expression) {
    lua::Value v = EvalValue(expression);
    return v.IsNil() ? T{} : v.As<T>();
  }
  lua::Value EvalValue(const std::string& expression);
  // Log lines at error level that contain `needle`.
  int ErrorsContaining(const std::string& needle);

  std::string contentDir_;
};

}  // namespace luahost::testing
