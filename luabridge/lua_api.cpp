/*
 * Holds the failing side of the two debug-build guards: each prints what went wrong to stderr and
 * aborts, and with NDEBUG neither body is compiled.
 */
#include "luabridge/lua_api.h"

#include <cstdio>
#include <cstdlib>

#include "engine/main_thread.h"

namespace lua {

#ifndef NDEBUG
void StackCheck::Verify() const noexcept {
  int top = lua_gettop(L_);
  if (top == top_) return;
  std::fprintf(stderr, "Lua stack unbalanced in %s: expected top %d, found %d\n", where_, top_, top);
  std::abort();
}

void CheckMainThread(const char* function) {
  if (engine::MainThread::IsCurrent()) return;
  std::fprintf(stderr, "%s entered the Lua state off the main thread\n", function);
  std::abort();
}
#endif

}  // namespace lua
