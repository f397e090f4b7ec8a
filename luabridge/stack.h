// Moving values between C++ and the Lua stack: lua::Stack<T>::Get (checks and converts an
// argument, throwing lua::ArgError when it does not fit) and Stack<T>::Push. Host objects travel
// as userdata boxes (lua::Box) holding a weak handle for engine objects, or a shared owner for
// everything else; using a destroyed engine object is an error, never a dangling access.
// Main thread only. Binding thunks (exports.h) catch every exception and turn it into a Lua
// error only after their C++ frame is gone.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/debug.h"
#include "engine/error.h"
#include "engine/object.h"
#include "luabridge/lua_api.h"
#include "luabridge/value.h"

namespace lua {

// An argument that does not fit: the stack index and what was expected. The thunk that catches
// it names the method and the argument in the Lua error.
struct ArgError {
  int index;
  std::string expected;
  bool destroyed = false;  // a box whose engine object is gone
};

// The Lua type name of a C++ type as the API reference shows it ("integer", "string",
// "ui.Label", "Vector3[]"; TypeName<T> below). A function, called when the reference is
// generated, so that a class declared after its first use still reads as its path.
using TypeNameFn = std::string (*)();

// The Lua-visible parameters (self excluded) and results of one bound C++ function, recorded at
// declaration for the API reference; nothing on the call path reads them.
struct Signature {
  std::span<const TypeNameFn> params;
  std::span<const TypeNameFn> results;  // empty: returns nothing
};

// A declaration's one-line description and, for functions, its parameter names: "name, loop";
// overloads' lists apart with ';' ("to; from, to"); "texts: table" names the type too where the
// C++ one is open (a Lua value). Unnamed parameters read a1, a2... String literals: only the
// pointers are kept.
struct Doc {
  Doc() = default;
  Doc(const char* text, const char* params = nullptr) : text(text), params(params) {}
  const char* text = nullptr;
  const char* params = nullptr;
  bool neverNil = false;  // a pointer result that is never null reads T, not T?
};
// Doc for a member whose pointer result is never nil (a game object's transform).
inline Doc NeverNil(const char* text, const char* params = nullptr) {
  Doc doc(text, params);
  doc.neverNil = true;
  return doc;
}

// What the bridge knows of one exported C++ class. Filled while exports are declared, bound into
// each state's tables when the state is set up.
struct ClassInfo {
  struct Member {
    std::string name;
    lua_CFunction fn;
    std::span<const Signature> signatures = {};  // several for overloads; none for raw functions
    Doc doc = {};
  };
  struct Accessor {
    std::string name;
    lua_CFunction get;  // null: write-only (callbacks)
    lua_CFunction set;  // null: read-only
    TypeNameFn type = nullptr;  // null: not known (any)
    Doc doc = {};
  };
  struct Base {
    ClassInfo* info;
    void* (*up)(void*);  // derived pointer -> base pointer
  };
  std::string path;  // "NetEngine.io.NetEngineWrapper"
  bool declared = false;
  const std::type_info* type = nullptr;  // the C++ class, for messages
  std::vector<Base> bases;
  std::vector<Member> methods;
  std::vector<Member> statics;
  std::vector<Accessor> properties;
  std::vector<Accessor> staticProperties;
  lua_CFunction constructor = nullptr;
  std::span<const Signature> constructorSignatures = {};
  Doc constructorDoc = {};
  const char* doc = nullptr;  // the class's one-line description
};

template <typename T>
ClassInfo& InfoOf() {
  static ClassInfo info{.type = &typeid(T)};
  return info;
}

// "the C++ class bank::Account" (demangled) for a class that was never declared.
std::string DescribeClass(const ClassInfo* info);

// The most-derived exported class of a polymorphic object, by its dynamic type.
const ClassInfo* FindByType(const std::type_info& type);
void RegisterType(const std::type_info& type, ClassInfo* info);

inline constexpr std::uint32_t kBoxMagic = 0x0b1d6e01;

// A box is never destructed as such: the collector releases what it holds (Release), which
// leaves it reading as destroyed and makes a second collection harmless.
struct Box {
  std::uint32_t magic;
  const ClassInfo* cls;
  void* ptr;                                // typed as cls's C++ class; null once released
  std::shared_ptr<engine::Liveness> live;   // engine objects: cleared when destroyed
  std::shared_ptr<void> owner;              // everything else: keeps the object alive
  bool alive() const { return ptr && (!live || live->object != nullptr); }
  void Release() {
    ptr = nullptr;
    live.reset();
    owner.reset();
  }
};

// The box at `index`, or null when the value is not one of ours.
// (Two calls into Lua: a light userdata has a pointer but a length of 0.)
inline Box* ToBox(lua_State* L, int index) {
  auto* box = static_cast<Box*>(lua_touserdata(L, index));
  if (box == nullptr || lua_objlen(L, index) != sizeof(Box)) return nullptr;
  return box->magic == kBoxMagic ? box : nullptr;
}

// `ptr` of a box of class `from` seen as class `to` (walking the bases), or null.
void* CastTo(const ClassInfo* from, void* ptr, const ClassInfo* to);

// Pushes a box (reusing the live userdata already pushed for the same object and class, so
// identity and table keys hold in Lua). Throws HostError when the class is not bound here.
void PushBox(lua_State* L, const ClassInfo* cls, void* ptr, std::shared_ptr<engine::Liveness> live,
             std::shared_ptr<void> owner);

// The object of class `cls` at `index`; throws ArgError (wrong type, or destroyed object).
void* CheckObject(lua_State* L, int index, const ClassInfo* cls, Box** boxOut = nullptr);

const char* TypeNameAt(lua_State* L, int index);  // "number", "nil", or a box's class path

template <typename T>
struct Stack;

namespace detail {

enum class Site { Method, Static, Constructor, Getter, Setter };

// Inside a catch block: formats the pending exception as the Lua error text of the call (naming
// the member and the argument) into a buffer that outlives the C++ frame; returns -1.
int StoreError(lua_State* L, Site site) noexcept;
// Raises the stored text as a Lua error. Called from frames that hold no C++ objects.
int RaiseStored(lua_State* L);

template <typename V>
inline constexpr bool kIsCallback = false;
template <typename R, typename... A>
inline constexpr bool kIsCallback<std::function<R(A...)>> = true;

}  // namespace detail

// Host classes: the primary template. T by value copies into a Lua-owned box.
template <typename T>
struct Stack {
  static_assert(std::is_class_v<T>, "no Lua conversion for this type");
  static constexpr bool kObject = true;
  static const ClassInfo* Info() { return &InfoOf<T>(); }
  static T& GetRef(lua_State* L, int index) { return *static_cast<T*>(CheckObject(L, index, Info())); }
  static T Get(lua_State* L, int index) { return GetRef(L, index); }
  static void Push(lua_State* L, const T& value) {
    auto owned = std::make_shared<T>(value);
    PushBox(L, Info(), owned.get(), nullptr, owned);
  }
};

template <typename T>
concept ObjectType = requires { Stack<std::remove_cv_t<T>>::kObject; };

// Pushes an object pointer as its most-derived exported class.
template <typename T>
void PushPointer(lua_State* L, T* p, std::shared_ptr<void> owner) {
  if (!p) {
    lua_pushnil(L);
    return;
  }
  using U = std::remove_cv_t<T>;
  std::shared_ptr<engine::Liveness> live;
  if constexpr (std::is_base_of_v<engine::Object, U>) live = static_cast<const engine::Object*>(p)->liveness();
  if constexpr (std::is_polymorphic_v<U>) {
    if (const ClassInfo* dyn = FindByType(typeid(*p)); dyn && dyn != &InfoOf<U>()) {
      PushBox(L, dyn, dynamic_cast<void*>(const_cast<U*>(p)), std::move(live), std::move(owner));
      return;
    }
  }
  PushBox(L, &InfoOf<U>(), const_cast<U*>(p), std::move(live), std::move(owner));
}

// Engine objects by pointer: a weak handle. Other classes must travel as shared_ptr or by value.
template <ObjectType T>
struct Stack<T*> {
  static T* Get(lua_State* L, int index) {
    if (lua_isnoneornil(L, index)) return nullptr;
    return static_cast<T*>(CheckObject(L, index, &InfoOf<std::remove_cv_t<T>>()));
  }
  static void Push(lua_State* L, T* p) {
    static_assert(std::is_base_of_v<engine::Object, std::remove_cv_t<T>>,
                  "only engine objects go to Lua as raw pointers (weak); use std::shared_ptr");
    PushPointer(L, p, nullptr);
  }
};

template <ObjectType T>
struct Stack<std::shared_ptr<T>> {
  static std::shared_ptr<T> Get(lua_State* L, int index) {
    if (lua_isnoneornil(L, index)) return nullptr;
    Box* box = nullptr;
    auto* p = static_cast<T*>(CheckObject(L, index, &InfoOf<std::remove_cv_t<T>>(), &box));
    if (!box->owner) throw ArgError{index, InfoOf<std::remove_cv_t<T>>().path + " owned by Lua or shared"};
    return std::shared_ptr<T>(box->owner, p);
  }
  static void Push(lua_State* L, const std::shared_ptr<T>& p) { PushPointer(L, p.get(), p); }
};

template <ObjectType T>
struct Stack<engine::Ref<T>> {
  static engine::Ref<T> Get(lua_State* L, int index) { return Stack<T*>::Get(L, index); }
  static void Push(lua_State* L, const engine::Ref<T>& r) { Stack<T*>::Push(L, r.get()); }
};

// A Lua state goes to Lua as a light userdata (what native modules take).
template <>
struct Stack<lua_State*> {
  static void Push(lua_State* L, lua_State* state) { lua_pushlightuserdata(L, state); }
};

template <>
struct Stack<bool> {
  static bool Get(lua_State* L, int index) {
    int t = lua_type(L, index);
    if (t == LUA_TBOOLEAN) return lua_toboolean(L, index) != 0;
    if (t == LUA_TNIL || t == LUA_TNONE) return false;
    throw ArgError{index, "boolean"};
  }
  static void Push(lua_State* L, bool v) { lua_pushboolean(L, v); }
};

inline double CheckNumber(lua_State* L, int index) {
  double d = lua_tonumber(L, index);
  if (d == 0 && !lua_isnumber(L, index)) throw ArgError{index, "number"};
  return d;
}

template <typename T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
struct Stack<T> {
  static T Get(lua_State* L, int index) {
    double d = std::trunc(CheckNumber(L, index));  // Lua 5.1 truncates toward zero
    // The upper bound is exclusive: max+1 is a power of two, exact as a double.
    constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<T>::max()) + 1.0;
    if (!(d >= lo && d < hi)) throw ArgError{index, "number in the range of the parameter type"};
    return static_cast<T>(d);
  }
  static void Push(lua_State* L, T v) {
    if constexpr (sizeof(T) >= 8) {
      constexpr T limit = T(1) << 53;
      bool exact = std::is_signed_v<T> ? (v <= limit && v >= -static_cast<std::make_signed_t<T>>(limit)) : v <= limit;
      if (!exact)
        throw engine::HostError("the integer " + std::to_string(v) +
                                " does not fit a Lua number exactly (limit 2^53)");
    }
    lua_pushnumber(L, static_cast<lua_Number>(v));
  }
};

