/*
 * Runs an embedded Lua chunk to obtain four metatables, files them in the registry, and then moves
 * values between arrays of doubles and Lua tables that carry those metatables. MathType's numeric
 * order ties it together: it indexes the key addresses, the field lists and the chunk's results,
 * so these must change together.
 */
#include "luabridge/math_types.h"

namespace lua {
namespace {

const char kMathSource[] =
#include "luabridge/math_types.lua.inc"
    ;

const char kMetatables[4] = {};  // registry keys, one per MathType

const char* const kFields[4][4] = {
    {"x", "y", nullptr, nullptr},
    {"x", "y", "z", nullptr},
    {"r", "g", "b", "a"},
    {"x", "y", "z", "w"},
};

void* Key(MathType type) { return const_cast<char*>(&kMetatables[static_cast<int>(type)]); }

}  // namespace

const char* MathTypeName(MathType type) {
  switch (type) {
    case MathType::Vector2: return "Vector2";
    case MathType::Vector3: return "Vector3";
    case MathType::Color: return "Color";
    case MathType::Quaternion: return "Quaternion";
  }
  return "?";
}

void OpenMathTypes(lua_State* L) {
  StackCheck check(L, 0, "OpenMathTypes");
  if (luaL_loadbuffer(L, kMathSource, sizeof kMathSource - 1, "=luabridge.math") != 0 || lua_pcall(L, 0, 4, 0) != 0)
    throw engine::HostError(std::string("the bridge's value types failed to load: ") + lua_tostring(L, -1));
  // The chunk's results lie on the stack in MathType order with Quaternion (3) on top, hence the
  // countdown; lua_insert moves the key below its metatable, as lua_rawset needs.
  for (int i = 3; i >= 0; --i) {
    lua_pushlightuserdata(L, Key(static_cast<MathType>(i)));
    lua_insert(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
  }
}

void PushMath(lua_State* L, MathType type, const double* c) {
  const auto& fields = kFields[static_cast<int>(type)];
  lua_createtable(L, 0, 4);
  for (int i = 0; i < 4 && fields[i]; ++i) {
    lua_pushnumber(L, c[i]);
    lua_setfield(L, -2, fields[i]);
  }
  lua_pushlightuserdata(L, Key(type));
  lua_rawget(L, LUA_REGISTRYINDEX);
  lua_setmetatable(L, -2);
}

bool ReadMath(lua_State* L, int index, MathType type, double* c) {
  if (!lua_istable(L, index)) return false;
  index = AbsIndex(L, index);
  const auto& fields = kFields[static_cast<int>(type)];
  for (int i = 0; i < 4 && fields[i]; ++i) {
    lua_pushstring(L, fields[i]);
    lua_rawget(L, index);
    // Tests the type itself, so a numeric string such as "1" is refused; on false, earlier
    // components may already be written to c.
    bool ok = lua_type(L, -1) == LUA_TNUMBER;
    c[i] = ok ? lua_tonumber(L, -1) : 0.0;
    lua_pop(L, 1);
    if (!ok) return false;
  }
  return true;
}

}  // namespace lua
