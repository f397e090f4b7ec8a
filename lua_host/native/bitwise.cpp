// "libluabitwise": 32-bit bitwise operations with signed (band...) and unsigned (buand...)
// results; shift counts modulo 32.
#include "lua_host/native/native_support.h"

namespace {

using std::int32_t;
using std::uint32_t;

// The cast keeps the low 32 bits, so -1 becomes 0xffffffff. Working on unsigned values keeps the
// left shifts below free of signed overflow.
uint32_t Arg(lua_State* L, int n) { return static_cast<uint32_t>(native::CheckInteger(L, n)); }

// Reads the bits as two's complement before the push: 0xffffffff reaches Lua as -1, where Unsigned
// gives 4294967295.
int Signed(lua_State* L, uint32_t v) {
  lua_pushnumber(L, static_cast<int32_t>(v));
  return 1;
}
int Unsigned(lua_State* L, uint32_t v) {
  lua_pushnumber(L, v);
  return 1;
}

int Band(lua_State* L) { return Signed(L, Arg(L, 1) & Arg(L, 2)); }
int Bor(lua_State* L) { return Signed(L, Arg(L, 1) | Arg(L, 2)); }
int Bxor(lua_State* L) { return Signed(L, Arg(L, 1) ^ Arg(L, 2)); }
int Bnot(lua_State* L) { return Signed(L, ~Arg(L, 1)); }
int Buand(lua_State* L) { return Unsigned(L, Arg(L, 1) & Arg(L, 2)); }
int Buor(lua_State* L) { return Unsigned(L, Arg(L, 1) | Arg(L, 2)); }
int Buxor(lua_State* L) { return Unsigned(L, Arg(L, 1) ^ Arg(L, 2)); }
int Bunot(lua_State* L) { return Unsigned(L, ~Arg(L, 1)); }
// C++ leaves a shift by 32 or more undefined, hence the mask: a count of 33 shifts by 1, and 32
// leaves the value unchanged. shiftl(1, 31) gives -2147483648.
int Shiftl(lua_State* L) { return Signed(L, Arg(L, 1) << (Arg(L, 2) & 31)); }
// Shifts a signed value, so copies of the sign bit come in from the left: shiftr(-8, 1) gives -4,
// while ushiftr(-8, 1) gives 2147483644.
int Shiftr(lua_State* L) {
  lua_pushnumber(L, static_cast<int32_t>(Arg(L, 1)) >> (Arg(L, 2) & 31));
  return 1;
}
int Ushiftl(lua_State* L) { return Unsigned(L, Arg(L, 1) << (Arg(L, 2) & 31)); }
int Ushiftr(lua_State* L) { return Unsigned(L, Arg(L, 1) >> (Arg(L, 2) & 31)); }

const luaL_Reg kFunctions[] = {
    {"band", Band},     {"bor", Bor},       {"bxor", Bxor},       {"bnot", Bnot},       {"buand", Buand},
    {"buor", Buor},     {"buxor", Buxor},   {"bunot", Bunot},     {"shiftl", Shiftl},   {"shiftr", Shiftr},
    {"ushiftl", Ushiftl}, {"ushiftr", Ushiftr}, {nullptr, nullptr},
};

}  // namespace

extern "C" int luaopen_libluabitwise(lua_State* L) {
  native::OpenModule(L, "libluabitwise", kFunctions);
  return 1;
}
