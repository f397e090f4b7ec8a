// Boxes, casts and the error texts of bound calls.
#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <typeindex>

#include "luabridge/exports.h"

namespace lua {
namespace {

// The text of the Lua error a failed call raises; outlives the C++ frame that failed.
thread_local std::string pendingError;

// Keyed by exact C++ type and shared by all states in the process. Exports::Class adds polymorphic
// classes only, and registering a type again replaces its entry.
std::unordered_map<std::type_index, ClassInfo*>& TypeTable() {
  static std::unordered_map<std::type_index, ClassInfo*> table;
  return table;
}

// Only the addresses of these two constants matter: as light userdata they cannot collide with
// string keys or luaL_ref integers in the registry.
const char kBoxCache = 0;  // registry key: weak table, object pointer -> its userdata
const char kNames = 0;     // registry key: bound function -> its qualified name

std::string UpvalueString(lua_State* L, int n) {
  size_t len = 0;
  const char* s = lua_tolstring(L, lua_upvalueindex(n), &len);
  return s ? std::string(s, len) : std::string("?");
}

std::string MemberName(lua_State* L, detail::Site site) {
  // Bound functions carry no upvalues (calls stay cheap); their names are looked up on failure.
  // Accessors called straight from a C dispatcher run as the dispatcher, which holds the path.
  std::string name;
  lua_Debug ar;
  // Level 0 is the C function now running. The names table is keyed by that function value.
  if (lua_getstack(L, 0, &ar) && lua_getinfo(L, "f", &ar)) {
    lua_pushlightuserdata(L, const_cast<char*>(&kNames));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) {
      lua_pushvalue(L, -2);
      lua_rawget(L, -2);
      if (const char* s = lua_tostring(L, -1)) name = s;
      lua_pop(L, 1);
    }
    lua_pop(L, 2);
  }
  // A C dispatcher has no entry in the names table, so the name is put together from its upvalue 3
  // and the key at 2: path "A.B" and key "host" give "A.B.host".
  if (name.empty() && (site == detail::Site::Getter || site == detail::Site::Setter)) {
    std::string key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : "?";
    return UpvalueString(L, 3) + "." + key;
  }
  return name.empty() ? "?" : name;
}

// A destroyed object is reported first, whatever its index. Index 0 means that no single argument
// is to blame, as when no overload fits.
std::string FormatArgError(lua_State* L, detail::Site site, const ArgError& e, const std::string& name) {
  using detail::Site;
  if (e.destroyed) return "attempt to use a destroyed " + e.expected + " in '" + name + "'";
  if (e.index == 0) return "bad arguments to '" + name + "' (" + e.expected + ")";
  std::string got = TypeNameAt(L, e.index);
  std::string what = "(" + e.expected + " expected, got " + got + ")";
  bool hasSelf = site == Site::Method || site == Site::Getter || site == Site::Setter;
  if (hasSelf && e.index == 1) return "bad self to '" + name + "' " + what + "; call it with ':'";
  if (site == Site::Setter && e.index == 3) return "bad value for '" + name + "' " + what;
  // Self or the class table takes stack slot 1, so for obj:send("x", {}) a bad table at index 3 is
  // shown as argument #2. Statics count from 1 and need no shift.
  int shown = (site == Site::Method || site == Site::Constructor) ? e.index - 1 : e.index;
  return "bad argument #" + std::to_string(shown) + " to '" + name + "' " + what;
}

}  // namespace

// Null when the exact type was never registered; bases are not tried.
const ClassInfo* FindByType(const std::type_info& type) {
  auto& table = TypeTable();
  auto it = table.find(type);
  return it == table.end() ? nullptr : it->second;
}

void RegisterType(const std::type_info& type, ClassInfo* info) { TypeTable()[type] = info; }

