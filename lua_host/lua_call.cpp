/*
 * Builds Lua strings for host code, pushing onto the stack and popping again; passing the length
 * keeps embedded zero bytes.
 */
#include "lua_host/lua_call.h"

namespace luahost {

lua::Value MakeString(const lua::Value& like, const std::string& text) {
  lua_State* L = like.state();
  if (!L) return {};
  lua_pushlstring(L, text.data(), text.size());
  lua::Value v = lua::Value::FromStack(L, -1);
  lua_pop(L, 1);
  return v;
}

}  // namespace luahost