template <typename T>
  requires std::is_floating_point_v<T>
struct Stack<T> {
  static T Get(lua_State* L, int index) { return static_cast<T>(CheckNumber(L, index)); }
  static void Push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
};

template <typename T>
  requires std::is_enum_v<T>
struct Stack<T> {
  using U = std::underlying_type_t<T>;
  static T Get(lua_State* L, int index) { return static_cast<T>(Stack<U>::Get(L, index)); }
  static void Push(lua_State* L, T v) { Stack<U>::Push(L, static_cast<U>(v)); }
};

inline std::string_view CheckString(lua_State* L, int index) {
  if (!lua_isstring(L, index)) throw ArgError{index, "string"};
  size_t n = 0;
  const char* s = lua_tolstring(L, index, &n);
  return {s, n};
}

template <>
struct Stack<std::string> {
  static std::string Get(lua_State* L, int index) { return std::string(CheckString(L, index)); }
  static void Push(lua_State* L, const std::string& s) { lua_pushlstring(L, s.data(), s.size()); }
};

// Valid while the argument stays on the stack, i.e. for the length of the bound call.
template <>
struct Stack<std::string_view> {
  static std::string_view Get(lua_State* L, int index) { return CheckString(L, index); }
  static void Push(lua_State* L, std::string_view s) { lua_pushlstring(L, s.data(), s.size()); }
};

