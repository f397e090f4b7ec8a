// Declaring the host classes that Lua sees. Each folder's lua_exports.cpp declares its classes on
// the lua::Exports it is given while a state is set up; the bridge then builds the tables:
//   exports.Class<NetEngine::io::NetEngineWrapper>("NetEngine.io.NetEngineWrapper")
//       .Constructor<std::string, int>()                 // callable class table
//       .Method<&NetEngineWrapper::send>("send")         // obj:send(...)
//       .Static<&NetEngineWrapper::Create>("Create")     // Class.Create(...)
//       .Field<&NetEngineWrapper::host>("host")          // obj.host, obj.host = v
//       .Property<&W::timeout, &W::timeout>("timeout")   // getter [, setter]; cast overloads
//       .Field<&NetEngineWrapper::onClosed>("onClosed"); // callback: write-only, takes a function
// Members the C++ class lacks are free functions taking the object first:
//       .Method<&Contains>("Contains")                   // std::tuple<bool, std::string> Contains(Group&, ...)
//       .Property<&ManifestOf>("manifest")               // Wrapper ManifestOf(Group&)
// A std::tuple result gives one Lua result per element.
// Every declaration may end with its one-line description for the API reference, and a
// function's with its parameter names as well; the C++ types are recorded by the templates:
//       .Property<&Label::text, &Label::SetText>("text", "The label's text, with markup.")
//       .Method<&Sound::Play>("Play", {"Plays the clip once.", "clip, volume"})
// A nested class is declared with its full path ("AssetBundleGroup.Request"); static members go on
// the class table; only what is declared is reachable, so non-public members never are.
// Exported methods are direct calls: each is its own lua_CFunction, arguments checked at entry.
// Declaring runs on the main thread during state set-up; the builder keeps no Lua state.
#pragma once

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/field_list.h"
#include "luabridge/stack.h"

