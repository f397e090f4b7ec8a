/*
 * Forwards three Lua module openers to native functions of the same names and registers them with
 * the bridge. Each opener gives native::CallExported its own pointer, which is filled on the first
 * call and reused afterwards.
 */
#include "lua_host/lua_thrift_dll.h"

namespace {

// One pointer per opener: with a shared one, the second opener would call the function found for
// the first.
lua_CFunction bpack = nullptr;
lua_CFunction bitwise = nullptr;
lua_CFunction longnumber = nullptr;

// The bridge's configuration resource: host classes whose marked statics are module openers.
constexpr const char* kLua3rdMeta = "LuaThriftDll\n";

}  // namespace

int LuaThriftDll::luaopen_libluabpack(lua_State* L) {
  return native::CallExported(L, "luaopen_libluabpack", &bpack);
}

int LuaThriftDll::luaopen_libluabitwise(lua_State* L) {
  return native::CallExported(L, "luaopen_libluabitwise", &bitwise);
}

int LuaThriftDll::luaopen_liblualongnumber(lua_State* L) {
  return native::CallExported(L, "luaopen_liblualongnumber", &longnumber);
}

void ExportLuaThriftDll(lua::Exports& exports) {
  // kLua3rdMeta lists this same class name, so a rename has to change both.
  exports.MarkedStatics("LuaThriftDll", {
                                            {"libluabpack", &LuaThriftDll::luaopen_libluabpack},
                                            {"libluabitwise", &LuaThriftDll::luaopen_libluabitwise},
                                            {"liblualongnumber", &LuaThriftDll::luaopen_liblualongnumber},
                                        });
  exports.ConfigResource("lua3rdmeta", kLua3rdMeta);
}