template <>
struct Stack<const char*> {
  static const char* Get(lua_State* L, int index) { return CheckString(L, index).data(); }
  static void Push(lua_State* L, const char* s) { lua_pushstring(L, s); }
};

// Byte arrays are Lua strings, byte for byte.
template <>
struct Stack<std::vector<std::uint8_t>> {
  static std::vector<std::uint8_t> Get(lua_State* L, int index) {
    auto s = CheckString(L, index);
    return {s.begin(), s.end()};
  }
  static void Push(lua_State* L, const std::vector<std::uint8_t>& b) {
    lua_pushlstring(L, reinterpret_cast<const char*>(b.data()), b.size());
  }
};

template <typename T>
struct Stack<std::optional<T>> {
  static std::optional<T> Get(lua_State* L, int index) {
    if (lua_isnoneornil(L, index)) return std::nullopt;
    return Stack<T>::Get(L, index);
  }
  static void Push(lua_State* L, const std::optional<T>& v) {
    if (v) Stack<T>::Push(L, *v);
    else lua_pushnil(L);
  }
};

inline int AbsIndex(lua_State* L, int index) {
  return (index > 0 || index <= LUA_REGISTRYINDEX) ? index : lua_gettop(L) + index + 1;
}

// Arrays: tables with keys 1..n (raw access, no metamethods).
template <typename T>
struct Stack<std::vector<T>> {
  static std::vector<T> Get(lua_State* L, int index) {
    index = AbsIndex(L, index);
    if (!lua_istable(L, index)) throw ArgError{index, "table (array)"};
    std::vector<T> out;
    int n = static_cast<int>(lua_objlen(L, index));
    out.reserve(n);
    for (int i = 1; i <= n; ++i) {
      lua_rawgeti(L, index, i);
      try {
        out.push_back(Stack<T>::Get(L, -1));
      } catch (const ArgError& e) {
        lua_pop(L, 1);
        throw ArgError{index, "array of " + e.expected};
      }
      lua_pop(L, 1);
    }
    return out;
  }
  static void Push(lua_State* L, const std::vector<T>& v) {
    lua_createtable(L, static_cast<int>(v.size()), 0);
    for (size_t i = 0; i < v.size(); ++i) {
      Stack<T>::Push(L, v[i]);
      lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
  }
};

// Walks a table whose keys are all strings, calling add(key) with the value on top of the stack.
// `what` names the table expected; an element's own ArgError is reported as `of` + its text.
template <typename Add>
void ReadNamed(lua_State* L, int index, const char* what, const char* of, Add&& add) {
  index = AbsIndex(L, index);
  if (!lua_istable(L, index)) throw ArgError{index, what};
  lua_pushnil(L);
  while (lua_next(L, index)) {
    if (lua_type(L, -2) != LUA_TSTRING) {
      lua_pop(L, 2);
      throw ArgError{index, "table with string keys"};
    }
    try {
      add(Stack<std::string>::Get(L, -2));
    } catch (const ArgError& e) {
      lua_pop(L, 2);
      throw ArgError{index, of + e.expected};
    }
    lua_pop(L, 1);
  }
}

// Maps with string keys: tables whose keys are all strings.
template <typename M>
struct MapStack {
  using T = typename M::mapped_type;
  static M Get(lua_State* L, int index) {
    M out;
    ReadNamed(L, index, "table (map)", "map of ",
              [&](std::string key) { out.emplace(std::move(key), Stack<T>::Get(L, -1)); });
    return out;
  }
  static void Push(lua_State* L, const M& m) {
    lua_createtable(L, 0, static_cast<int>(m.size()));
    for (const auto& [k, v] : m) {
      lua_pushlstring(L, k.data(), k.size());
      Stack<T>::Push(L, v);
      lua_rawset(L, -3);
    }
  }
};
template <typename T>
struct Stack<std::map<std::string, T>> : MapStack<std::map<std::string, T>> {};
template <typename T>
struct Stack<std::unordered_map<std::string, T>> : MapStack<std::unordered_map<std::string, T>> {};

template <>
struct Stack<Value> {
  static Value Get(lua_State* L, int index) { return Value::FromStack(L, index); }
  static void Push(lua_State* L, const Value& v) { v.Push(L); }
};

namespace detail {

// An argument of a bound call: host objects by reference when the parameter is one.
template <typename A>
decltype(auto) Arg(lua_State* L, int index) {
  using D = std::remove_cvref_t<A>;
  if constexpr (std::is_lvalue_reference_v<A> && ObjectType<D>) return (Stack<D>::GetRef(L, index));
  else return Stack<D>::Get(L, index);
}

// Pushes a call's result: references to host objects as the object, everything else by value.
template <typename R, typename V>
void PushResult(lua_State* L, V&& value) {
  using D = std::remove_cvref_t<R>;
  if constexpr (std::is_lvalue_reference_v<R> && ObjectType<D>) Stack<D*>::Push(L, &value);
  else Stack<D>::Push(L, value);
}

template <typename R>
inline constexpr bool kIsTuple = false;
template <typename... E>
inline constexpr bool kIsTuple<std::tuple<E...>> = true;

// Pushes a call's results and returns their number: a std::tuple gives one result per element
// (Lua's several return values), anything else one.
template <typename R, typename V>
int PushResults(lua_State* L, V&& value) {
  using D = std::remove_cvref_t<R>;
  if constexpr (kIsTuple<D>) {
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      (PushResult<std::tuple_element_t<I, D>>(L, std::get<I>(value)), ...);
    }(std::make_index_sequence<std::tuple_size_v<D>>{});
    return static_cast<int>(std::tuple_size_v<D>);
  } else {
    PushResult<R>(L, std::forward<V>(value));
    return 1;
  }
}

}  // namespace detail