namespace lua {

namespace detail {

template <typename F>
struct Sig;
template <typename C, typename R, typename... A>
struct Sig<R (C::*)(A...)> {
  using Class = C;
  using Ret = R;
  using Args = std::tuple<A...>;
};
template <typename C, typename R, typename... A>
struct Sig<R (C::*)(A...) const> : Sig<R (C::*)(A...)> {};
template <typename C, typename R, typename... A>
struct Sig<R (C::*)(A...) noexcept> : Sig<R (C::*)(A...)> {};
template <typename C, typename R, typename... A>
struct Sig<R (C::*)(A...) const noexcept> : Sig<R (C::*)(A...)> {};
template <typename R, typename... A>
struct Sig<R (*)(A...)> {
  using Class = void;
  using Ret = R;
  using Args = std::tuple<A...>;
};
template <typename R, typename... A>
struct Sig<R (*)(A...) noexcept> : Sig<R (*)(A...)> {};

// The class of the object a free function takes first as its `self`: T&, T* or std::shared_ptr<T>.
template <typename P>
struct SelfOf {
  using Type = std::remove_cvref_t<std::remove_pointer_t<std::remove_cvref_t<P>>>;
};
template <typename P>
struct SelfOf<std::shared_ptr<P>> {
  using Type = std::remove_cv_t<P>;
};
template <typename P>
using SelfClass = typename SelfOf<std::remove_cvref_t<P>>::Type;

template <typename T>
T* Self(lua_State* L) {
  const ClassInfo* cls = &InfoOf<std::remove_cv_t<T>>();
  // Inline, the common case: a live object of exactly this class (no bases to walk).
  if (Box* box = ToBox(L, 1); box && box->cls == cls && box->alive()) return static_cast<T*>(box->ptr);
  return static_cast<T*>(CheckObject(L, 1, cls));
}

template <auto F, typename T, typename R, typename... A, std::size_t... I>
int CallMember(lua_State* L, std::index_sequence<I...>) {
  T* self = Self<T>(L);
  if constexpr (std::is_void_v<R>) {
    (self->*F)(Arg<A>(L, static_cast<int>(I) + 2)...);
    return 0;
  } else {
    return PushResults<R>(L, (self->*F)(Arg<A>(L, static_cast<int>(I) + 2)...));
  }
}

template <auto F, int First, typename R, typename... A, std::size_t... I>
int CallFree(lua_State* L, std::index_sequence<I...>) {
  if constexpr (std::is_void_v<R>) {
    F(Arg<A>(L, static_cast<int>(I) + First)...);
    return 0;
  } else {
    return PushResults<R>(L, F(Arg<A>(L, static_cast<int>(I) + First)...));
  }
}

template <auto F, typename T, typename R, typename... A>
int InvokeMember(lua_State* L, std::tuple<A...>*) {
  return CallMember<F, T, R, A...>(L, std::index_sequence_for<A...>{});
}
template <auto F, int First, typename R, typename... A>
int InvokeFree(lua_State* L, std::tuple<A...>*) {
  return CallFree<F, First, R, A...>(L, std::index_sequence_for<A...>{});
}

template <auto F>
constexpr int Arity() {
  return static_cast<int>(std::tuple_size_v<typename Sig<decltype(F)>::Args>);
}

// obj:Method(...): self at 1, arguments from 2.
template <typename T, auto F>
int MethodBody(lua_State* L) noexcept {
  using S = Sig<decltype(F)>;
  try {
    return InvokeMember<F, T, typename S::Ret>(L, static_cast<typename S::Args*>(nullptr));
  } catch (...) {
    return StoreError(L, Site::Method);
  }
}
template <typename T, auto F>
int MethodThunk(lua_State* L) {
  int n = MethodBody<T, F>(L);
  return n >= 0 ? n : RaiseStored(L);
}

// Class.Function(...): arguments from 1 (First = 1), or from 2 behind the class table when the
// function is a factory called through the class table (First = 2).
template <auto F, int First, Site S = First == 1 ? Site::Static : Site::Constructor>
int FreeBody(lua_State* L) noexcept {
  using Sg = Sig<decltype(F)>;
  try {
    return InvokeFree<F, First, typename Sg::Ret>(L, static_cast<typename Sg::Args*>(nullptr));
  } catch (...) {
    return StoreError(L, S);
  }
}
template <auto F, int First, Site S = First == 1 ? Site::Static : Site::Constructor>
int FreeThunk(lua_State* L) {
  int n = FreeBody<F, First, S>(L);
  return n >= 0 ? n : RaiseStored(L);
}

// Several C++ overloads under one Lua name: the first whose parameter count matches the
// arguments and whose parameters accept them.
template <typename T, int Offset, auto... Fs>
int OverloadBody(lua_State* L) noexcept {
  try {
    int given = lua_gettop(L) - Offset;
    int result = -2;
    bool arityMatched = false;
    auto attempt = [&]<auto F>() {
      if (result != -2 || Arity<F>() != given) return;
      arityMatched = true;
      try {
        using S = Sig<decltype(F)>;
        if constexpr (std::is_void_v<typename S::Class>)
          result = InvokeFree<F, Offset + 1, typename S::Ret>(L, static_cast<typename S::Args*>(nullptr));
        else
          result = InvokeMember<F, T, typename S::Ret>(L, static_cast<typename S::Args*>(nullptr));
      } catch (const ArgError& e) {
        if (e.index == 1 && Offset == 1) throw;  // bad self: no overload can help
      }
    };
    (attempt.template operator()<Fs>(), ...);
    if (result == -2)
      throw ArgError{0, arityMatched ? "no overload accepts these argument types"
                                     : "no overload takes " + std::to_string(given) + " arguments"};
    return result;
  } catch (...) {
    return StoreError(L, Offset == 1 ? Site::Method : Site::Static);
  }
}
template <typename T, int Offset, auto... Fs>
int OverloadThunk(lua_State* L) {
  int n = OverloadBody<T, Offset, Fs...>(L);
  return n >= 0 ? n : RaiseStored(L);
}

template <typename T, typename... A>
std::shared_ptr<T> Make(A... args) {
  // Aggregates get braces: not every compiler takes parentheses for them yet.
  if constexpr (std::is_constructible_v<T, A...>) return std::make_shared<T>(std::move(args)...);
  else return std::make_shared<T>(T{std::move(args)...});
}

// Accessors run under the class's __index / __newindex: object (or class table) at 1, key at 2,
// new value at 3. They are called directly by the dispatcher, which holds the class path. A
// getter is a member function, a free function taking the object (T&, const T& or T*), or, for
// static properties, a free function without parameters; a setter likewise takes the object
// first when it is a free function of two parameters.
template <auto G, typename T>
int GetterBody(lua_State* L) noexcept {
  try {
    using S = Sig<decltype(G)>;
    using R = typename S::Ret;
    if constexpr (!std::is_void_v<typename S::Class>) {
      PushResult<R>(L, (Self<T>(L)->*G)());
    } else if constexpr (std::tuple_size_v<typename S::Args> == 1) {
      using P = std::tuple_element_t<0, typename S::Args>;
      static_assert(std::is_same_v<SelfClass<P>, T>, "a free getter takes the object as its one parameter");
      PushResult<R>(L, G(Arg<P>(L, 1)));
    } else {
      PushResult<R>(L, G());
    }
    return 1;
  } catch (...) {
    return StoreError(L, Site::Getter);
  }
}
template <auto G, typename T>
int GetterThunk(lua_State* L) {
  int n = GetterBody<G, T>(L);
  return n >= 0 ? n : RaiseStored(L);
}

template <auto S, typename T>
int SetterBody(lua_State* L) noexcept {
  try {
    using Sg = Sig<decltype(S)>;
    using Args = typename Sg::Args;
    if constexpr (!std::is_void_v<typename Sg::Class>) {
      (Self<T>(L)->*S)(Arg<std::tuple_element_t<0, Args>>(L, 3));
    } else if constexpr (std::tuple_size_v<Args> == 2) {
      using P = std::tuple_element_t<0, Args>;
      static_assert(std::is_same_v<SelfClass<P>, T>, "a free setter takes the object first");
      S(Arg<P>(L, 1), Arg<std::tuple_element_t<1, Args>>(L, 3));
    } else {
      S(Arg<std::tuple_element_t<0, Args>>(L, 3));
    }
    return 0;
  } catch (...) {
    return StoreError(L, Site::Setter);
  }
}
template <auto S, typename T>
int SetterThunk(lua_State* L) {
  int n = SetterBody<S, T>(L);
  return n >= 0 ? n : RaiseStored(L);
}

template <typename M>
struct FieldOf;
template <typename C, typename V>
struct FieldOf<V C::*> {
  using Value = V;
};

// A field of class type goes out as a copy: the field may move or die with its object.
template <typename V>
void PushField(lua_State* L, const V& v) {
  Stack<std::remove_cv_t<V>>::Push(L, v);
}

template <auto M, typename T>
int FieldGetBody(lua_State* L) noexcept {
  try {
    if constexpr (std::is_member_object_pointer_v<decltype(M)>) PushField(L, Self<T>(L)->*M);
    else PushField(L, *M);
    return 1;
  } catch (...) {
    return StoreError(L, Site::Getter);
  }
}
template <auto M, typename T>
int FieldGetThunk(lua_State* L) {
  int n = FieldGetBody<M, T>(L);
  return n >= 0 ? n : RaiseStored(L);
}

template <auto M, typename T>
int FieldSetBody(lua_State* L) noexcept {
  try {
    if constexpr (std::is_member_object_pointer_v<decltype(M)>) {
      using V = typename FieldOf<decltype(M)>::Value;
      Self<T>(L)->*M = Stack<V>::Get(L, 3);
    } else {
      using V = std::remove_pointer_t<decltype(M)>;
      *M = Stack<V>::Get(L, 3);
    }
    return 0;
  } catch (...) {
    return StoreError(L, Site::Setter);
  }
}
template <auto M, typename T>
int FieldSetThunk(lua_State* L) {
  int n = FieldSetBody<M, T>(L);
  return n >= 0 ? n : RaiseStored(L);
}

template <auto V>
int ConstantThunk(lua_State* L) {
  Stack<std::remove_cv_t<decltype(V)>>::Push(L, V);
  return 1;
}

// ---- what the API reference records of a declaration (types only; the thunks above never read it)

template <typename Tuple>
struct DropFirst;
template <typename A0, typename... A>
struct DropFirst<std::tuple<A0, A...>> {
  using Type = std::tuple<A...>;
};
template <>
struct DropFirst<std::tuple<>> {
  using Type = std::tuple<>;
};

template <typename Tuple>
struct ParamArray;
template <typename... A>
struct ParamArray<std::tuple<A...>> {
  static constexpr const auto& value = kParamTypes<A...>;
};

// The signature of F as Lua sees it; `dropSelf` for a free function bound as a method, whose
// first parameter is the object.
template <auto F, bool dropSelf = false>
struct SignatureOf {
  using S = Sig<decltype(F)>;
  using Args = std::conditional_t<dropSelf, typename DropFirst<typename S::Args>::Type, typename S::Args>;
  static constexpr Signature value{ParamArray<Args>::value,
                                   ResultTypes<std::remove_cvref_t<typename S::Ret>>::value};
};
template <auto... Fs>
inline constexpr std::array<Signature, sizeof...(Fs)> kSignatures{SignatureOf<Fs>::value...};
template <auto F>
inline constexpr std::array<Signature, 1> kMethodSignature{
    SignatureOf<F, !std::is_member_function_pointer_v<decltype(F)>>::value};
// The signature a raw function declares for itself as a function type, R(A...).
template <typename F>
struct DeclaredSignature {
  static constexpr std::array<Signature, 0> value{};
};
template <typename R, typename... A>
struct DeclaredSignature<R(A...)> {
  static constexpr std::array<Signature, 1> value{Signature{kParamTypes<A...>, ResultTypes<std::remove_cvref_t<R>>::value}};
};
template <typename T, typename... A>
inline constexpr std::array<Signature, 1> kConstructorSignature{
    Signature{kParamTypes<A...>, ResultTypes<T>::value}};

// The value type a property's getter gives or, for a write-only one, its setter takes.
template <auto Get, auto Set>
TypeNameFn PropertyType() {
  if constexpr (!std::is_null_pointer_v<decltype(Get)>) {
    return &ResultTypeName<typename Sig<decltype(Get)>::Ret>;
  } else if constexpr (!std::is_null_pointer_v<decltype(Set)>) {
    using Sg = Sig<decltype(Set)>;
    using Args = typename Sg::Args;
    constexpr bool freeWithSelf = std::is_void_v<typename Sg::Class> && std::tuple_size_v<Args> == 2;
    return &ResultTypeName<std::tuple_element_t<freeWithSelf ? 1 : 0, Args>>;
  } else {
    return nullptr;
  }
}

}  // namespace detail

class Exports;

template <typename T>
class ExportedClass {
 public:
  ExportedClass(ClassInfo& info) : info_(info) {}

