// Every Lua error of a call from the host is reported once as a record the host observes: what
// raised, the message, the traceback, the plugin of the chunks on the stack and the place, with
// source names as the host's namer shows them.
#include <functional>
#include <map>
#include <vector>

#include "luabridge/lua_error.h"
#include "luabridge/stack.h"
#include "luabridge/tests/bridge_fixture.h"

namespace lua::testing {
namespace {

// Fixture whose scripts come from files_ and whose observed errors land in seen_. The loader looks
// in files_ when a chunk is asked for, so a test may add a script after Start(); an absent name
// gives nullopt.
class LuaErrorTest : public BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    SetErrorObserver([this](const LuaError& e) { seen_.push_back(e); });
    Runtime::SetLoader([this](const std::string& name) -> std::optional<std::string> {
      auto it = files_.find(name);
      if (it == files_.end()) return std::nullopt;
      return it->second;
    });
  }
  void TearDown() override {
    // The observer captures this fixture, so it must be cleared before the fixture goes; a namer
    // left set would rename places in later tests.
    SetErrorObserver(nullptr);
    SetSourceNamer(nullptr);
    BridgeTest::TearDown();
  }

  std::map<std::string, std::string> files_;
  std::vector<LuaError> seen_;
};

// Each case raises one error by its own route and compares the record field by field. The plugin
// need not own the failing line: the plugin's onClick calls fail in 'shared', so the plugin is
// "game" while the place is shared:2.
TEST_F(LuaErrorTest, EachErrorIsObservedOnceWithItsPluginPlaceAndTraceback) {
  files_["plug://game/main.lua"] =
      "local shared = require('shared')\n"          // 1
      "function onClick() shared.fail() end\n"     // 2
      "function onTick() local t = nil; return t.x end\n"  // 3
      "return true\n";
  files_["shared"] =  // a script of no plugin, called from the plugin
      "local M = {}\n"
      "function M.fail() error('no such button') end\n"  // 2
      "return M\n";
  files_["plug://game/broken"] = "local x = = 1\n";
  files_["plug://game/raises"] = "\n\nerror('at load')\n";
  files_["env"] = "function envFail() error('in the environment') end\n";
  Start();
  ASSERT_TRUE(rt().DoFile("plug://game/main.lua"));
  ASSERT_TRUE(rt().DoFile("env"));

  struct Case {
    const char* name;
    std::function<void()> raise;
    // An empty message means the text is not compared, as for the chunk that does not compile; an
    // empty plugin is compared and means code of no plugin.
    std::string what, plugin, location, message;
  };
  const Case cases[] = {
      {"a callback calling a shared script", [&] { EXPECT_FALSE(rt().GetGlobal("onClick").Call()); },
       "Lua error in a callback", "game", "shared:2", "shared:2: no such button"},
      {"a runtime error, through the callback path", [&] { EXPECT_FALSE(rt().GetGlobal("onTick").Invoke<void>()); },
       "Lua error in a callback", "game", "plug://game/main.lua:3",
       "plug://game/main.lua:3: attempt to index local 't' (a nil value)"},
      {"a chunk that does not compile", [&] { EXPECT_FALSE(rt().DoFile("plug://game/broken")); },
       "cannot load the Lua chunk 'plug://game/broken'", "game", "plug://game/broken:1", ""},
      {"a chunk that raises while it runs", [&] { EXPECT_FALSE(rt().DoFile("plug://game/raises")); },
       "Lua error in 'plug://game/raises'", "game", "plug://game/raises:3", "plug://game/raises:3: at load"},
      {"code of no plugin", [&] { EXPECT_FALSE(rt().GetGlobal("envFail").CallNamed("Lua error in the env")); },
       "Lua error in the env", "", "env:1", "env:1: in the environment"},
  };
  for (const Case& c : cases) {
    // Emptied before each raise, so a size of 1 proves a single report for this case; the ASSERT
    // also guards front(), which needs a non-empty vector.
    seen_.clear();
    c.raise();
    ASSERT_EQ(seen_.size(), 1u) << c.name;
    const LuaError& e = seen_.front();
    EXPECT_EQ(e.what, c.what) << c.name;
    EXPECT_EQ(e.plugin, c.plugin) << c.name;
    EXPECT_EQ(e.location, c.location) << c.name;
    if (!c.message.empty()) {
      EXPECT_EQ(e.message, c.message) << c.name;
    }
    EXPECT_EQ(e.message.find("stack traceback:"), std::string::npos) << c.name << ": the traceback is apart";
    EXPECT_TRUE(log().Contains(e.logged)) << c.name << ": still logged as before";
    EXPECT_EQ(lua_gettop(rt().L()), 0) << c.name;
  }
  seen_.clear();
  EXPECT_FALSE(rt().GetGlobal("onClick").Call());
  ASSERT_EQ(seen_.size(), 1u);
  // rfind from position 0 can match only at the start, so this is a prefix test. The caller's
  // line, main.lua:2, must also appear although shared raised the error.
  EXPECT_EQ(seen_[0].traceback.rfind("stack traceback:\n", 0), 0u) << seen_[0].traceback;
  EXPECT_NE(seen_[0].traceback.find("plug://game/main.lua:2:"), std::string::npos) << seen_[0].traceback;
  EXPECT_EQ(seen_[0].logged, "Lua error in a callback: shared:2: no such button\n" + seen_[0].traceback);
  EXPECT_EQ(seen_[0].locals, "");  // the failing function has no locals or upvalues
}

