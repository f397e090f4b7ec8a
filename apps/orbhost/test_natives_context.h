// Inside the test natives (test_natives.h): what each native function reaches, as the upvalue
// every one of them carries, and how they add themselves to the table.
#pragma once

#include <exception>
#include <string>
#include <utility>

#include "apps/orbhost/test_natives.h"

namespace orbhost::natives {

struct Context {
  LogLines* log = nullptr;
  devserver::DevServers* servers = nullptr;
  const TestNativesOptions* options = nullptr;
};

// The context of the running native; a Lua error once the tests are over.
Context& Of(lua_State* L);

// Runs `body`, turning a host error into a Lua error with its message (raised after the C++
// frames are gone, so nothing is skipped by the long jump).
template <typename F>
int Guarded(lua_State* L, F body) {
  std::string failure;
  try {
    return body();
  } catch (const std::exception& e) {
    failure = e.what();
  }
  lua_pushlstring(L, failure.data(), failure.size());
  return lua_error(L);
}

// Sets each function into the table at the top of the stack, with the context userdata at
// `context` (an absolute index) as its upvalue.
void SetFunctions(lua_State* L, int context, const std::pair<const char*, lua_CFunction>* functions, std::size_t count);

// Adds the scene's functions (queries, actions, pictures, the tree) to the table at the top.
void AddSceneFunctions(lua_State* L, int context);

}  // namespace orbhost::natives
