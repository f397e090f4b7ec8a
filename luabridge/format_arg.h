// lua::FormatArgAt: a Lua value as an argument of engine::Format, for host functions that take a
// format and its values from Lua: integral numbers as integers (so "{0:x2}" works), other
// numbers, booleans and strings as themselves, nil as nothing, anything else by its type name.
// Main thread only.
#pragma once

#include "engine/format.h"
#include "luabridge/lua_api.h"

namespace lua {

engine::FormatArg FormatArgAt(lua_State* L, int index);

}  // namespace lua