// A name is replaced only where a colon and digits follow it: ':60' and the final ':9' qualify,
// the quoted module name and the bare trailing colon do not. The second half checks the same
// renaming in the record and log of a real error.
TEST_F(LuaErrorTest, TheNamerRenamesPlacesInSourcesOnly) {
  SetSourceNamer([](std::string_view chunk) -> std::optional<std::string> {
    if (chunk == "plug://game/main.lua") return std::string("plugins/game/main.lua.txt");
    return std::nullopt;
  });
  struct Case {
    const char* text;
    const char* shown;
  };
  const Case cases[] = {
      {"plug://game/main.lua:60: boom", "plugins/game/main.lua.txt:60: boom"},
      {"\tplug://game/main.lua:7: in function <plug://game/main.lua:5>",
       "\tplugins/game/main.lua.txt:7: in function <plugins/game/main.lua.txt:5>"},
      {"module 'plug://game/main.lua' not found", "module 'plug://game/main.lua' not found"},  // a name, not a place
      {"plug://other/main.lua:3: kept", "plug://other/main.lua:3: kept"},                       // no known folder
      {"plug://game/main.lua:", "plug://game/main.lua:"},
      {"ends in plug://game/main.lua:9", "ends in plugins/game/main.lua.txt:9"},
  };
  for (const Case& c : cases) EXPECT_EQ(NameSources(c.text), c.shown) << c.text;

  files_["plug://game/main.lua"] = "function f()\n  error('named')\nend\n";
  Start();
  ASSERT_TRUE(rt().DoFile("plug://game/main.lua"));
  EXPECT_FALSE(rt().GetGlobal("f").Call());
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0].message, "plugins/game/main.lua.txt:2: named");
  EXPECT_EQ(seen_[0].location, "plugins/game/main.lua.txt:2");
  EXPECT_EQ(seen_[0].traceback.find("plug://"), std::string::npos) << seen_[0].traceback;
  EXPECT_TRUE(log().Contains("Lua error in a callback: plugins/game/main.lua.txt:2: named"));
}

