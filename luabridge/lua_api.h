// The Lua C API as the bridge sees it (LuaJIT by default, PUC Lua 5.1 with ORB_PUC_LUA), and
// StackCheck, the debug-build guard that a scope leaves the Lua stack as it found it (plus the
// results it promises). Main thread only, like every use of a lua_State.
#pragma once

#include <exception>

#include <lua.hpp>

namespace lua {

#ifdef LUAJIT_VERSION
inline constexpr bool kLuaJit = true;
#else
inline constexpr bool kLuaJit = false;
#endif

#ifndef NDEBUG
class StackCheck {
 public:
  explicit StackCheck(lua_State* L, int pushed = 0, const char* where = "") noexcept
      : L_(L), top_(lua_gettop(L) + pushed), where_(where), exceptions_(std::uncaught_exceptions()) {}
  // A scope left by an exception has restored the stack to where it started, not to its promise.
  ~StackCheck() noexcept {
    if (std::uncaught_exceptions() == exceptions_) Verify();
  }
  StackCheck(const StackCheck&) = delete;
  StackCheck& operator=(const StackCheck&) = delete;

 private:
  void Verify() const noexcept;
  lua_State* L_;
  int top_;
  const char* where_;
  int exceptions_;
};
#else
class StackCheck {
 public:
  explicit StackCheck(lua_State*, int = 0, const char* = "") noexcept {}
};
#endif

// Aborts (debug builds) with the calling function's name when the Lua state is entered from a
// thread other than the main thread.
#ifndef NDEBUG
void CheckMainThread(const char* function);
#else
inline void CheckMainThread(const char*) {}
#endif

}  // namespace lua
