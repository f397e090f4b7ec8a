// The lines of a chunk that have code, from its compiled function (internal to the debugger).
#pragma once

#include <set>

#include "luabridge/lua_api.h"

namespace lua {

// Every line of the function at `index` and of the functions nested in it that has code;
// empty when they cannot be read. Runs protected; leaves the stack as it was.
std::set<int> LinesWithCode(lua_State* L, int index);

}  // namespace lua