TEST_F(LuaErrorTest, TheOwnerOfTheRunningCodeIsTheInnermostPluginChunk) {
  EXPECT_EQ(PluginOfChunk("plug://game/ui.menu"), "game");
  EXPECT_EQ(PluginOfChunk("plug://game"), "");
  EXPECT_EQ(PluginOfChunk("LuaEnv/plugin"), "");
  std::vector<StackOwner> owners;
  Start();
  lua_State* L = rt().L();
  // The vector's address travels as an upvalue because a lua_CFunction cannot have captures;
  // owners must outlive every call of probe.
  lua_pushlightuserdata(L, &owners);
  lua_pushcclosure(
      L,
      [](lua_State* L) {
        static_cast<std::vector<StackOwner>*>(lua_touserdata(L, lua_upvalueindex(1)))->push_back(OwnerOnStack(L));
        return 0;
      },
      1);
  lua_setglobal(L, "probe");
  // Loading this chunk calls probe at once, which gives owners[0]; the two Run lines below give
  // owners[1] and owners[2]. Loading env only defines a function and adds nothing.
  files_["plug://game/main.lua"] = "function fromGame(f) f() end probe()\n";
  files_["env"] = "function fromEnv() probe() end\n";
  ASSERT_TRUE(rt().DoFile("env"));
  ASSERT_TRUE(rt().DoFile("plug://game/main.lua"));
  Run("fromGame(fromEnv)");  // env code called by the plugin's: still the plugin's
  Run("fromEnv()");
  ASSERT_EQ(owners.size(), 3u);
  EXPECT_EQ(owners[0].plugin, "game");
  EXPECT_EQ(owners[1].plugin, "game");
  EXPECT_EQ(owners[2].plugin, "");
  // An empty plugin alone is ambiguous: inLua tells running code of no plugin, true here, from an
  // idle state, false on the next line.
  EXPECT_TRUE(owners[2].inLua);
  EXPECT_FALSE(OwnerOnStack(L).inLua) << "nothing runs";
}

TEST_F(LuaErrorTest, TheFailingFramesLocalsAndUpvaluesFollowTheTraceback) {
  files_["plug://game/shop.lua"] =
      "local price = 12\n"
      "local catalog = {'a', 'b', 'c', sale = true}\n"
      "function buy(item, qty)\n"
      "  local note = string.rep('x', 500) .. '\\n'\n"
      "  local total = price * qty + catalog.missing.count\n"  // 5: indexes nil
      "end\n";
  Start();
  ASSERT_TRUE(rt().DoFile("plug://game/shop.lua"));
  EXPECT_FALSE(rt().GetGlobal("buy").Call(std::string("sword"), 3));
  ASSERT_EQ(seen_.size(), 1u);
  const LuaError& e = seen_[0];
  EXPECT_EQ(e.locals.rfind("locals at plug://game/shop.lua:5:\n", 0), 0u) << e.locals;
  for (const char* line : {"\n\titem = \"sword\"", "\n\tqty = 3", "\nupvalues:", "\n\tprice = 12",
                           "\n\tcatalog = table (3 indexed, 1 named)"})
    EXPECT_NE(e.locals.find(line), std::string::npos) << line << " in\n" << e.locals;
  // A long string is cut and its length told; the local not yet assigned is not listed.
  EXPECT_NE(e.locals.find("xxx...\" (501 bytes)"), std::string::npos) << e.locals;
  // 500 x's and a newline make the 501 bytes; together with the other entries, the uncut text
  // would exceed 600.
  EXPECT_LT(e.locals.size(), 600u);
  EXPECT_EQ(e.locals.find("total"), std::string::npos) << e.locals;
  EXPECT_EQ(e.logged, e.what + ": " + e.message + "\n" + e.traceback + "\n" + e.locals);
  EXPECT_TRUE(log().Contains(e.locals));

  // At most 30 entries, then how many more.
  std::string many = "function wide()\n";
  // v0 to v39 make 40 locals, all assigned before error is called; 30 are listed, so v29 comes
  // last and 40 - 30 = 10 are left over.
  for (int i = 0; i < 40; ++i) many += "  local v" + std::to_string(i) + " = " + std::to_string(i) + "\n";
  many += "  error('wide')\nend\n";
  files_["plug://game/wide.lua"] = many;
  ASSERT_TRUE(rt().DoFile("plug://game/wide.lua"));
  // This destroys the element that e refers to, so e must not be used from here on.
  seen_.clear();
  EXPECT_FALSE(rt().GetGlobal("wide").Call());
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_NE(seen_[0].locals.find("\tv29 = 29\n\t... and 10 more"), std::string::npos) << seen_[0].locals;
}

}  // namespace
}  // namespace lua::testing
