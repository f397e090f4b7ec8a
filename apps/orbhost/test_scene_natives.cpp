// The test natives over the scene (test_natives.h): queries, actions as real input, golden
// pictures, the tree dump and what a failure keeps.
#include <filesystem>
#include <memory>
#include <new>

#include "apps/orbhost/test_natives_context.h"
#include "automation/actions.h"
#include "automation/keys.h"
#include "automation/pictures.h"
#include "automation/query.h"
#include "automation/tree_dump.h"
#include "engine/atomic_file.h"
#include "engine/device.h"
#include "engine/error.h"
#include "engine/game_object.h"
#include "engine/texture.h"
#include "luabridge/stack.h"

namespace fs = std::filesystem;

namespace orbhost::natives {
namespace {

// The registry key of the metatable that marks action userdata. luaL_checkudata compares against
// it, so Step refuses any other value.
constexpr const char* kActionMeta = "orbhost.test.Action";

// `table` must be an absolute index, because the pushed value would shift a relative one.
// lua_isstring also accepts numbers, so { text = 5 } searches for "5"; the conversion touches the
// stack's copy, not the table. Other types count as not given.
std::optional<std::string> OptString(lua_State* L, int table, const char* key) {
  lua_getfield(L, table, key);
  std::optional<std::string> out;
  if (lua_isstring(L, -1)) out = lua_tostring(L, -1);
  lua_pop(L, 1);
  return out;
}

// Keeps an absent key apart from false: visible = false is a criterion of its own, while leaving
// it out sets none.
std::optional<bool> OptBool(lua_State* L, int table, const char* key) {
  lua_getfield(L, table, key);
  std::optional<bool> out;
  if (!lua_isnil(L, -1)) out = lua_toboolean(L, -1) != 0;
  lua_pop(L, 1);
  return out;
}

// A query from its Lua form: a path, or a table of criteria.
void CheckQuery(lua_State* L, int index) {
  if (lua_type(L, index) != LUA_TSTRING && !lua_istable(L, index))
    luaL_argerror(L, index, "a query is a path (\"UIRoot/Login/Enter\") or a table {name=, text=, component=, ...}");
}

// Call CheckQuery first: this reads without raising.
automation::Query QueryAt(lua_State* L, int index) {
  if (lua_type(L, index) == LUA_TSTRING) return automation::Query::Path(lua_tostring(L, index));
  automation::Query q;
  q.path = OptString(L, index, "path");
  q.name = OptString(L, index, "name");
  q.text = OptString(L, index, "text");
  q.textContains = OptBool(L, index, "text_contains").value_or(false);
  q.component = OptString(L, index, "component");
  q.visible = OptBool(L, index, "visible");
  return q;
}

void PushObject(lua_State* L, engine::GameObject* go) { lua::Stack<engine::GameObject*>::Push(L, go); }

int FindAll(lua_State* L) {
  CheckQuery(L, 1);
  automation::Query q = QueryAt(L, 1);
  std::vector<engine::GameObject*> found = automation::FindAll(q);
  // The size is reserved up front; Lua positions start at 1, hence the i + 1 below.
  lua_createtable(L, static_cast<int>(found.size()), 0);
  for (std::size_t i = 0; i < found.size(); ++i) {
    PushObject(L, found[i]);
    lua_rawseti(L, -2, static_cast<int>(i + 1));
  }
  return 1;
}

// On a miss the test gets nil, the message and the number of matches, so it can tell no match from
// several.
int FindOne(lua_State* L) {
  CheckQuery(L, 1);
  automation::FoundOne found = automation::FindOne(QueryAt(L, 1));
  if (found.object) {
    PushObject(L, found.object);
    return 1;
  }
  lua_pushnil(L);
  lua_pushlstring(L, found.error.data(), found.error.size());
  lua_pushinteger(L, found.matches);
  return 3;
}

int Describe(lua_State* L) {
  CheckQuery(L, 1);
  std::string text = QueryAt(L, 1).Describe();
  lua_pushlstring(L, text.data(), text.size());
  return 1;
}

int CollectAction(lua_State* L) {
  // The userdata holds a C++ object built in place, so Lua's collector has to run its destructor;
  // the memory itself is freed by Lua.
  static_cast<automation::Action*>(luaL_checkudata(L, 1, kActionMeta))->~Action();
  return 0;
}

// Begins `action` and pushes it as a userdata; a HostError with its reason when it cannot begin.
int PushBegun(lua_State* L, automation::Action action) {
  // Begun before any Lua memory is taken, so a refused action leaves nothing to collect. The
  // HostError needs a Guarded caller to become a Lua error.
  if (!action.Begin()) throw engine::HostError(action.error());
  void* memory = lua_newuserdata(L, sizeof(automation::Action));
  new (memory) automation::Action(std::move(action));
  // True only the first time in a Lua state, when __gc has to be filled in; later calls push the
  // metatable that is already registered.
  if (luaL_newmetatable(L, kActionMeta)) {
    lua_pushcfunction(L, CollectAction);
    lua_setfield(L, -2, "__gc");
  }
  // Set after the constructor has run, so the collector never calls the destructor on raw memory.
  lua_setmetatable(L, -2);
  return 1;
}

engine::GameObject* ObjectArg(lua_State* L, int index) {
  engine::GameObject* go = lua::Stack<engine::GameObject*>::Get(L, index);
  // A Lua value can outlast its game object; luaL_argerror does not return, so callers can use the
  // result without a check.
  if (!go) luaL_argerror(L, index, "the object is gone (destroyed)");
  return go;
}

// Arguments are read before Guarded: a Lua error raised while reading must not cross C++ frames.
int Tap(lua_State* L) {
  // The type of the first argument picks the form: a number means screen coordinates x, y,
  // anything else is read as an object. A numeric string is not LUA_TNUMBER and so goes to the
  // object form.
  if (lua_type(L, 1) == LUA_TNUMBER) {
    engine::Vector2 point{luaL_checknumber(L, 1), luaL_checknumber(L, 2)};
    return Guarded(L, [&] { return PushBegun(L, automation::Action::Tap(point)); });
  }
  engine::GameObject* target = ObjectArg(L, 1);
  return Guarded(L, [&] { return PushBegun(L, automation::Action::Tap(*target)); });
}

int Drag(lua_State* L) {
  if (lua_type(L, 1) == LUA_TNUMBER) {
    engine::Vector2 from{luaL_checknumber(L, 1), luaL_checknumber(L, 2)};
    engine::Vector2 delta{luaL_checknumber(L, 3), luaL_checknumber(L, 4)};
    // Five steps unless the test says otherwise. The optional argument sits at 5 in the coordinate
    // form and at 4 in the object form, where one object replaces x and y.
    int steps = static_cast<int>(luaL_optinteger(L, 5, 5));
    return Guarded(L, [&] { return PushBegun(L, automation::Action::Drag(from, delta, steps)); });
  }
  engine::GameObject* target = ObjectArg(L, 1);
  engine::Vector2 delta{luaL_checknumber(L, 2), luaL_checknumber(L, 3)};
  int steps = static_cast<int>(luaL_optinteger(L, 4, 5));
  return Guarded(L, [&] { return PushBegun(L, automation::Action::Drag(*target, delta, steps)); });
}

int Type(lua_State* L) {
  std::size_t size = 0;
  const char* text = luaL_checklstring(L, 1, &size);
  // The text is built with its length, so zero bytes in it are kept.
  return Guarded(L, [&] { return PushBegun(L, automation::Action::Type(std::string(text, size))); });
}

int Key(lua_State* L) {
  std::string name = luaL_checkstring(L, 1);
  // ParseKey runs inside Guarded so that an exception for a bad name reaches the test as a Lua
  // error.
  return Guarded(L, [&] { return PushBegun(L, automation::Action::Key(automation::ParseKey(name))); });
}

int KeyboardDone(lua_State* L) {
  return Guarded(L, [&] { return PushBegun(L, automation::Action::KeyboardDone()); });
}

int KeyboardCancel(lua_State* L) {
  return Guarded(L, [&] { return PushBegun(L, automation::Action::KeyboardCancel()); });
}

int Step(lua_State* L) {
  auto* action = static_cast<automation::Action*>(luaL_checkudata(L, 1, kActionMeta));
  // Advances the action once and returns whether it is over. An action that ended badly adds its
  // error as a second value instead of raising it, so the Lua caller decides what to do with it.
  bool over = action->Step();
  lua_pushboolean(L, over);
  if (over && !action->error().empty()) {
    lua_pushlstring(L, action->error().data(), action->error().size());
    return 2;
  }
  return 1;
}

// The screen as the player sees it now.
std::unique_ptr<engine::Texture2D> Screen() {
  int width = engine::Screen::width(), height = engine::Screen::height();
  auto picture = std::make_unique<engine::Texture2D>(width, height);
  // Reads the whole screen from its origin into a texture of the same size, so the pixels are
  // those of the moment of the call.
  picture->ReadPixels({0, 0, static_cast<double>(width), static_cast<double>(height)}, 0, 0);
  return picture;
}

int Screenshot(lua_State* L) {
  std::string name = luaL_checkstring(L, 1);
  automation::PictureTolerance tolerance;
  // All three tolerances default to 0, so a test that wants leeway has to ask for it.
  tolerance.threshold = static_cast<int>(luaL_optinteger(L, 2, 0));
  tolerance.maxChangedPixels = static_cast<long long>(luaL_optnumber(L, 3, 0));
  tolerance.maxChangedRatio = luaL_optnumber(L, 4, 0);
  // Fetched outside Guarded, because Of may raise a Lua error, which must not jump over the C++
  // frames there.
  const TestNativesOptions& options = *Of(L).options;
  return Guarded(L, [&] {
    std::string golden = automation::GoldenPath(options.goldens, name);
    std::unique_ptr<engine::Texture2D> picture = Screen();
    // In update mode the picture is written as the new golden and the tolerance plays no part.
    automation::GoldenCheck check = options.updateGoldens ? automation::WriteGolden(golden, *picture)
                                                          : automation::CheckGolden(golden, *picture, tolerance);
    lua_pushboolean(L, check.passed());
    lua_pushlstring(L, check.message.data(), check.message.size());
    return 2;
  });
}

int DumpTree(lua_State* L) {
  std::string text = automation::DumpTreeText();
  lua_pushlstring(L, text.data(), text.size());
  return 1;
}

// A folder name for a test: its letters and digits, the rest as '-', bounded.
std::string Slug(std::string_view name) {
  // A run of other characters gives one dash and none is kept at either end: "Login: shows error!"
  // becomes "Login-shows-error". Bytes outside ASCII count as other characters, so a name made
  // only of them falls back to "test".
  std::string out;
  for (char c : name) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (plain) out += c;
    else if (!out.empty() && out.back() != '-') out += '-';
    if (out.size() >= 80) break;
  }
  while (!out.empty() && out.back() == '-') out.pop_back();
  return out.empty() ? "test" : out;
}

int SaveFailure(lua_State* L) {
  std::string name = luaL_checkstring(L, 1);
  const TestNativesOptions& options = *Of(L).options;
  // Without a results folder nothing is kept and no value is returned, which Lua code reads as
  // nil.
  if (options.results.empty()) return 0;
  return Guarded(L, [&] {
    fs::path folder = fs::path(options.results) / Slug(name);
    // Creates missing parents too, and an existing folder is no error, so a repeated run can write
    // into the same place.
    fs::create_directories(folder);
    std::vector<std::uint8_t> png = Screen()->EncodeToPNG();
    // The picture and the tree are both taken within this one call, so they show the same state of
    // the scene.
    engine::WriteFileAtomically((folder / "screen.png").string(),
                                std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    engine::WriteFileAtomically((folder / "tree.json").string(), automation::DumpTreeText());
    std::string path = folder.string();
    lua_pushlstring(L, path.data(), path.size());
    return 1;
  });
}

}  // namespace

void AddSceneFunctions(lua_State* L, int context) {
  static const std::pair<const char*, lua_CFunction> functions[] = {
      {"find_all", FindAll},   {"find_one", FindOne},           {"describe", Describe},
      {"tap", Tap},            {"drag", Drag},                  {"type", Type},
      {"key", Key},            {"keyboard_done", KeyboardDone}, {"keyboard_cancel", KeyboardCancel},
      {"step", Step},          {"screenshot", Screenshot},      {"dump_tree", DumpTree},
      {"save_failure", SaveFailure},
  };
  // Adds to the table that PushTestNatives has on top of the stack, with the same Context as
  // upvalue, so EndTestNatives cuts these functions off as well.
  SetFunctions(L, context, functions, std::size(functions));
}

}  // namespace orbhost::natives
