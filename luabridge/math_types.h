// The Lua-side value types of the bridge: Vector2, Vector3, Color and Quaternion are Lua tables
// (fields x, y[, z][, w] or r, g, b, a) with arithmetic metamethods, defined in Lua at set-up.
// A C++ struct with numeric members of those names travels as one of them by value once it opts
// in with MathTraits (the engine's Vector2, Vector3, Color and Quaternion do, below):
//   template <> struct lua::MathTraits<T> { static constexpr lua::MathType type = ...; };
// Main thread only.
#pragma once

#include "engine/quaternion.h"
#include "engine/vector.h"
#include "luabridge/stack.h"

namespace lua {

enum class MathType { Vector2, Vector3, Color, Quaternion };

template <typename T>
struct MathTraits;

// Defines the global tables and keeps their metatables for pushing (called by Runtime::Init).
void OpenMathTypes(lua_State* L);
// Pushes a new value of the kind with `n` components (metatable set).
void PushMath(lua_State* L, MathType type, const double* components);
// Reads the components of the kind at `index`; false when it is not such a table.
bool ReadMath(lua_State* L, int index, MathType type, double* components);
const char* MathTypeName(MathType type);

template <typename T>
  requires requires { MathTraits<T>::type; }
struct Stack<T> {
  static constexpr MathType kType = MathTraits<T>::type;
  static constexpr const char* kLuaType = kType == MathType::Vector2   ? "Vector2"
                                          : kType == MathType::Vector3 ? "Vector3"
                                          : kType == MathType::Color   ? "Color"
                                                                       : "Quaternion";
  static T Get(lua_State* L, int index) {
    double c[4] = {};
    if (!ReadMath(L, index, kType, c)) throw ArgError{index, MathTypeName(kType)};
    T v{};
    if constexpr (kType == MathType::Color) {
      v.r = static_cast<decltype(v.r)>(c[0]), v.g = static_cast<decltype(v.g)>(c[1]);
      v.b = static_cast<decltype(v.b)>(c[2]), v.a = static_cast<decltype(v.a)>(c[3]);
    } else {
      v.x = static_cast<decltype(v.x)>(c[0]), v.y = static_cast<decltype(v.y)>(c[1]);
      if constexpr (kType != MathType::Vector2) v.z = static_cast<decltype(v.z)>(c[2]);
      if constexpr (kType == MathType::Quaternion) v.w = static_cast<decltype(v.w)>(c[3]);
    }
    return v;
  }
  static void Push(lua_State* L, const T& v) {
    double c[4] = {};
    if constexpr (kType == MathType::Color) {
      c[0] = v.r, c[1] = v.g, c[2] = v.b, c[3] = v.a;
    } else {
      c[0] = v.x, c[1] = v.y;
      if constexpr (kType != MathType::Vector2) c[2] = v.z;
      if constexpr (kType == MathType::Quaternion) c[3] = v.w;
    }
    PushMath(L, kType, c);
  }
};

template <>
struct MathTraits<engine::Vector2> {
  static constexpr MathType type = MathType::Vector2;
};
template <>
struct MathTraits<engine::Vector3> {
  static constexpr MathType type = MathType::Vector3;
};
template <>
struct MathTraits<engine::Color> {
  static constexpr MathType type = MathType::Color;
};
template <>
struct MathTraits<engine::Quaternion> {
  static constexpr MathType type = MathType::Quaternion;
};

}  // namespace lua
