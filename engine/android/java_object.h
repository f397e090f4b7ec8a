// engine::android::JavaObject and JavaValue: a handle to an object on the phone's Java side and
// the values that cross to it (string, boolean, int, long, double, object; null is an empty
// JavaObject). Copies of a JavaObject share the Java object. Calls go to whatever runtime made
// the object (see java_runtime.h); an error raised by the Java side reaches the caller as the
// HostError the runtime throws. Any thread may call, as on the phone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/error.h"

namespace engine::android {

class JavaPeer;
class JavaProxy;

class JavaObject {
 public:
  JavaObject() = default;
  explicit JavaObject(std::shared_ptr<JavaPeer> peer) : peer_(std::move(peer)) {}

  bool isNull() const { return peer_ == nullptr; }
  explicit operator bool() const { return peer_ != nullptr; }
  // The Java class name (for a proxy: the interface it implements); empty for null.
  std::string className() const;
  // Same Java object (both null counts as the same).
  friend bool operator==(const JavaObject& a, const JavaObject& b) { return a.peer_ == b.peer_; }

  // Calls an instance method; R is void, bool, int, std::int64_t, double, std::string or
  // JavaObject. Fails like a NullPointerException when the handle is null.
  template <typename R = void, typename... Args>
  R Call(std::string_view method, Args&&... args) const;

  const std::shared_ptr<JavaPeer>& peer() const { return peer_; }

 private:
  std::shared_ptr<JavaPeer> peer_;
};

// monostate: the result of a void method. A Java null (object or string) is an empty JavaObject.
using JavaValue = std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, std::string, JavaObject>;
using JavaArgs = std::vector<JavaValue>;

// A Java object as a runtime holds it.
class JavaPeer {
 public:
  virtual ~JavaPeer() = default;
  virtual std::string className() const = 0;
  virtual JavaValue Call(const std::string& method, const JavaArgs& args) = 0;
};

// The Java type name of a value ("int", "java.lang.String", the object's class, "null", "void").
std::string JavaTypeName(const JavaValue& value);

// Wraps a proxy as a Java object through the current runtime (java_runtime.cpp).
JavaObject WrapProxy(std::shared_ptr<JavaProxy> proxy);

// C++ argument → Java value: bool, 32-bit ints → int, 64-bit ints → long, float and double →
// double, text → String, JavaObject, and proxies (wrapped as Java objects).
template <typename T>
JavaValue ToJava(T&& value) {
  using V = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<V, JavaValue>) return value;
  else if constexpr (std::is_same_v<V, bool>) return value;
  else if constexpr (std::is_integral_v<V> && sizeof(V) <= 4) return static_cast<std::int32_t>(value);
  else if constexpr (std::is_integral_v<V>) return static_cast<std::int64_t>(value);
  else if constexpr (std::is_floating_point_v<V>) return static_cast<double>(value);
  else if constexpr (std::is_convertible_v<T, std::string_view>) return std::string(std::string_view(value));
  else if constexpr (std::is_same_v<V, JavaObject>) return value;
  else if constexpr (std::is_convertible_v<V, std::shared_ptr<JavaProxy>>)
    return WrapProxy(std::shared_ptr<JavaProxy>(value));
  else static_assert(sizeof(V) == 0, "no Java type for this C++ type");
}

template <typename... Args>
JavaArgs MakeJavaArgs(Args&&... args) {
  JavaArgs out;
  out.reserve(sizeof...(Args));
  (out.push_back(ToJava(std::forward<Args>(args))), ...);
  return out;
}

// Java value → C++ type R, with Java's widening (int → long → double); anything else fails
// with a HostError that names `where` (for example "SystemUtil.getChannel result").
template <typename R>
R FromJava(const JavaValue& value, std::string_view where);

[[noreturn]] void ThrowJavaTypeMismatch(const JavaValue& value, std::string_view expected, std::string_view where);
[[noreturn]] void ThrowNullCall(std::string_view method);

template <typename R>
R FromJava(const JavaValue& value, std::string_view where) {
  if constexpr (std::is_void_v<R>) {
    (void)value;
    (void)where;
    return;
  } else if constexpr (std::is_same_v<R, bool>) {
    if (auto* b = std::get_if<bool>(&value)) return *b;
    ThrowJavaTypeMismatch(value, "boolean", where);
  } else if constexpr (std::is_same_v<R, std::int32_t>) {
    if (auto* i = std::get_if<std::int32_t>(&value)) return *i;
    ThrowJavaTypeMismatch(value, "int", where);
  } else if constexpr (std::is_same_v<R, std::int64_t>) {
    if (auto* l = std::get_if<std::int64_t>(&value)) return *l;
    if (auto* i = std::get_if<std::int32_t>(&value)) return *i;
    ThrowJavaTypeMismatch(value, "long", where);
  } else if constexpr (std::is_same_v<R, double>) {
    if (auto* d = std::get_if<double>(&value)) return *d;
    if (auto* l = std::get_if<std::int64_t>(&value)) return static_cast<double>(*l);
    if (auto* i = std::get_if<std::int32_t>(&value)) return *i;
    ThrowJavaTypeMismatch(value, "double", where);
  } else if constexpr (std::is_same_v<R, std::string>) {
    if (auto* s = std::get_if<std::string>(&value)) return *s;
    if (auto* o = std::get_if<JavaObject>(&value); o && o->isNull()) return {};  // a null String
    ThrowJavaTypeMismatch(value, "java.lang.String", where);
  } else if constexpr (std::is_same_v<R, JavaObject>) {
    if (auto* o = std::get_if<JavaObject>(&value)) return *o;
    ThrowJavaTypeMismatch(value, "an object", where);
  } else if constexpr (std::is_same_v<R, JavaValue>) {
    (void)where;
    return value;
  } else {
    static_assert(sizeof(R) == 0, "no C++ type for this Java type");
  }
}

template <typename R, typename... Args>
R JavaObject::Call(std::string_view method, Args&&... args) const {
  if (!peer_) ThrowNullCall(method);
  std::string name(method);
  JavaValue result = peer_->Call(name, MakeJavaArgs(std::forward<Args>(args)...));
  return FromJava<R>(result, peer_->className() + "." + name + " result");
}

}  // namespace engine::android
