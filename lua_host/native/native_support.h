// Shared by the three native Lua modules: the argument rules of lua_modules (integer rule, long
// rule), longnumber userdata and module tables. Plain Lua C API: these frames hold no C++
// objects, so raising a Lua error from them is safe on Lua 5.1 built as C. Main thread only.
#pragma once

#include <cstdint>

#include "luabridge/lua_api.h"

namespace native {

inline constexpr const char* kLongMetatable = "__thrift_longnumber";

// A double truncated toward zero to int64; NaN, infinities and out-of-range values give INT64_MIN.
std::int64_t IntegerRule(double d);
// A number argument (numbers and numeric strings) under the integer rule.
std::int64_t CheckInteger(lua_State* L, int arg);
// A long argument: number, longnumber or string (hex "0x..." or decimal), else an error naming
// `fn`.
std::int64_t CheckLong(lua_State* L, int arg, const char* fn);
std::int64_t ParseLong(const char* text);
void PushLong(lua_State* L, std::int64_t value);
// Creates the "__thrift_longnumber" metatable if the state lacks it.
void EnsureLongMetatable(lua_State* L);
// Registers `fns` as the module `name` (global and package.loaded) and leaves its table on top.
void OpenModule(lua_State* L, const char* name, const luaL_Reg* fns);
// Raises a Lua error with a formatted text and no position.
int Raise(lua_State* L, const char* format, ...);

}  // namespace native

// The openers, with C linkage as the native library exports them.
extern "C" {
int luaopen_libluabpack(lua_State* L);
int luaopen_libluabitwise(lua_State* L);
int luaopen_liblualongnumber(lua_State* L);
}
