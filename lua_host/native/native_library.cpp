/*
 * Finds exported C functions by name in a fixed table and calls them through a pointer that the
 * caller keeps between calls.
 */
#include "lua_host/native/native_library.h"

#include "lua_host/native/native_support.h"

namespace native {

lua_CFunction FindFunction(std::string_view name) {
  struct Export {
    std::string_view name;
    lua_CFunction fn;
  };
  // An opener absent from this table makes CallExported raise a Lua error.
  static constexpr Export kExports[] = {
      {"luaopen_libluabpack", &luaopen_libluabpack},
      {"luaopen_libluabitwise", &luaopen_libluabitwise},
      {"luaopen_liblualongnumber", &luaopen_liblualongnumber},
  };
  for (const auto& e : kExports)
    if (e.name == name) return e.fn;
  return nullptr;
}

int CallExported(lua_State* L, const char* name, lua_CFunction* cache) {
  // A failed search leaves the pointer null, so the next call searches again.
  if (!*cache) *cache = FindFunction(name);
  if (!*cache) return Raise(L, "the native library '%s' has no function '%s'", kLibraryName, name);
  return (*cache)(L);
}

}  // namespace native
