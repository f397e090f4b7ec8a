/*
 * Keeps Lua values for the host as shared registry references and runs the protected calls made
 * through them. FromStack stores a value in the registry and Push brings it back; field reads,
 * writes and function calls push their operands and go through ProtectedCall. When a call raises,
 * AddTraceback runs while the raising frames are still on the stack and leaves the place in the
 * state's token, from which LogLuaError takes it for the report. Handles keep the token alive
 * after the state closes, and its null L then marks them dead.
 */
#include "luabridge/value.h"

#include <utility>

#include "engine/debug.h"
#include "engine/main_thread.h"
#include "luabridge/debug_hooks.h"
#include "luabridge/governor.h"
#include "luabridge/runtime.h"

namespace lua {
namespace {

// Before the handler's Lua calls, which may raise: no C++ object outlives this function.
void NotePlace(lua_State* L) noexcept {
  // An exception must not pass through Lua's C frames, so a failure here costs only detail: a
  // place stored before FrameLocalsText throws stays, without its locals.
  try {
    if (auto token = TokenOf(L)) {
      token->errorPlace = PlaceOnStack(L, 0);
      token->errorPlace->locals = FrameLocalsText(L, 1);
    }
  } catch (...) {
  }
}

// An attached debugger stops here, where the raising frame is still on the stack.
void TellDebugger(lua_State* L) {
  // The raw pointer is copied out so that the token's shared_ptr is already released when
  // ErrorRaised runs.
  DebugAttachment* debugger = nullptr;
  if (auto token = TokenOf(L)) debugger = token->debugger;
  if (debugger) debugger->ErrorRaised(L, true);
}

}  // namespace

int AddTraceback(lua_State* L) {
  NotePlace(L);
  TellDebugger(L);
  if (!lua_isstring(L, 1)) {
    // A __tostring result that is not a string is ignored. Index 1 still holds the error object
    // then, so a plain table raised as an error reads "(error object is a table value)".
    if (luaL_callmeta(L, 1, "__tostring") && lua_isstring(L, -1)) {
      lua_replace(L, 1);
    } else {
      lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
      lua_replace(L, 1);
    }
  }
#ifdef LUAJIT_VERSION
  luaL_traceback(L, L, lua_tostring(L, 1), 1);
#else
  PushTracebackFunction(L);
  if (!lua_isfunction(L, -1)) {
    lua_pop(L, 1);
    lua_pushvalue(L, 1);
    return 1;
  }
  lua_pushvalue(L, 1);
  // Level 1 would be this handler, the caller of the traceback function; 2 starts the trace at the
  // code that raised.
  lua_pushinteger(L, 2);
  lua_call(L, 2, 1);
#endif
  return 1;
}

namespace {

int GetFieldProtected(lua_State* L) {
  lua_gettable(L, 1);
  return 1;
}

int SetFieldProtected(lua_State* L) {
  lua_settable(L, 1);
  return 0;
}

}  // namespace

Value::Handle::~Handle() {
  if (!token->L || ref == LUA_REFNIL || ref == LUA_NOREF) return;
  if (engine::MainThread::IsCurrent()) {
    luaL_unref(token->L, LUA_REGISTRYINDEX, ref);
    return;
  }
  // The Handle is gone when this runs, so the closure holds its own copies of token and ref; L is
  // tested again because the state may close in between.
  engine::MainThread::Post([token = token, ref = ref] {
    if (token->L) luaL_unref(token->L, LUA_REGISTRYINDEX, ref);
  });
}

void LogLuaError(lua_State* L, std::string_view what) { LogLuaError(L, what, 0, nullptr); }

void LogLuaError(lua_State* L, std::string_view what, int status, Governor* governor) {
  size_t len = 0;
  const char* msg = lua_tolstring(L, -1, &len);
  const std::string message = msg ? std::string(msg, len) : std::string("(no message)");
  const std::string cause = governor ? governor->Cause(status) : std::string();
  // The handler's note belongs to this error only when it ran for it (not for a memory error).
  std::optional<ErrorPlace> place;
  // Taking the note also empties it, so a later error cannot inherit this place.
  if (auto token = TokenOf(L)) place = std::exchange(token->errorPlace, std::nullopt);
  if (status == LUA_ERRMEM) place.reset();
  std::string text = ReportLuaError(what, message, place ? &*place : nullptr, cause);
  if (!cause.empty()) governor->Note(text);
}

bool ProtectedCall(lua_State* L, int nargs, int nresults, std::string_view what) {
  // With a top of 5 and nargs 2 the function is at 3: the handler goes in there and moves it to 4.
  // On success, removing slot 3 shifts the results down; on failure only the handler and the
  // message remain, hence the pop of 2.
  int base = lua_gettop(L) - nargs;
  lua_pushcfunction(L, AddTraceback);
  lua_insert(L, base);
  Governor* governor = GovernorOf(L);
  // Open until the return, so LogLuaError asks the governor for the cause before this scope ends.
  CallScope scope(governor, what);
  int rc = lua_pcall(L, nargs, nresults, base);
  if (rc == 0) {
    lua_remove(L, base);
    return true;
  }
  LogLuaError(L, what, rc, governor);
  lua_pop(L, 2);
  return false;
}

Value Value::FromStack(lua_State* L, int index) {
  Value v;
  auto token = TokenOf(L);
  if (!token) return v;
  // luaL_ref pops what it stores, so a copy is pushed and the caller's stack keeps its height.
  lua_pushvalue(L, index);
  v.handle_ = std::make_shared<Handle>(std::move(token), luaL_ref(L, LUA_REGISTRYINDEX));
  return v;
}

lua_State* Value::state() const { return handle_ ? handle_->token->L : nullptr; }

void Value::Push(lua_State* L) const {
  if (!handle_ || !handle_->token->L) lua_pushnil(L);
  else lua_rawgeti(L, LUA_REGISTRYINDEX, handle_->ref);
}

Type Value::type() const {
  lua_State* L = state();
  if (!L) return Type::Nil;
  Push(L);
  int t = lua_type(L, -1);
  lua_pop(L, 1);
  switch (t) {
    case LUA_TNIL: return Type::Nil;
    case LUA_TBOOLEAN: return Type::Boolean;
    case LUA_TNUMBER: return Type::Number;
    case LUA_TSTRING: return Type::String;
    case LUA_TTABLE: return Type::Table;
    case LUA_TFUNCTION: return Type::Function;
    case LUA_TUSERDATA: return Type::Userdata;
    default: return Type::Other;
  }
}

Value Value::Get(std::string_view key) const {
  lua_State* L = state();
  if (!L || !IsTable()) return {};
  CheckMainThread("lua::Value::Get");
  StackCheck check(L, 0, "Value::Get");
  lua_pushcfunction(L, GetFieldProtected);
  Push(L);
  lua_pushlstring(L, key.data(), key.size());
  if (!ProtectedCall(L, 2, 1, "Lua error reading the field '" + std::string(key) + "'")) return {};
  Value v = FromStack(L, -1);
  lua_pop(L, 1);
  return v;
}

Value Value::Get(const Value& key) const {
  lua_State* L = state();
  if (!L || !IsTable()) return {};
  StackCheck check(L, 0, "Value::Get");
  lua_pushcfunction(L, GetFieldProtected);
  Push(L);
  key.Push(L);
  if (!ProtectedCall(L, 2, 1, "Lua error reading a table field")) return {};
  Value v = FromStack(L, -1);
  lua_pop(L, 1);
  return v;
}

void Value::SetPushed(lua_State* L, std::string_view key) const {
  // the new value is on top
  if (!IsTable()) {
    lua_pop(L, 1);
    return;
  }
  lua_pushcfunction(L, SetFieldProtected);
  Push(L);
  lua_pushlstring(L, key.data(), key.size());
  // Above the new value now lie the function (-3), the table (-2) and the key (-1), so it is at
  // -4. The call consumes the copy; the original is popped afterwards, whether the write succeeded
  // or not.
  lua_pushvalue(L, -4);
  ProtectedCall(L, 3, 0, "Lua error writing the field '" + std::string(key) + "'");
  lua_pop(L, 1);
}

void Value::Set(const Value& key, const Value& value) const {
  lua_State* L = state();
  if (!L || !IsTable()) return;
  CheckMainThread("lua::Value::Set");
  StackCheck check(L, 0, "Value::Set");
  lua_pushcfunction(L, SetFieldProtected);
  Push(L);
  key.Push(L);
  value.Push(L);
  ProtectedCall(L, 3, 0, "Lua error writing a table field");
}

void Value::ForEach(const std::function<void(const Value& key, const Value& value)>& visit) const {
  lua_State* L = state();
  if (!L || !IsTable()) return;
  CheckMainThread("lua::Value::ForEach");
  int base = lua_gettop(L);
  Push(L);
  lua_pushnil(L);
  try {
    while (lua_next(L, base + 1)) {
      Value k = FromStack(L, -2);
      Value v = FromStack(L, -1);
      // Only the value goes: lua_next needs the key on top for its next step, so visit must leave
      // the stack as it found it.
      lua_pop(L, 1);
      visit(k, v);
    }
  } catch (...) {
    lua_settop(L, base);
    throw;
  }
  lua_settop(L, base);
}

std::optional<Value> Value::CallPushed(lua_State* L, int nargs, std::string_view what) const {
  StackCheck check(L, -(nargs + 1), "Value::Call");
  if (lua_type(L, -(nargs + 1)) != LUA_TFUNCTION) {
    lua_pop(L, nargs + 1);
    return std::nullopt;
  }
  // One result is asked for, so a function that returns nothing yields a Value holding nil;
  // nullopt is left for a non-function or a failed call.
  if (!ProtectedCall(L, nargs, 1, what)) return std::nullopt;
  Value v = FromStack(L, -1);
  lua_pop(L, 1);
  return v;
}

}  // namespace lua
