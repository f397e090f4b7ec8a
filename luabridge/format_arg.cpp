#include "luabridge/format_arg.h"

#include <cmath>
#include <cstdint>

#include "luabridge/stack.h"

namespace lua {

engine::FormatArg FormatArgAt(lua_State* L, int index) {
  switch (lua_type(L, index)) {
    case LUA_TNUMBER: {
      const double d = lua_tonumber(L, index);
      // The range test comes first: converting a double outside int64 (or NaN) is undefined.
      if (d >= -9.2e18 && d <= 9.2e18 && d == std::trunc(d)) return engine::FormatArg(static_cast<std::int64_t>(d));
      return engine::FormatArg(d);
    }
    case LUA_TBOOLEAN: return engine::FormatArg(lua_toboolean(L, index) != 0);
    case LUA_TSTRING: return engine::FormatArg(CheckString(L, index));
    case LUA_TNIL: return engine::FormatArg();
    default: return engine::FormatArg(TypeNameAt(L, index));
  }
}

}  // namespace lua
