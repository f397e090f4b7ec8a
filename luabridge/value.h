// lua::Value: a host-side handle on any Lua value (a registry reference), shared by copies and
// released when the last copy goes. Tables are read, written and iterated through it, functions
// called through it with Lua errors reported (lua_error.h: logged with a traceback, observed by
// the host) instead of thrown, so the host goes on. Main thread only; a Value dropped on another thread releases its reference on the
// main thread later, and a Value outliving its state reads as nil.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "luabridge/lua_api.h"
#include "luabridge/lua_error.h"

namespace lua {

class Governor;

// Shared by a Runtime and everything holding references into its state; cleared on close.
struct StateToken {
  lua_State* L = nullptr;
  int handlerRef = LUA_NOREF;  // registry: the message handler that adds the traceback
  Governor* governor = nullptr;  // the state's limits (governor.h)
  // Where the error being handled was raised, as the message handler saw the stack; taken by
  // the report that follows the failed call.
  std::optional<ErrorPlace> errorPlace;
  // The chunks loaded through the bridge by chunk name (without '@' or '='), with their text
  // while it fits a bound (debug_hooks.h); and the attached debugger, if any.
  std::map<std::string, std::optional<std::string>, std::less<>> chunks;
  std::size_t chunkBytes = 0;
  class DebugAttachment* debugger = nullptr;
};

enum class Type { Nil, Boolean, Number, String, Table, Function, Userdata, Other };

class Value {
 public:
  Value() = default;  // nil
  // References the value at `index` of L's stack (the stack is left as it was). L must belong
  // to a Runtime (its token is found through the registry).
  static Value FromStack(lua_State* L, int index);

  Type type() const;
  bool IsNil() const { return type() == Type::Nil; }
  bool IsTable() const { return type() == Type::Table; }
  bool IsFunction() const { return type() == Type::Function; }
  lua_State* state() const;

  // A new value in L's state from a host value (Stack<V> rules).
  template <typename V>
  static Value Make(lua_State* L, const V& value);

  // Pushes the value (nil when empty or when its state is closed).
  void Push(lua_State* L) const;

  // Converts with the bridge's value rules; throws engine::HostError when the value does not fit.
  template <typename T>
  T As() const;

  // Table access with Lua's rules (metamethods included). A Lua error on the way is logged and
  // reads as nil / writes nothing. On a non-table they read nil and write nothing.
  Value Get(std::string_view key) const;
  Value Get(const Value& key) const;
  template <typename V>
  void Set(std::string_view key, const V& value) const;
  void Set(const Value& key, const Value& value) const;

  // Every key and value of a table (lua_next order); nothing for a non-table. The table must
  // not gain keys during the walk (changing or clearing existing ones is fine).
  void ForEach(const std::function<void(const Value& key, const Value& value)>& visit) const;

  // Calls the function with the arguments; the first result, or nullopt when the value is not a
  // function or the call raised a Lua error (logged with its traceback).
  template <typename... A>
  std::optional<Value> Call(const A&... args) const;
  // The same with `what` heading the logged error ("<what>: <message>\n<traceback>").
  template <typename... A>
  std::optional<Value> CallNamed(std::string_view what, const A&... args) const;
  // The same, converting the first result to R directly (the callback path; no Value made).
  // nullopt when the call raised or the result does not convert (both logged); for R = void,
  // true when the call succeeded.
  template <typename R, typename... A>
  std::optional<std::conditional_t<std::is_void_v<R>, bool, R>> Invoke(const A&... args) const;

 private:
  struct Handle {
    Handle(std::shared_ptr<StateToken> t, int r) : token(std::move(t)), ref(r) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle();  // releases the reference (on the main thread)
    std::shared_ptr<StateToken> token;
    int ref;
  };
  std::optional<Value> CallPushed(lua_State* L, int nargs, std::string_view what) const;
  void SetPushed(lua_State* L, std::string_view key) const;
  std::shared_ptr<Handle> handle_;
};

// One call from the host into Lua under the state's limits (governor.h); null: none. `what`
// names the call (as its logged errors do) and must outlive the scope.
class CallScope {
 public:
  CallScope(Governor* governor, std::string_view what);
  ~CallScope();
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;

 private:
  Governor* governor_;
};

// Calls the function at stack index -(nargs+1) with the nargs values above it, in protected
// mode with a traceback; pops them all. On success leaves `nresults` results and returns true;
// on a Lua error logs "<what>: <message>\n<traceback>" and returns false with nothing left.
bool ProtectedCall(lua_State* L, int nargs, int nresults, std::string_view what);
// Reports the error on top of the stack as ProtectedCall does (lua_error.h: logged, observed;
// the stack is left as it is).
void LogLuaError(lua_State* L, std::string_view what);
// The same for a call that failed with `status` under `governor` (may be null): a passed time
// budget or memory limit is named first.
void LogLuaError(lua_State* L, std::string_view what, int status, Governor* governor);
// The message handler used by ProtectedCall: notes where the error was raised and appends the
// traceback to the message.
int AddTraceback(lua_State* L);

}  // namespace lua
