#include "engine/android/java_object.h"

#include "engine/android/java_binding.h"
#include "engine/android/java_proxy.h"
#include "engine/android/java_runtime.h"
#include "engine/mutex.h"

namespace engine::android {

std::string JavaObject::className() const { return peer_ ? peer_->className() : std::string(); }

std::string JavaTypeName(const JavaValue& value) {
  struct Namer {
    std::string operator()(std::monostate) const { return "void"; }
    std::string operator()(bool) const { return "boolean"; }
    std::string operator()(std::int32_t) const { return "int"; }
    std::string operator()(std::int64_t) const { return "long"; }
    std::string operator()(double) const { return "double"; }
    std::string operator()(const std::string&) const { return "java.lang.String"; }
    // A null handle has an empty class name, which would leave the error text ending in "got "
    // with nothing after it.
    std::string operator()(const JavaObject& o) const { return o.isNull() ? "null" : o.className(); }
  };
  return std::visit(Namer{}, value);
}

void ThrowJavaTypeMismatch(const JavaValue& value, std::string_view expected, std::string_view where) {
  throw HostError("Java type mismatch at " + std::string(where) + ": expected " + std::string(expected) + ", got " +
                  JavaTypeName(value));
}

void ThrowNullCall(std::string_view method) {
  throw HostError("Java call of '" + std::string(method) + "' on a null object (java.lang.NullPointerException)");
}

JavaObject WrapProxy(std::shared_ptr<JavaProxy> proxy) {
  // A null proxy becomes a Java null without asking for the current runtime.
  if (!proxy) return {};
  return JavaRuntime::Current()->Wrap(std::move(proxy));
}

void JavaMethod::CheckCount(const std::string& name, std::size_t given, std::size_t wanted) {
  // Must pass before the arguments are converted, since they are indexed unchecked: with two
  // wanted and one given, args[1] would read past the end.
  if (given != wanted)
    throw HostError("Java method '" + name + "' takes " + std::to_string(wanted) + " argument(s), was given " +
                    std::to_string(given) + " (java.lang.NoSuchMethodError)");
}

JavaValue JavaProxy::Invoke(const std::string& method, const JavaArgs& args) {
  JavaMethod bound;
  {
    engine::MutexLock lock(mutex_);
    auto it = methods_.find(method);
    if (it == methods_.end())
      throw HostError("Java proxy for '" + javaInterface_ + "' does not implement method '" + method +
                      "' (java.lang.NoSuchMethodError)");
    bound = it->second;
  }
  return bound(args);
}

JavaRunnable::JavaRunnable(std::function<void()> action) : JavaProxy("java.lang.Runnable") {
  Implement("run", [action = std::move(action)] {
    // An empty action makes run do nothing, where calling an empty std::function would throw
    // std::bad_function_call.
    if (action) action();
  });
}

}  // namespace engine::android