  // Instance method: a member function of T (or of a base of T), or a free function whose first
  // parameter is the object (T&, T* or std::shared_ptr<T> when it must share the object), for
  // members the C++ class does not have as such. A std::tuple result gives several Lua results.
  template <auto F>
  ExportedClass& Method(const char* name, Doc doc = {}) {
    if constexpr (std::is_member_function_pointer_v<decltype(F)>) {
      static_assert(std::is_base_of_v<typename detail::Sig<decltype(F)>::Class, T>);
      info_.methods.push_back({name, &detail::MethodThunk<T, F>, detail::kMethodSignature<F>, doc});
    } else {
      using First = std::tuple_element_t<0, typename detail::Sig<decltype(F)>::Args>;
      static_assert(std::is_same_v<detail::SelfClass<First>, T>,
                    "a free function bound as a method takes the object first");
      info_.methods.push_back({name, &detail::FreeThunk<F, 1, detail::Site::Method>, detail::kMethodSignature<F>, doc});
    }
    return *this;
  }
  // A hand-written lua_CFunction as a method or static (several results, variable arguments).
  // It must raise Lua errors only from frames that hold no C++ objects.
  // `Fn`, a function type R(A...), gives its Lua types to the API reference; without it the
  // reference shows `(...) -> any`.
  template <typename Fn = void>
  ExportedClass& RawMethod(const char* name, lua_CFunction fn, Doc doc = {}) {
    info_.methods.push_back({name, fn, detail::DeclaredSignature<Fn>::value, doc});
    return *this;
  }
  template <typename Fn = void>
  ExportedClass& RawStatic(const char* name, lua_CFunction fn, Doc doc = {}) {
    info_.statics.push_back({name, fn, detail::DeclaredSignature<Fn>::value, doc});
    return *this;
  }
  // Overloaded instance methods under one name, chosen by argument count and types.
  template <auto... Fs>
  ExportedClass& Overloads(const char* name, Doc doc = {}) {
    info_.methods.push_back({name, &detail::OverloadThunk<T, 1, Fs...>, detail::kSignatures<Fs...>, doc});
    return *this;
  }
  // Static function on the class table.
  template <auto F>
  ExportedClass& Static(const char* name, Doc doc = {}) {
    static_assert(!std::is_member_function_pointer_v<decltype(F)>, "Static takes a plain function");
    info_.statics.push_back({name, &detail::FreeThunk<F, 1>, detail::kSignatures<F>, doc});
    return *this;
  }
  template <auto... Fs>
  ExportedClass& StaticOverloads(const char* name, Doc doc = {}) {
    info_.statics.push_back({name, &detail::OverloadThunk<T, 0, Fs...>, detail::kSignatures<Fs...>, doc});
    return *this;
  }
  // Data member: read and written as a field; a callback member is write-only.
  template <auto M>
  ExportedClass& Field(const char* name, Doc doc = {}) {
    using V = typename detail::FieldOf<decltype(M)>::Value;
    lua_CFunction get = nullptr;
    if constexpr (!detail::kIsCallback<std::remove_cv_t<V>>) get = &detail::FieldGetThunk<M, T>;
    lua_CFunction set = nullptr;
    if constexpr (!std::is_const_v<V>) set = &detail::FieldSetThunk<M, T>;
    info_.properties.push_back({name, get, set, &detail::ResultTypeName<V>, doc});
    return *this;
  }
  // Each field of a list the class registry shares (engine/field_list.h), as Field.
  template <typename... F>
  ExportedClass& Fields(const engine::FieldList<F...>& fields) {
    fields.ForEach([this](const auto& entry) { this->Add(entry); });
    return *this;
  }
  template <auto M>
  void Add(const engine::NamedField<M>& field) {
    Field<M>(field.name, Doc(field.doc));
  }
  template <auto Get, auto Set>
  void Add(const engine::NamedProperty<Get, Set>& property) {
    Property<Get, Set>(property.name, Doc(property.doc));
  }
  // Property from a getter (nullptr for a write-only callback property) and an optional setter,
  // each a member function or a free function taking the object first.
  template <auto Get, auto Set = nullptr>
  ExportedClass& Property(const char* name, Doc doc = {}) {
    info_.properties.push_back({name, Accessor<Get>(), Mutator<Set>(), detail::PropertyType<Get, Set>(), doc});
    return *this;
  }
  // Static data (a pointer to it) on the class table.
  template <auto P>
  ExportedClass& StaticField(const char* name, Doc doc = {}) {
    using V = std::remove_pointer_t<decltype(P)>;
    lua_CFunction get = nullptr;
    if constexpr (!detail::kIsCallback<std::remove_cv_t<V>>) get = &detail::FieldGetThunk<P, T>;
    lua_CFunction set = nullptr;
    if constexpr (!std::is_const_v<V>) set = &detail::FieldSetThunk<P, T>;
    info_.staticProperties.push_back({name, get, set, &detail::ResultTypeName<V>, doc});
    return *this;
  }
  template <auto Get, auto Set = nullptr>
  ExportedClass& StaticProperty(const char* name, Doc doc = {}) {
    info_.staticProperties.push_back({name, Accessor<Get>(), Mutator<Set>(), detail::PropertyType<Get, Set>(), doc});
    return *this;
  }
  // A read-only value on the class table (enumeration members, constants).
  template <auto V>
  ExportedClass& Constant(const char* name, Doc doc = {}) {
    info_.staticProperties.push_back(
        {name, &detail::ConstantThunk<V>, nullptr, &detail::ResultTypeName<std::remove_cv_t<decltype(V)>>, doc});
    return *this;
  }
  // Calling the class table creates a T owned by Lua (std::make_shared<T>(args...)).
  template <typename... A>
  ExportedClass& Constructor(Doc doc = {}) {
    info_.constructor = &detail::FreeThunk<&detail::Make<T, A...>, 2>;
    info_.constructorSignatures = detail::kConstructorSignature<T, A...>;
    info_.constructorDoc = doc;
    return *this;
  }
  // Calling the class table calls F (returning a T* engine object or a std::shared_ptr<T>).
  template <auto F>
  ExportedClass& Factory(Doc doc = {}) {
    info_.constructor = &detail::FreeThunk<F, 2>;
    info_.constructorSignatures = detail::kSignatures<F>;
    info_.constructorDoc = doc;
    return *this;
  }
  // T derives from B: B's members are reachable on T's objects, T's objects pass where B is expected.
  template <typename B>
  ExportedClass& Base() {
    static_assert(std::is_base_of_v<B, T>);
    info_.bases.push_back({&InfoOf<B>(), [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); }});
    return *this;
  }

