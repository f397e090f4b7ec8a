// The host's native Lua library: the C functions it exports, found by name as a loader finds a
// shared library's symbols. It carries the three module openers.
#pragma once

#include <string_view>

#include "luabridge/lua_api.h"

namespace native {

inline constexpr const char* kLibraryName = "liborblua";

// The exported C function `name`, or null when the library lacks it.
lua_CFunction FindFunction(std::string_view name);

// Calls the exported C function `name`, looked up on the first call and kept in `*cache`; a Lua
// error naming the library and the function when it lacks it.
int CallExported(lua_State* L, const char* name, lua_CFunction* cache);

}  // namespace native