std::string DescribeClass(const ClassInfo* info) {
  if (!info->path.empty()) return info->path;
  if (!info->type) return "(unknown class)";
  int status = 0;
  // The demangled name is a malloc buffer owned by this function, so it is copied into the result
  // before being freed. On failure the raw type name is used.
  char* name = abi::__cxa_demangle(info->type->name(), nullptr, nullptr, &status);
  std::string out = "the C++ class " + std::string(status == 0 && name ? name : info->type->name());
  std::free(name);
  return out;
}

// Depth-first walk up the declared bases. Each step adjusts the pointer through up, because a base
// subobject may sit at another offset. Null means that the classes are unrelated.
void* CastTo(const ClassInfo* from, void* ptr, const ClassInfo* to) {
  if (from == to) return ptr;
  for (const auto& base : from->bases) {
    if (void* p = CastTo(base.info, base.up(ptr), to)) return p;
  }
  return nullptr;
}

const char* TypeNameAt(lua_State* L, int index) {
  if (Box* box = ToBox(L, index)) return box->cls->path.c_str();
  return lua_typename(L, lua_type(L, index));
}

void* CheckObject(lua_State* L, int index, const ClassInfo* cls, Box** boxOut) {
  Box* box = ToBox(L, index);
  if (!box) throw ArgError{index, DescribeClass(cls)};
  // Tested before the cast, so the pointer of a destroyed object is never adjusted or returned.
  // The error names the box's own class, not the one asked for.
  if (!box->alive()) throw ArgError{index, box->cls->path, true};
  void* p = CastTo(box->cls, box->ptr, cls);
  if (!p) throw ArgError{index, DescribeClass(cls)};
  if (boxOut) *boxOut = box;
  return p;
}

void PushBox(lua_State* L, const ClassInfo* cls, void* ptr, std::shared_ptr<engine::Liveness> live,
             std::shared_ptr<void> owner) {
  StackCheck check(L, 1, "PushBox");
  // The same live object of the same class comes back as the same userdata.
  lua_pushlightuserdata(L, const_cast<char*>(&kBoxCache));
  lua_rawget(L, LUA_REGISTRYINDEX);
  lua_pushlightuserdata(L, ptr);
  lua_rawget(L, -2);
  // An address alone does not identify an object: it may be reused after destruction, or shared by
  // an object and its first base or member. Hence the class and liveness checks too.
  if (Box* cached = ToBox(L, -1); cached && cached->cls == cls && cached->alive() && cached->live == live) {
    lua_remove(L, -2);
    return;
  }
  lua_pop(L, 1);
  lua_pushlightuserdata(L, const_cast<ClassInfo*>(cls));
  // The metatable sits under the ClassInfo address, where Binder::Bind puts it; a class that was
  // not bound has none.
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (!lua_istable(L, -1)) {
    lua_pop(L, 2);
    throw engine::HostError(DescribeClass(cls) + " is not exported to Lua (declare it in a lua_exports.cpp)");
  }
  void* mem = lua_newuserdata(L, sizeof(Box));
  // The Box is constructed before the metatable is attached, so __gc cannot run on raw memory.
  new (mem) Box{kBoxMagic, cls, ptr, std::move(live), std::move(owner)};
  lua_insert(L, -2);
  lua_setmetatable(L, -2);
  lua_pushlightuserdata(L, ptr);
  lua_pushvalue(L, -2);
  // The stack is cache, userdata, ptr, userdata, so -4 is the cache. This overwrites a stale entry
  // for the same address.
  lua_rawset(L, -4);
  lua_remove(L, -2);
}

void PushNamedFunction(lua_State* L, lua_CFunction fn, const std::string& name) {
  // Each push makes a distinct function value, so one C function bound under two names keeps a
  // separate name for each.
  lua_pushcfunction(L, fn);
  lua_pushlightuserdata(L, const_cast<char*>(&kNames));
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushlightuserdata(L, const_cast<char*>(&kNames));
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
  }
  lua_pushvalue(L, -2);
  lua_pushlstring(L, name.data(), name.size());
  lua_rawset(L, -3);
  lua_pop(L, 1);
}