// A host callback pushed to Lua that did not come from Lua: `fn` (released by `release` when Lua
// collects it) behind a Lua function running `call`.
void PushHostFunction(lua_State* L, void* fn, void (*release)(void*), lua_CFunction call);
// Inside `call`: the callback (upvalue 1); throws HostError when it was released by hand.
void* CurrentHostFunction(lua_State* L);

namespace detail {

// A Lua function as a host callback; kept as its own type so that it goes back to Lua as the
// same function.
template <typename R, typename... A>
struct LuaFunctionCall {
  Value fn;
  R operator()(A... args) const {
    if constexpr (std::is_void_v<R>) {
      fn.template Invoke<void>(args...);
    } else {
      auto result = fn.template Invoke<R>(args...);
      return result ? std::move(*result) : R{};
    }
  }
};

template <typename R, typename... A, std::size_t... I>
int CallHostFunction(lua_State* L, const std::function<R(A...)>& f, std::index_sequence<I...>) {
  if constexpr (std::is_void_v<R>) {
    f(Arg<A>(L, static_cast<int>(I) + 1)...);
    return 0;
  } else {
    return PushResults<R>(L, f(Arg<A>(L, static_cast<int>(I) + 1)...));
  }
}

template <typename R, typename... A>
int HostFunctionBody(lua_State* L) noexcept {
  try {
    // A copy: the call may drop the last reference to the function it runs.
    std::function<R(A...)> f = *static_cast<std::function<R(A...)>*>(CurrentHostFunction(L));
    return CallHostFunction(L, f, std::index_sequence_for<A...>{});
  } catch (...) {
    return StoreError(L, Site::Static);
  }
}
template <typename R, typename... A>
int HostFunctionThunk(lua_State* L) {
  int n = HostFunctionBody<R, A...>(L);
  return n >= 0 ? n : RaiseStored(L);
}

}  // namespace detail

