/*
 * Keeps 64-bit integers in Lua userdata and gives them arithmetic, comparison and text form. A
 * metamethod reads its operands through CheckLong, which also takes numbers and strings, and hands
 * an arithmetic result to PushLong as a new userdata. One metatable per Lua state marks the
 * longnumbers. Bad operands leave through Raise, which does not return.
 */
#include "lua_host/native/native_support.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>

namespace native {
namespace {

int Add(lua_State* L);
int Sub(lua_State* L);
int Mul(lua_State* L);
int Div(lua_State* L);
int Mod(lua_State* L);
int Pow(lua_State* L);
int Unm(lua_State* L);
int Eq(lua_State* L);
int Lt(lua_State* L);
int Le(lua_State* L);
int ToString(lua_State* L);

constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Add, Sub, Mul and Unm go through unsigned, where overflow wraps modulo 2^64 instead of being
// undefined: INT64_MAX + 1 gives INT64_MIN.
std::uint64_t U(std::int64_t v) { return static_cast<std::uint64_t>(v); }
std::int64_t S(std::uint64_t v) { return static_cast<std::int64_t>(v); }

int Add(lua_State* L) {
  PushLong(L, S(U(CheckLong(L, 1, "__add")) + U(CheckLong(L, 2, "__add"))));
  return 1;
}
int Sub(lua_State* L) {
  PushLong(L, S(U(CheckLong(L, 1, "__sub")) - U(CheckLong(L, 2, "__sub"))));
  return 1;
}
int Mul(lua_State* L) {
  PushLong(L, S(U(CheckLong(L, 1, "__mul")) * U(CheckLong(L, 2, "__mul"))));
  return 1;
}
int Div(lua_State* L) {
  std::int64_t a = CheckLong(L, 1, "__div"), b = CheckLong(L, 2, "__div");
  if (b == 0) return Raise(L, "longnumber: attempt to divide by zero");
  // INT64_MIN / -1 would be 2^63, which does not fit, so it wraps to kMin rather than being
  // undefined.
  PushLong(L, (a == kMin && b == -1) ? kMin : a / b);
  return 1;
}
int Mod(lua_State* L) {
  std::int64_t a = CheckLong(L, 1, "__mod"), b = CheckLong(L, 2, "__mod");
  if (b == 0) return Raise(L, "longnumber: attempt to take a remainder by zero");
  // kMin % -1 is undefined, so -1 is answered without dividing. The sign follows the dividend: -7
  // % 3 is -1, where Lua's own % gives 2.
  PushLong(L, b == -1 ? 0 : a % b);
  return 1;
}
int Pow(lua_State* L) {
  // Doubles round operands beyond 2^53. A fraction is cut off, so 2 ^ -1 gives 0; 2 ^ 63 is out of
  // range and gives INT64_MIN.
  double a = static_cast<double>(CheckLong(L, 1, "__pow")), b = static_cast<double>(CheckLong(L, 2, "__pow"));
  PushLong(L, IntegerRule(std::pow(a, b)));
  return 1;
}
int Unm(lua_State* L) {
  PushLong(L, S(0 - U(CheckLong(L, 1, "__unm"))));
  return 1;
}
int Eq(lua_State* L) {
  lua_pushboolean(L, CheckLong(L, 1, "__eq") == CheckLong(L, 2, "__eq"));
  return 1;
}
int Lt(lua_State* L) {
  lua_pushboolean(L, CheckLong(L, 1, "__lt") < CheckLong(L, 2, "__lt"));
  return 1;
}
int Le(lua_State* L) {
  lua_pushboolean(L, CheckLong(L, 1, "__le") <= CheckLong(L, 2, "__le"));
  return 1;
}
int ToString(lua_State* L) {
  char text[24];
  std::snprintf(text, sizeof text, "%lld", static_cast<long long>(CheckLong(L, 1, "__tostring")));
  lua_pushstring(L, text);
  return 1;
}

const luaL_Reg kMetamethods[] = {
    {"__add", Add}, {"__sub", Sub}, {"__mul", Mul}, {"__div", Div}, {"__mod", Mod},      {"__pow", Pow},
    {"__unm", Unm}, {"__eq", Eq},   {"__lt", Lt},   {"__le", Le},   {"__tostring", ToString}, {nullptr, nullptr},
};

}  // namespace

int Raise(lua_State* L, const char* format, ...) {
  va_list args;
  va_start(args, format);
  lua_pushvfstring(L, format, args);
  va_end(args);
  return lua_error(L);
}

std::int64_t IntegerRule(double d) {
  // 2^63 is exact as a double but one past INT64_MAX, hence the strict upper bound.
  if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return kMin;  // NaN fails too
  return static_cast<std::int64_t>(d);  // truncates toward zero
}

std::int64_t CheckInteger(lua_State* L, int arg) { return IntegerRule(luaL_checknumber(L, arg)); }

// Parsing stops at the first non-digit and never fails: "12abc" gives 12. The hex prefix counts
// just at the very start, so "-0x10" gives 0.
std::int64_t ParseLong(const char* s) {
  if (s[0] == '0' && s[1] == 'x') {
    std::uint64_t v = 0;
    bool saturated = false;
    for (const char* p = s + 2;; ++p) {
      int digit;
      if (*p >= '0' && *p <= '9') digit = *p - '0';
      else if (*p >= 'a' && *p <= 'f') digit = *p - 'a' + 10;
      else if (*p >= 'A' && *p <= 'F') digit = *p - 'A' + 10;
      else break;
      // A bit in the top four would be lost by the shift. Hex text that overflows becomes all
      // ones, which reads as -1.
      if (v > (std::numeric_limits<std::uint64_t>::max() >> 4)) saturated = true;
      v = (v << 4) | static_cast<std::uint64_t>(digit);
    }
    return S(saturated ? std::numeric_limits<std::uint64_t>::max() : v);
  }
  const char* p = s;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v') ++p;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  // Accumulate as a magnitude up to 2^63 (INT64_MIN's), saturating.
  const std::uint64_t limit = negative ? U(kMin) : U(std::numeric_limits<std::int64_t>::max());
  std::uint64_t v = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    std::uint64_t digit = static_cast<std::uint64_t>(*p - '0');
    // Tests v * 10 + digit against the limit without overflowing. After 922337203685477580 a final
    // 8 saturates a positive number but is exact for a negative one.
    if (v > (limit - digit) / 10) {
      v = limit;
      break;
    }
    v = v * 10 + digit;
  }
  return negative ? S(0 - v) : S(v);
}