namespace {

const char kHostFunctionMeta = 0;  // registry key: the metatable of host function holders

struct HostFunctionHolder {
  void* fn;  // null once released
  void (*release)(void*);
};

// Idempotent, like the boxes' collector: a script may reach it by hand.
int GcHostFunction(lua_State* L) {
  auto* holder = static_cast<HostFunctionHolder*>(lua_touserdata(L, 1));
  // Userdata of another size is ignored. The pointer is cleared before the release call, so a
  // repeated or nested call finds null.
  if (holder && lua_objlen(L, 1) == sizeof(HostFunctionHolder) && holder->fn) {
    void* fn = holder->fn;
    holder->fn = nullptr;
    holder->release(fn);
  }
  return 0;
}

}  // namespace

// The holder takes ownership of fn and calls release on it when collected. It becomes upvalue 1 of
// call, which is where CurrentHostFunction looks for it.
void PushHostFunction(lua_State* L, void* fn, void (*release)(void*), lua_CFunction call) {
  StackCheck check(L, 1, "PushHostFunction");
  auto* holder = static_cast<HostFunctionHolder*>(lua_newuserdata(L, sizeof(HostFunctionHolder)));
  *holder = {fn, release};
  lua_pushlightuserdata(L, const_cast<char*>(&kHostFunctionMeta));
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    lua_createtable(L, 0, 2);
    lua_pushcfunction(L, GcHostFunction);
    lua_setfield(L, -2, "__gc");
    lua_pushliteral(L, "host function");
    lua_setfield(L, -2, "__metatable");
    lua_pushlightuserdata(L, const_cast<char*>(&kHostFunctionMeta));
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
  }
  lua_setmetatable(L, -2);
  lua_pushcclosure(L, call, 1);
}

void* CurrentHostFunction(lua_State* L) {
  auto* holder = static_cast<HostFunctionHolder*>(lua_touserdata(L, lua_upvalueindex(1)));
  // This is a C++ exception, so the caller must catch it before control returns to Lua.
  if (!holder || !holder->fn) throw engine::HostError("this host function was released and cannot be called");
  return holder->fn;
}

// Must run before the first PushBox, which indexes the cache without checking that it exists. Weak
// values let userdata be collected although they are cached.
void CreateBoxCache(lua_State* L) {
  StackCheck check(L, 0, "CreateBoxCache");
  lua_pushlightuserdata(L, const_cast<char*>(&kBoxCache));
  lua_newtable(L);
  lua_newtable(L);
  lua_pushliteral(L, "v");
  lua_setfield(L, -2, "__mode");
  lua_setmetatable(L, -2);
  lua_rawset(L, LUA_REGISTRYINDEX);
}

namespace detail {

// Call only from inside a catch block: the bare throw below rethrows the current exception to sort
// it by type. The result -1 cannot be mistaken for a result count, and tells the thunk to call
// RaiseStored.
int StoreError(lua_State* L, Site site) noexcept {
  try {
    std::string name = MemberName(L, site);
    try {
      throw;
    } catch (const ArgError& e) {
      pendingError = FormatArgError(L, site, e, name);
    } catch (const engine::HostError& e) {
      pendingError = e.what();
    } catch (const std::exception& e) {
      pendingError = engine::DescribeException(e) + " (in '" + name + "')";
    } catch (...) {
      pendingError = "unknown C++ exception in '" + name + "'";
    }
  } catch (...) {
    pendingError = "out of memory while reporting a host error";
  }
  return -1;
}

// Runs after the body has returned and its C++ objects are gone, since lua_error may jump out
// without running destructors. Lua copies the text before the jump.
int RaiseStored(lua_State* L) {
  lua_pushlstring(L, pendingError.data(), pendingError.size());
  return lua_error(L);
}

}  // namespace detail
}  // namespace lua