// Lua functions as host callbacks: calling one runs the Lua function (main thread only); a Lua
// error inside is logged with its traceback and the callback returns a default value. nil gives
// an empty callback (an absent action is simply not called). Pushed back, a callback made from a
// Lua function is that function; any other is a Lua function calling it; an empty one is nil.
template <typename R, typename... A>
struct Stack<std::function<R(A...)>> {
  using F = std::function<R(A...)>;
  static F Get(lua_State* L, int index) {
    int t = lua_type(L, index);
    if (t == LUA_TNIL || t == LUA_TNONE) return {};
    if (t != LUA_TFUNCTION) throw ArgError{index, "function"};
    return detail::LuaFunctionCall<R, A...>{Value::FromStack(L, index)};
  }
  static void Push(lua_State* L, const F& f) {
    if (!f) {
      lua_pushnil(L);
    } else if (const auto* fromLua = f.template target<detail::LuaFunctionCall<R, A...>>()) {
      fromLua->fn.Push(L);
    } else {
      PushHostFunction(L, new F(f), [](void* p) { delete static_cast<F*>(p); }, &detail::HostFunctionThunk<R, A...>);
    }
  }
};

// Ordered lists of named entries (registration order matters to the host): a table of name ->
// value in Lua. Read back, entries come sorted by name. An empty callback is `false`, so that
// its name stays visible.
template <typename T>
struct Stack<std::vector<std::pair<std::string, T>>> {
  using List = std::vector<std::pair<std::string, T>>;
  static List Get(lua_State* L, int index) {
    List out;
    ReadNamed(L, index, "table (name -> value)", "table of ", [&](std::string key) {
      bool off = detail::kIsCallback<T> && lua_type(L, -1) == LUA_TBOOLEAN && !lua_toboolean(L, -1);
      out.emplace_back(std::move(key), off ? T{} : Stack<T>::Get(L, -1));
    });
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
  }
  static void Push(lua_State* L, const List& list) {
    lua_createtable(L, 0, static_cast<int>(list.size()));
    for (const auto& [name, value] : list) {
      lua_pushlstring(L, name.data(), name.size());
      if constexpr (detail::kIsCallback<T>) {
        if (!value) lua_pushboolean(L, 0);
        else Stack<T>::Push(L, value);
      } else {
        Stack<T>::Push(L, value);
      }
      lua_rawset(L, -3);
    }
  }
};

