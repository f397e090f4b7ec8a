#include "luabridge/bind.h"

#include <map>
#include <sstream>

namespace lua {
namespace {

// Frames below hold no C++ objects when they raise: plain Lua C API only. Errors carry no
// position (the same on LuaJIT and Lua 5.1); the logged traceback has it.
int Fail(lua_State* L, const char* format, const char* a, const char* b = "") {
  lua_pushfstring(L, format, a, b);
  return lua_error(L);
}

// Idempotent: a script can reach the collector through debug.getmetatable and call it by hand.
// The box then reads as destroyed, and the real collection later finds nothing left to release.
int GcBox(lua_State* L) {
  if (Box* box = ToBox(L, 1)) box->Release();
  return 0;
}

bool SameObject(const Box* a, const Box* b) {
  if (a->live || b->live) return a->live == b->live && a->live;
  return a->owner && !a->owner.owner_before(b->owner) && !b->owner.owner_before(a->owner);
}

int EqBox(lua_State* L) {
  Box* a = ToBox(L, 1);
  Box* b = ToBox(L, 2);
  lua_pushboolean(L, a && b && SameObject(a, b));
  return 1;
}

int ToStringBox(lua_State* L) {
  Box* box = ToBox(L, 1);
  if (!box) return 0;
  if (!box->alive()) {
    lua_pushfstring(L, "%s (destroyed)", box->cls->path.c_str());
  } else if (box->live) {
    lua_pushfstring(L, "%s '%s'", box->cls->path.c_str(), box->live->object->name().c_str());
  } else {
    lua_pushfstring(L, "%s: %p", box->cls->path.c_str(), box->ptr);
  }
  return 1;
}

// Reading a name that is neither a method nor a readable member (upvalues: _, getters, path).
int MissingRead(lua_State* L, bool isStatic) {
  const char* path = lua_tostring(L, lua_upvalueindex(3));
  const char* key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : luaL_typename(L, 2);
  lua_pushvalue(L, 2);
  lua_rawget(L, lua_upvalueindex(2));
  if (lua_toboolean(L, -1) == 0 && !lua_isnil(L, -1))
    return Fail(L, "'%s.%s' is write-only (assign a function to it)", path, key);
  return Fail(L, isStatic ? "%s has no static member '%s'" : "%s has no member '%s'", path, key);
}

// Calls the getter registered under the key at 2 in the getter table at upvalue 2, or reports
// the missing member.
int ReadThroughGetter(lua_State* L, bool classTable) {
  lua_pushvalue(L, 2);
  lua_rawget(L, lua_upvalueindex(2));
  if (lua_iscfunction(L, -1)) {
    lua_CFunction get = lua_tocfunction(L, -1);
    lua_pop(L, 1);
    return get(L);
  }
  lua_pop(L, 1);
  return MissingRead(L, classTable);
}

// __index of objects of a class with readable members. upvalues: methods, getters, path.
int IndexObject(lua_State* L) {
  lua_pushvalue(L, 2);
  lua_rawget(L, lua_upvalueindex(1));
  if (!lua_isnil(L, -1)) return 1;
  lua_pop(L, 1);
  return ReadThroughGetter(L, false);
}

// __index of a class table (static members). upvalues: nil, getters, path.
int IndexClass(lua_State* L) { return ReadThroughGetter(L, true); }

// __index of the methods table of a class without readable members: only misses come here.
// upvalues: nil, getters, path.
int IndexMissing(lua_State* L) { return MissingRead(L, false); }

// __newindex of objects and class tables. upvalues: methods (or nil), setters, path.
int NewIndex(lua_State* L) {
  lua_pushvalue(L, 2);
  lua_rawget(L, lua_upvalueindex(2));
  if (lua_iscfunction(L, -1)) {
    lua_CFunction set = lua_tocfunction(L, -1);
    lua_pop(L, 1);
    set(L);
    return 0;
  }
  const char* path = lua_tostring(L, lua_upvalueindex(3));
  const char* key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : luaL_typename(L, 2);
  if (lua_toboolean(L, -1) == 0 && !lua_isnil(L, -1)) return Fail(L, "'%s.%s' is read-only", path, key);
  if (lua_istable(L, lua_upvalueindex(1))) {
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(1));
    if (!lua_isnil(L, -1)) return Fail(L, "cannot assign to the method '%s.%s'", path, key);
  }
  return Fail(L, "%s has no field or property '%s'", path, key);
}

int NoConstructor(lua_State* L) {
  return Fail(L, "%s cannot be created from Lua (it has no public constructor)", lua_tostring(L, lua_upvalueindex(1)));
}

const char* const kIndexFront = R"(
  local slow, methods, getters = ...
  return function(o, k)
    local m = methods[k]
    if m ~= nil then return m end
    local g = getters[k]
    if g then return g(o, k) end
    return slow(o, k)
  end)";

const char* const kNewIndexFront = R"(
  local slow, methods, setters = ...
  return function(o, k, v)
    local s = setters[k]
    if s then return s(o, k, v) end
    return slow(o, k, v)
  end)";