 private:
  template <auto G>
  static lua_CFunction Accessor() {
    if constexpr (std::is_null_pointer_v<decltype(G)>) return nullptr;
    else return &detail::GetterThunk<G, T>;
  }
  template <auto S>
  static lua_CFunction Mutator() {
    if constexpr (std::is_null_pointer_v<decltype(S)>) return nullptr;
    else return &detail::SetterThunk<S, T>;
  }
  ClassInfo& info_;
};

class Exports {
 public:
  // Declares (or re-declares, starting empty) the class T under its full Lua path.
  // `doc`: the class's one-line description, for the API reference.
  template <typename T>
  ExportedClass<T> Class(std::string path, const char* doc = nullptr) {
    ClassInfo& info = InfoOf<T>();
    info = ClassInfo{.type = &typeid(T)};
    info.path = std::move(path);
    info.doc = doc;
    info.declared = true;
    if constexpr (std::is_polymorphic_v<T>) RegisterType(typeid(T), &info);
    classes_.push_back(&info);
    return ExportedClass<T>(info);
  }

  // A host class whose static functions carry Lua module names (native module openers). They
  // reach package.preload only when the class is listed in the configuration resource
  // "lua3rdmeta" and the state is set up with native openers on.
  void MarkedStatics(std::string className, std::vector<ClassInfo::Member> marked) {
    marked_.push_back({std::move(className), std::move(marked)});
  }
  // One of the bridge's configuration resources (text), read by name during set-up.
  void ConfigResource(std::string name, std::string text) { resources_[std::move(name)] = std::move(text); }

  const std::vector<ClassInfo*>& classes() const { return classes_; }
  const std::vector<std::pair<std::string, std::vector<ClassInfo::Member>>>& marked() const { return marked_; }
  const std::string* resource(const std::string& name) const {
    auto it = resources_.find(name);
    return it == resources_.end() ? nullptr : &it->second;
  }

 private:
  std::vector<ClassInfo*> classes_;
  std::vector<std::pair<std::string, std::vector<ClassInfo::Member>>> marked_;
  std::map<std::string, std::string> resources_;
};

}  // namespace lua
