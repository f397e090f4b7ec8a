#include "lua_host/tests/lua_host_fixture.h"

#include <filesystem>
#include <fstream>

#include "bundles/asset_bundle_group.h"
#include "bundles/pack/packer.h"
#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "lua_host/register_components.h"
#include "lua_host/lua_launcher.h"
#include "lua_host/lua_manager.h"
#include "resources/audio_manager.h"

namespace fs = std::filesystem;

namespace luahost::testing {

void LuaHostTest::SetUp() {
  WorldTest::SetUp();
  AudioManager::ResetForTests();
  engine::Application::platform(engine::RuntimePlatform::LinuxPlayer);
  RegisterLuaHostClasses();
  fs::path builtin = fs::path(tempDir()) / "builtin";
  fs::create_directories(builtin);
  fs::copy(ORB_BUILTIN_DIR, builtin, fs::copy_options::recursive);
  fs::copy(std::string(ORB_LUA_TEST_DATA) + "/builtin", builtin, fs::copy_options::recursive);
  engine::Resources::SetRoot(builtin.string());
}

void LuaHostTest::TearDown() {
  // Lua is shut down first, while the world its objects belong to still exists.
  LuaManager::EndOfProcess();
  WorldTest::TearDown();
}

// Packs a fresh copy of the test plugins, changed by the overrides. Each override maps a path
// inside the content folder to its new text; an empty text deletes that file or folder, so an
// empty file cannot be made this way.
void LuaHostTest::PackPlugins(const Files& overrides) {
  fs::path content = fs::path(tempDir()) / "content";
  // A second call starts again from the original data, without the overrides of the previous one.
  fs::remove_all(content);
  fs::copy(std::string(ORB_LUA_TEST_DATA) + "/plugins", content, fs::copy_options::recursive);
  for (const auto& [path, text] : overrides) {
    fs::path file = content / path;
    if (text.empty()) {
      fs::remove_all(file);
      continue;
    }
    fs::create_directories(file.parent_path());
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // Pack reads it. Binary mode keeps line ends as given.
    std::ofstream(file, std::ios::binary) << text;
  }
  contentDir_ = content.string();
  fs::path out = fs::path(tempDir()) / "server";
  pack::Options options;
  options.contentDir = content.string();
  options.outDir = out.string();
  options.manifestName = LuaManager::kPluginGroup;
  options.streamingDir = engine::Application::streamingAssetsPath();
  options.level = 1;
  pack::Pack(options);

  // What the boot leaves behind: the group, its manifest read, the bundles' URLs set.
  AssetBundleGroup* group =
      AssetBundleGroup::CreateManager(LuaManager::kPluginGroup, std::vector<std::string>{(out / "LuaPlugins").string()});
  auto manifest = group->LoadManifest(std::nullopt, -1);
  ASSERT_TRUE(WaitFor([&] { return manifest->isDone; }));
  // isDone says no more than that loading has ended; whether the manifest was read is a separate
  // flag.
  ASSERT_TRUE(manifest->success);
  for (auto& loader : group->GetAllBundleLoaders()) loader->UpdateUrl(std::vector<std::string>{});
}

// Needs the group made by PackPlugins. A failed ASSERT leaves just this function, and GoogleTest
// then skips the test body if the call came from SetUp.
void LuaHostTest::SetUpState() {
  auto setup = LuaManager::Setup();
  ASSERT_TRUE(WaitFor([&] { return setup.done(); }));
  ASSERT_TRUE(LuaManager::isInited());
  auto bundles = LuaManager::LoadBundles({});
  ASSERT_TRUE(WaitFor([&] { return bundles.done(); }));
}

void LuaHostTest::EnterGameScene(std::vector<std::string> plugins) {
  // The scene callback captures nothing and stays registered after this function returns, so the
  // names live in static storage. Each call replaces them.
  static std::vector<std::string> names;
  names = std::move(plugins);
  engine::SceneManager::Register("Game", [] {
    auto* go = engine::GameObject::Create("Launcher");
    // The object stays inactive while the launcher is added, so pluginNames is filled in before
    // the launcher can start.
    go->SetActive(false);
    go->AddComponent<LuaLauncher>()->pluginNames = names;
    go->SetActive(true);
  });
  engine::SceneManager::LoadScene("Game");
  runFrames(2);  // the load ends the first frame; the launcher starts in the second
  ASSERT_NE(engine::GameObject::FindObjectOfType<LuaLauncher>(), nullptr);
  // Done when no routine is left: the launcher's, the manager's and the bundle loaders' all end.
  ASSERT_TRUE(WaitFor([] { return LuaLauncher::isLaunched && engine::World::Get().routineCount() == 0; }));
}

// Returns whether the condition came true, so callers wrap it in ASSERT_TRUE. A day of virtual
// time in steps of 1/30 second allows 2592000 frames.
bool LuaHostTest::WaitFor(const std::function<bool()>& done) {
  // Bundle files are read on a background thread: the real-time limit bounds the wait, and
  // virtual time may run far, since nothing here depends on how much of it passes.
  return runUntil(done, 24 * 3600.0, 1.0 / 30, 30);
}

lua_State* LuaHostTest::L() { return LuaManager::L(); }

// Evaluates one expression and returns its first result, or an empty value after recording a
// failure. It cannot use ASSERT, which needs a function returning void.
lua::Value LuaHostTest::EvalValue(const std::string& expression) {
  lua_State* L = LuaManager::L();
  EXPECT_NE(L, nullptr);
  if (!L) return {};
  std::string code = "return " + expression;
  if (luaL_loadbuffer(L, code.data(), code.size(), "=test") != 0) {
    ADD_FAILURE() << lua_tostring(L, -1);
    lua_pop(L, 1);
    return {};
  }
  if (!lua::ProtectedCall(L, 0, 1, "test")) {
    ADD_FAILURE() << "raised: " << expression;
    return {};
  }
  // The value is taken from the stack before the pop removes it.
  lua::Value v = lua::Value::FromStack(L, -1);
  lua_pop(L, 1);
  EXPECT_EQ(lua_gettop(L), 0);
  return v;
}

// Each call is a chunk of its own, so scripts pass results on to later calls through globals.
void LuaHostTest::Run(const std::string& code) {
  lua_State* L = LuaManager::L();
  ASSERT_NE(L, nullptr);
  ASSERT_EQ(luaL_loadbuffer(L, code.data(), code.size(), "=test"), 0) << lua_tostring(L, -1);
  ASSERT_TRUE(lua::ProtectedCall(L, 0, 0, "test")) << code;
  EXPECT_EQ(lua_gettop(L), 0);
}

// Counts log entries, not occurrences: an entry that contains the text twice adds one.
int LuaHostTest::ErrorsContaining(const std::string& needle) {
  int n = 0;
  for (const auto& e : log().entries())
    if (e.level == engine::LogLevel::Error && e.text.find(needle) != std::string::npos) ++n;
  return n;
}

}  // namespace luahost::testing