struct Tables {
  int methods = LUA_NOREF;  // name -> closure
  int getters = LUA_NOREF;  // name -> getter | false (write-only)
  int setters = LUA_NOREF;  // name -> setter | false (read-only)
  bool hasGetters = false;
};

class Binder {
 public:
  explicit Binder(lua_State* L) : L_(L) {}
  ~Binder() {
    for (auto& [info, t] : built_) {
      luaL_unref(L_, LUA_REGISTRYINDEX, t.methods);
      luaL_unref(L_, LUA_REGISTRYINDEX, t.getters);
      luaL_unref(L_, LUA_REGISTRYINDEX, t.setters);
    }
  }

  void Bind(const std::vector<ClassInfo*>& classes) {
    lua_pushcfunction(L_, GcBox);
    gc_ = luaL_ref(L_, LUA_REGISTRYINDEX);
    lua_pushcfunction(L_, EqBox);
    eq_ = luaL_ref(L_, LUA_REGISTRYINDEX);
    lua_pushcfunction(L_, ToStringBox);
    tostring_ = luaL_ref(L_, LUA_REGISTRYINDEX);
    for (ClassInfo* info : classes) {
      lua_pushlightuserdata(L_, info);
      lua_newtable(L_);
      lua_rawset(L_, LUA_REGISTRYINDEX);
    }
    for (ClassInfo* info : classes) {
      Build(info);
      FillMetatable(info);
      FillClassTable(info);
    }
    luaL_unref(L_, LUA_REGISTRYINDEX, gc_);
    luaL_unref(L_, LUA_REGISTRYINDEX, eq_);
    luaL_unref(L_, LUA_REGISTRYINDEX, tostring_);
  }

 private:
  static void CopyInto(lua_State* L, int from, int to) {
    lua_pushnil(L);
    while (lua_next(L, from)) {
      lua_pushvalue(L, -2);
      lua_insert(L, -2);
      lua_rawset(L, to);
    }
  }

  void SetAccessor(int table, const ClassInfo* info, const std::string& name, lua_CFunction fn) {
    lua_pushlstring(L_, name.data(), name.size());
    if (fn) PushNamedFunction(L_, fn, info->path + "." + name);
    else lua_pushboolean(L_, 0);
    lua_rawset(L_, table);
  }

  // Methods and accessors of a class with those of its bases (own members win).
  const Tables& Build(ClassInfo* info) {
    if (auto it = built_.find(info); it != built_.end()) return it->second;
    Tables t;
    StackCheck check(L_, 0, "Binder::Build");
    lua_newtable(L_);
    lua_newtable(L_);
    lua_newtable(L_);
    int top = lua_gettop(L_);
    int methods = top - 2, getters = top - 1, setters = top;
    for (const auto& base : info->bases) {
      const Tables& b = Build(base.info);
      t.hasGetters |= b.hasGetters;
      int refs[3] = {b.methods, b.getters, b.setters};
      for (int i = 0; i < 3; ++i) {
        lua_rawgeti(L_, LUA_REGISTRYINDEX, refs[i]);
        CopyInto(L_, lua_gettop(L_), methods + i);
        lua_pop(L_, 1);
      }
    }
    for (const auto& m : info->methods) {
      lua_pushlstring(L_, m.name.data(), m.name.size());
      PushNamedFunction(L_, m.fn, info->path + "." + m.name);
      lua_rawset(L_, methods);
    }
    for (const auto& p : info->properties) {
      SetAccessor(getters, info, p.name, p.get);
      SetAccessor(setters, info, p.name, p.set);
      t.hasGetters = true;
    }
    t.setters = luaL_ref(L_, LUA_REGISTRYINDEX);
    t.getters = luaL_ref(L_, LUA_REGISTRYINDEX);
    t.methods = luaL_ref(L_, LUA_REGISTRYINDEX);
    return built_[info] = t;
  }

  // Replaces the C dispatcher on top with a Lua function doing its hits (JIT-compiled on
  // LuaJIT) and leaving the misses and errors to it.
  void WrapInLua(const char* source, int methodsRef, int accessorsRef) {
    if (luaL_loadstring(L_, source) != 0) throw engine::HostError(std::string("bridge dispatcher: ") + lua_tostring(L_, -1));
    lua_insert(L_, -2);
    lua_rawgeti(L_, LUA_REGISTRYINDEX, methodsRef);
    lua_rawgeti(L_, LUA_REGISTRYINDEX, accessorsRef);
    lua_call(L_, 3, 1);
  }

  void PushPath(const ClassInfo* info) { lua_pushlstring(L_, info->path.data(), info->path.size()); }

  // getmetatable gives the class path and setmetatable refuses: scripts cannot reach the
  // dispatchers or the collector, nor swap them.
  void Protect(int metatable, const ClassInfo* info) {
    PushPath(info);
    lua_setfield(L_, metatable, "__metatable");
  }

