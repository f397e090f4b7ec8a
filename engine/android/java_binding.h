// engine::android::JavaMethod: a C++ callable seen as a Java method with typed parameters and a
// typed result. The in-process runtime binds fake classes' methods with it and JavaProxy binds
// the interface methods a proxy implements. Arguments are checked as Java would check a call's
// signature: the count, then each type (with Java's widening int → long → double); a mismatch
// fails with a HostError naming the method, the argument and both types.
#pragma once

#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/android/java_object.h"

namespace engine::android {

class JavaMethod {
 public:
  using Native = std::function<JavaValue(const JavaArgs& args)>;

  JavaMethod() = default;
  // `qualifiedName` is "class.method", used in error texts.
  template <typename F>
  JavaMethod(std::string qualifiedName, F&& f) : name_(std::move(qualifiedName)) {
    Bind(std::function(std::forward<F>(f)));
  }

  const std::string& name() const { return name_; }
  JavaValue operator()(const JavaArgs& args) const { return native_(args); }

 private:
  template <typename R, typename... A>
  void Bind(std::function<R(A...)> f) {
    native_ = [f = std::move(f), name = name_](const JavaArgs& args) -> JavaValue {
      CheckCount(name, args.size(), sizeof...(A));
      return Invoke<R, std::remove_cvref_t<A>...>(f, args, name, std::index_sequence_for<A...>{});
    };
  }

  template <typename R, typename... A, typename F, std::size_t... I>
  static JavaValue Invoke(const F& f, const JavaArgs& args, const std::string& name, std::index_sequence<I...>) {
    std::tuple<A...> converted{FromJava<A>(args[I], name + " argument " + std::to_string(I + 1))...};
    if constexpr (std::is_void_v<R>) {
      std::apply(f, std::move(converted));
      return std::monostate{};
    } else {
      return ToJava(std::apply(f, std::move(converted)));
    }
  }

  static void CheckCount(const std::string& name, std::size_t given, std::size_t wanted);

  std::string name_;
  Native native_;
};

}  // namespace engine::android