// ---- Lua type names (for the API reference; evaluated when it is generated)

// TypeName<T>::Get() names the Lua type a value of T travels as. A conversion of its own
// (a Stack specialisation) may name its type with `static constexpr const char* kLuaType`.
template <typename T>
struct TypeName {
  static std::string Get() {
    if constexpr (requires { Stack<T>::kLuaType; }) {
      return Stack<T>::kLuaType;
    } else if constexpr (detail::kIsCallback<T>) {
      return "function";
    } else if constexpr (std::is_enum_v<T> || std::is_class_v<T>) {
      // An exported class (or enumeration) reads as its path once declared.
      const ClassInfo& info = InfoOf<T>();
      if (info.declared) return info.path;
      return std::is_enum_v<T> ? "integer" : "any";
    } else {
      return "any";
    }
  }
};
template <>
struct TypeName<bool> {
  static std::string Get() { return "boolean"; }
};
template <typename T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
struct TypeName<T> {
  static std::string Get() { return "integer"; }
};
template <typename T>
  requires std::is_floating_point_v<T>
struct TypeName<T> {
  static std::string Get() { return "number"; }
};
template <>
struct TypeName<std::string> {
  static std::string Get() { return "string"; }
};
template <>
struct TypeName<std::string_view> : TypeName<std::string> {};
template <>
struct TypeName<const char*> : TypeName<std::string> {};
template <>
struct TypeName<std::vector<std::uint8_t>> : TypeName<std::string> {};
template <>
struct TypeName<Value> {
  static std::string Get() { return "any"; }
};
template <>
struct TypeName<lua_State*> {
  static std::string Get() { return "lightuserdata"; }
};
template <typename T>
struct TypeName<T*> : TypeName<std::remove_cv_t<T>> {};
template <typename T>
struct TypeName<std::shared_ptr<T>> : TypeName<std::remove_cv_t<T>> {};
template <typename T>
struct TypeName<engine::Ref<T>> : TypeName<std::remove_cv_t<T>> {};
template <typename T>
struct TypeName<std::optional<T>> {
  static std::string Get() { return TypeName<T>::Get() + "?"; }
};
template <typename T>
struct TypeName<std::vector<T>> {
  static std::string Get() { return TypeName<T>::Get() + "[]"; }
};
template <typename T>
struct TypeName<std::map<std::string, T>> {
  static std::string Get() { return "table<string, " + TypeName<T>::Get() + ">"; }
};
template <typename T>
struct TypeName<std::unordered_map<std::string, T>> : TypeName<std::map<std::string, T>> {};
template <typename T>
struct TypeName<std::vector<std::pair<std::string, T>>> : TypeName<std::map<std::string, T>> {};
template <typename R, typename... A>
struct TypeName<std::function<R(A...)>> {
  static std::string Get() { return "function"; }
};

