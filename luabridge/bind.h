// Builds the Lua side of declared classes in a state: class tables at their paths, instance
// metatables, flattened inheritance. Internal to the bridge (called by Runtime during set-up).
#pragma once

#include "luabridge/exports.h"

namespace lua {

void CreateBoxCache(lua_State* L);
// Pushes `fn` as a new function value and records `name` for its error messages.
void PushNamedFunction(lua_State* L, lua_CFunction fn, const std::string& name);
// Throws engine::HostError when a path is taken by something that is not a table.
void BindClasses(lua_State* L, const Exports& exports);

}  // namespace lua
