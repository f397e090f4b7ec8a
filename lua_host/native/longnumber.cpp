// "liblualongnumber": 64-bit integers as userdata with wrapping arithmetic (metamethods in
// native_support.cpp).
#include "lua_host/native/native_support.h"

namespace {

int New(lua_State* L) {
  native::PushLong(L, lua_isnoneornil(L, 1) ? 0 : native::CheckLong(L, 1, "new"));
  return 1;
}

const luaL_Reg kFunctions[] = {{"new", New}, {nullptr, nullptr}};

}  // namespace

extern "C" int luaopen_liblualongnumber(lua_State* L) {
  native::OpenModule(L, "liblualongnumber", kFunctions);
  lua_pushvalue(L, -1);
  lua_setglobal(L, "lualongnumber");  // the name generated code uses
  return 1;
}
