/*
 * Ties a scene component to a Lua table. LuaScript turns its guid into a path, the path into a
 * plugin and a class, makes an object with the class's new and passes it to BindLuaTable. That
 * stores the table, its update function and an error heading, which Update reads each frame.
 * Before a binding, the table and the function are nil, so Update and CallLuaFunction return
 * without doing anything.
 */
#include "lua_host/lua_mono_behaviour.h"

#include "engine/debug.h"
#include "engine/error.h"
#include "engine/format.h"
#include "engine/game_object.h"
#include "luabridge/stack.h"
#include "lua_host/lua_manager.h"
#include "lua_host/lua_reference_cache.h"

void LuaMonoBehaviour::BindLuaTable(const lua::Value& table) {
  if (table.IsNil()) throw engine::HostError("LuaObject is null");
  engine::Ref<LuaMonoBehaviour> self(this);
  lua::Value update = table.Get("update");  // the table's __index may run, and may destroy this
  // Fields are assigned only after the lookup, so if it throws, an earlier binding stays as it
  // was.
  if (!self) return;
  _luaTable = table;
  // A missing or non-function update is kept as nil, which makes Update return at once.
  _update = update.IsFunction() ? update : lua::Value{};
  _updateWhat = std::make_shared<const std::string>("Lua error in update of '" + gameObject()->name() + "'");
}

void LuaMonoBehaviour::CallLuaFunction(const std::string& funcName, const std::vector<lua::Value>& args) {
  if (_luaTable.IsNil()) return;
  // Looked up on each call, unlike update, so a function replaced in the table takes effect
  // immediately.
  lua::Value fn = _luaTable.Get(funcName);
  if (!fn.IsFunction()) return;
  fn.CallNamed("Lua error in " + funcName + " of '" + gameObject()->name() + "'", _luaTable, args);
}

void LuaMonoBehaviour::OnSubmitMessage(const std::string& msg) {
  if (lua_State* L = _luaTable.state()) CallLuaFunction("OnSubmitMessage", {lua::Value::Make(L, msg)});
}

void LuaMonoBehaviour::Update() {
  if (_update.IsNil()) return;
  // The update may destroy this component and then raise: its error report uses these copies.
  std::shared_ptr<const std::string> what = _updateWhat;
  lua::Value update = _update;
  update.CallNamed(*what, _luaTable);
}

void LuaScript::Awake() {
  // Built before Bind, because the handler may run after Lua has destroyed this component along
  // with its guid.
  std::string where = "LuaScript on '" + gameObject()->name() + "' (guid '" + guid + "')";
  try {
    Bind();
  } catch (const std::exception& e) {
    engine::Debug::LogError(where + " stays unbound: " + e.what());
  }
}

// Every step past the path lookup runs Lua (the plugin's use, metamethods, the class's new),
// which may destroy this component: it is checked before each use.
void LuaScript::Bind() {
  std::string path = LuaReferenceCache::GUIDToPath(guid);
  std::string plugin, className;
  LuaManager::ExtractFullpath(path, plugin, className);
  engine::Ref<LuaScript> self(this);
  // Held as Refs from here on, so that both can be set on the new object without reading this
  // component again.
  engine::Ref<engine::GameObject> go = gameObject();
  engine::Ref<engine::Transform> t = transform();
  LuaManager::UseFile(plugin, className);
  lua::Value cls = LuaManager::FindLuaVar(plugin, className);
  if (!cls.IsTable()) {
    engine::Debug::LogError(engine::Format("Can not find lua class in plugin = {0},class = {1}", plugin, className));
    return;
  }
  lua::Value make = cls.Get("new");
  if (!make.IsFunction())
    throw engine::HostError("the Lua class '" + className + "' of the plugin '" + plugin + "' has no function 'new'");
  auto object = make.CallNamed("Lua error in " + className + ".new of the plugin '" + plugin + "'");
  if (!object || !object->IsTable()) return;
  // Set before binding, so that the lookup of update and the first frame already find both fields.
  object->Set("gameObject", go);
  object->Set("transform", t);
  if (self) BindLuaTable(*object);
}
