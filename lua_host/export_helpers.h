// Small helpers for the export files: members written as free functions taking the object
// first (`int F(Self& self, args...)`), reached with ':' from Lua like declared methods, and
// raw Lua functions for members with several results. Main thread only (state set-up).
#pragma once

#include "luabridge/exports.h"

namespace luahost {

// obj:name(args...) calls F(obj, args...).
template <typename T, auto F>
void AddMethod(const char* name) {
  lua::InfoOf<T>().methods.push_back({name, &lua::detail::FreeThunk<F, 1>});
}

// A raw lua_CFunction as a static member (it must raise Lua errors only with no C++ objects
// left in its frame).
template <typename T>
void AddRawStatic(const char* name, lua_CFunction fn) {
  lua::InfoOf<T>().statics.push_back({name, fn});
}

}  // namespace luahost