std::int64_t CheckLong(lua_State* L, int arg, const char* fn) {
  switch (lua_type(L, arg)) {
    case LUA_TNUMBER: return IntegerRule(lua_tonumber(L, arg));
    case LUA_TSTRING: return ParseLong(lua_tostring(L, arg));
    case LUA_TUSERDATA:
      // lua_getmetatable pushes nothing when there is no metatable, so the pops belong inside.
      // Comparing by identity keeps other userdata from being read as an int64.
      if (lua_getmetatable(L, arg)) {
        luaL_getmetatable(L, kLongMetatable);
        bool same = lua_rawequal(L, -1, -2);
        lua_pop(L, 2);
        if (same) return *static_cast<std::int64_t*>(lua_touserdata(L, arg));
      }
      break;
    default: break;
  }
  return Raise(L, "bad argument #%d to '%s' (%s expected, got %s)", arg, fn, kLongMetatable, luaL_typename(L, arg));
}

void EnsureLongMetatable(lua_State* L) {
  // luaL_newmetatable pushes the table whether new or found, so one pop balances both cases.
  if (luaL_newmetatable(L, kLongMetatable)) luaL_register(L, nullptr, kMetamethods);
  lua_pop(L, 1);
}

void PushLong(lua_State* L, std::int64_t value) {
  auto* slot = static_cast<std::int64_t*>(lua_newuserdata(L, sizeof(std::int64_t)));
  *slot = value;
  EnsureLongMetatable(L);
  luaL_getmetatable(L, kLongMetatable);
  lua_setmetatable(L, -2);
}

void OpenModule(lua_State* L, const char* name, const luaL_Reg* fns) {
  EnsureLongMetatable(L);
  luaL_register(L, name, fns);  // the global and package.loaded[name]; the table stays on top
}

}  // namespace native
