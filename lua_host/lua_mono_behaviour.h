// LuaMonoBehaviour: a component bound to a Lua table. Once per frame, while enabled, it calls
// the table's "update" (taken once, at binding) with the table; CallLuaFunction calls any other
// function of the table with the table and an argument array. LuaScript binds itself, when it is
// created, to a new object of the Lua class its `guid` names in the script reference map.
// Lua errors in these calls are logged with the object's name and a traceback; the component
// keeps running. Any of these calls may destroy the component: nothing of it is touched after a
// call into Lua unless it is still alive. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "luabridge/value.h"

class LuaMonoBehaviour : public engine::MonoBehaviour {
 public:
  // Lua name "__BindLuaTable". Fails with "LuaObject is null" when `table` is nil.
  void BindLuaTable(const lua::Value& table);
  const lua::Value& luaObject() const { return _luaTable; }
  // Calls table[funcName](table, args) when the table is bound and has such a function; `args`
  // arrives as one Lua array.
  void CallLuaFunction(const std::string& funcName, const std::vector<lua::Value>& args);
  void OnSubmitMessage(const std::string& msg);

  void Update() override;

 protected:
  lua::Value _luaTable;
  lua::Value _update;
  // The error heading of update calls, made once per binding; shared, so that an update that
  // destroys this component can still be reported.
  std::shared_ptr<const std::string> _updateWhat;
};

class LuaScript : public LuaMonoBehaviour {
 public:
  std::string guid;

  void Awake() override;

 private:
  void Bind();
};