namespace detail {

template <typename T>
inline constexpr bool kNullable = false;
template <typename T>
inline constexpr bool kNullable<T*> = !std::is_same_v<std::remove_cv_t<T>, char>;
template <typename T>
inline constexpr bool kNullable<std::shared_ptr<T>> = true;
template <typename T>
inline constexpr bool kNullable<engine::Ref<T>> = true;

// A parameter's type name.
template <typename A>
std::string ParamTypeName() {
  return TypeName<std::remove_cvref_t<A>>::Get();
}
// A result's or a property's type name: a pointer may be nil (`T?`); a reference may not.
template <typename R>
std::string ResultTypeName() {
  using D = std::remove_cvref_t<R>;
  std::string name = TypeName<D>::Get();
  if constexpr (kNullable<D>) {
    if (name != "any") name += "?";
  }
  return name;
}

template <typename... A>
inline constexpr std::array<TypeNameFn, sizeof...(A)> kParamTypes{&ParamTypeName<A>...};

template <typename R>
struct ResultTypes {
  static constexpr std::array<TypeNameFn, 1> value{&ResultTypeName<R>};
};
template <>
struct ResultTypes<void> {
  static constexpr std::array<TypeNameFn, 0> value{};
};
template <typename... E>
struct ResultTypes<std::tuple<E...>> {
  static constexpr std::array<TypeNameFn, sizeof...(E)> value{&ResultTypeName<E>...};
};

}  // namespace detail

// ---- Value members that need Stack ----

template <typename T>
T Value::As() const {
  lua_State* L = state();
  if (!L) throw engine::HostError("Lua value read after its state was closed");
  StackCheck check(L, 0, "Value::As");
  Push(L);
  try {
    T out = Stack<T>::Get(L, -1);
    lua_pop(L, 1);
    return out;
  } catch (const ArgError& e) {
    std::string got = TypeNameAt(L, -1);
    lua_pop(L, 1);
    throw engine::HostError(e.expected + " expected, got " + got);
  }
}

template <typename V>
void Value::Set(std::string_view key, const V& value) const {
  lua_State* L = state();
  if (!L) return;
  StackCheck check(L, 0, "Value::Set");
  Stack<V>::Push(L, value);
  SetPushed(L, key);
}

template <typename V>
Value Value::Make(lua_State* L, const V& value) {
  StackCheck check(L, 0, "Value::Make");
  Stack<V>::Push(L, value);
  Value v = FromStack(L, -1);
  lua_pop(L, 1);
  return v;
}

namespace detail {
// Pushes the call's arguments; a conversion that throws leaves the stack at `base`.
template <typename... A>
void PushArgsOrReset(lua_State* L, int base, const A&... args) {
  try {
    (Stack<std::decay_t<A>>::Push(L, args), ...);
  } catch (...) {
    lua_settop(L, base);
    throw;
  }
}
}  // namespace detail

template <typename... A>
std::optional<Value> Value::Call(const A&... args) const {
  return CallNamed("Lua error in a callback", args...);
}

template <typename... A>
std::optional<Value> Value::CallNamed(std::string_view what, const A&... args) const {
  lua_State* L = state();
  if (!L) return std::nullopt;
  CheckMainThread("lua::Value::Call");
  int base = lua_gettop(L);
  Push(L);
  detail::PushArgsOrReset(L, base, args...);
  return CallPushed(L, static_cast<int>(sizeof...(A)), what);
}

template <typename R, typename... A>
std::optional<std::conditional_t<std::is_void_v<R>, bool, R>> Value::Invoke(const A&... args) const {
  using Result = std::conditional_t<std::is_void_v<R>, bool, R>;
  lua_State* L = state();
  if (!L) return std::nullopt;
  CheckMainThread("lua::Value::Invoke");
  int base = lua_gettop(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, handle_->token->handlerRef);
  Push(L);
  detail::PushArgsOrReset(L, base, args...);
  constexpr int nresults = std::is_void_v<R> ? 0 : 1;
  Governor* governor = handle_->token->governor;
  int rc = 0;
  {
    CallScope scope(governor, "Lua error in a callback");
    rc = lua_pcall(L, static_cast<int>(sizeof...(A)), nresults, base + 1);
    if (rc != 0) LogLuaError(L, "Lua error in a callback", rc, governor);
  }
  if (rc != 0) {
    lua_settop(L, base);
    return std::nullopt;
  }
  if constexpr (std::is_void_v<R>) {
    lua_settop(L, base);
    return Result{true};
  } else {
    try {
      Result r = Stack<R>::Get(L, -1);
      lua_settop(L, base);
      return r;
    } catch (const ArgError& e) {
      engine::Debug::LogError("a Lua callback returned " + std::string(TypeNameAt(L, -1)) + " where " + e.expected +
                              " was expected");
      lua_settop(L, base);
      return std::nullopt;
    }
  }
}

}  // namespace lua
