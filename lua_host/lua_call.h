// Calls into Lua on behalf of the host with the name of what is being called in the error text:
// a Lua error is logged as "<what>: <message>" with its traceback (whose frames name the
// script), the stack is left as it was, and the host goes on. Main thread only.
#pragma once

#include <optional>
#include <string>

#include "luabridge/stack.h"
#include "luabridge/value.h"

namespace luahost {

// Calls `fn` with `args`; its first result, or nullopt when `fn` is no function or raised.
template <typename... A>
std::optional<lua::Value> CallLua(const lua::Value& fn, const std::string& what, const A&... args) {
  lua_State* L = fn.state();
  if (!L || !fn.IsFunction()) return std::nullopt;
  lua::CheckMainThread("luahost::CallLua");
  int base = lua_gettop(L);
  fn.Push(L);
  try {
    (lua::Stack<std::decay_t<A>>::Push(L, args), ...);
  } catch (...) {
    lua_settop(L, base);
    throw;
  }
  if (!lua::ProtectedCall(L, static_cast<int>(sizeof...(A)), 1, what)) return std::nullopt;
  lua::Value result = lua::Value::FromStack(L, -1);
  lua_pop(L, 1);
  return result;
}

// A Lua string in the state of `like` (nil when that state is gone).
lua::Value MakeString(const lua::Value& like, const std::string& text);

}  // namespace luahost