  void SetRef(int table, const char* field, int ref) {
    lua_rawgeti(L_, LUA_REGISTRYINDEX, ref);
    lua_setfield(L_, table, field);
  }

  void FillMetatable(ClassInfo* info) {
    StackCheck check(L_, 0, "Binder::FillMetatable");
    const Tables& t = built_[info];
    lua_pushlightuserdata(L_, info);
    lua_rawget(L_, LUA_REGISTRYINDEX);
    int mt = lua_gettop(L_);
    SetRef(mt, "__gc", gc_);
    SetRef(mt, "__eq", eq_);
    SetRef(mt, "__tostring", tostring_);
    Protect(mt, info);
    lua_rawgeti(L_, LUA_REGISTRYINDEX, t.methods);
    if (t.hasGetters) {
      lua_rawgeti(L_, LUA_REGISTRYINDEX, t.getters);
      PushPath(info);
      lua_pushcclosure(L_, IndexObject, 3);
      if (kLuaJit) WrapInLua(kIndexFront, t.methods, t.getters);  // compiled into traces
      lua_setfield(L_, mt, "__index");
    } else {
      // Plain table lookup for methods; only misses reach a function.
      lua_newtable(L_);
      lua_pushnil(L_);
      lua_rawgeti(L_, LUA_REGISTRYINDEX, t.getters);
      PushPath(info);
      lua_pushcclosure(L_, IndexMissing, 3);
      lua_setfield(L_, -2, "__index");
      Protect(lua_gettop(L_), info);
      lua_setmetatable(L_, -2);
      lua_setfield(L_, mt, "__index");
    }
    lua_rawgeti(L_, LUA_REGISTRYINDEX, t.methods);
    lua_rawgeti(L_, LUA_REGISTRYINDEX, t.setters);
    PushPath(info);
    lua_pushcclosure(L_, NewIndex, 3);
    if (kLuaJit) WrapInLua(kNewIndexFront, t.methods, t.setters);
    lua_setfield(L_, mt, "__newindex");
    PushPath(info);
    lua_setfield(L_, mt, "__name");
    lua_pop(L_, 1);
  }

  // Leaves the table at the class's path on the stack, creating namespace tables on the way.
  void PushClassTable(const ClassInfo* info) {
    lua_pushvalue(L_, LUA_GLOBALSINDEX);
    std::stringstream parts(info->path);
    std::string part;
    while (std::getline(parts, part, '.')) {
      lua_pushlstring(L_, part.data(), part.size());
      lua_rawget(L_, -2);
      if (lua_isnil(L_, -1)) {
        lua_pop(L_, 1);
        lua_newtable(L_);
        lua_pushlstring(L_, part.data(), part.size());
        lua_pushvalue(L_, -2);
        lua_rawset(L_, -4);
      } else if (!lua_istable(L_, -1)) {
        std::string type = luaL_typename(L_, -1);
        lua_pop(L_, 2);
        throw engine::HostError("cannot export " + info->path + ": '" + part + "' is already a " + type);
      }
      lua_remove(L_, -2);
    }
  }

  void FillClassTable(ClassInfo* info) {
    StackCheck check(L_, 0, "Binder::FillClassTable");
    PushClassTable(info);
    int cls = lua_gettop(L_);
    for (const auto& s : info->statics) {
      lua_pushlstring(L_, s.name.data(), s.name.size());
      PushNamedFunction(L_, s.fn, info->path + "." + s.name);
      lua_rawset(L_, cls);
    }
    lua_newtable(L_);  // the class table's metatable
    int mt = lua_gettop(L_);
    lua_newtable(L_);
    int getters = lua_gettop(L_);
    lua_newtable(L_);
    int setters = lua_gettop(L_);
    for (const auto& p : info->staticProperties) {
      SetAccessor(getters, info, p.name, p.get);
      SetAccessor(setters, info, p.name, p.set);
    }
    lua_pushnil(L_);
    lua_pushvalue(L_, getters);
    PushPath(info);
    lua_pushcclosure(L_, IndexClass, 3);
    lua_setfield(L_, mt, "__index");
    lua_pushnil(L_);
    lua_pushvalue(L_, setters);
    PushPath(info);
    lua_pushcclosure(L_, NewIndex, 3);
    lua_setfield(L_, mt, "__newindex");
    if (info->constructor) {
      PushNamedFunction(L_, info->constructor, info->path);
    } else {
      PushPath(info);
      lua_pushcclosure(L_, NoConstructor, 1);
    }
    lua_setfield(L_, mt, "__call");
    Protect(mt, info);
    lua_pop(L_, 2);
    lua_setmetatable(L_, cls);
    lua_pop(L_, 1);
  }

  lua_State* L_;
  int gc_ = LUA_NOREF, eq_ = LUA_NOREF, tostring_ = LUA_NOREF;
  std::map<ClassInfo*, Tables> built_;
};

}  // namespace

void BindClasses(lua_State* L, const Exports& exports) { Binder(L).Bind(exports.classes()); }

}  // namespace lua
