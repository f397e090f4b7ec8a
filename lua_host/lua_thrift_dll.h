// LuaThriftDll: the host's bindings to the native module openers of the native Lua library
// (LUADLL). Each is a direct binding to the C function of the same name, looked up on its first
// call; each carries its Lua module name as a marker, and ExportLuaThriftDll hands the bridge
// those markers and the "lua3rdmeta" listing that names this class, so that a state set up with
// native openers on finds them in package.preload. Main thread only (they run inside Lua).
#pragma once

#include "luabridge/exports.h"
#include "lua_host/native/native_library.h"

class LuaThriftDll {
 public:
  static constexpr const char* LUADLL = native::kLibraryName;

  static int luaopen_libluabpack(lua_State* L);       // Lua name "libluabpack"
  static int luaopen_libluabitwise(lua_State* L);     // Lua name "libluabitwise"
  static int luaopen_liblualongnumber(lua_State* L);  // Lua name "liblualongnumber"
};

// The bridge's export function for the native openers (one of the set-up's export functions).
void ExportLuaThriftDll(lua::Exports& exports);
