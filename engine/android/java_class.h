// engine::android::JavaClass: a handle to a Java class of the app, for its static methods and
// static fields. Making one fails, as a missing Java class would, when the runtime has no class
// of that name; calling a method or reading a field it lacks fails naming both. Results are
// typed as in JavaObject::Call. Any thread may call.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/android/java_object.h"
#include "engine/android/java_runtime.h"

namespace engine::android {

class JavaClass {
 public:
  explicit JavaClass(std::string className);

  const std::string& name() const { return name_; }

  template <typename R = void, typename... Args>
  R CallStatic(std::string_view method, Args&&... args) const {
    std::string m(method);
    JavaValue result = runtime_->CallStatic(name_, m, MakeJavaArgs(std::forward<Args>(args)...));
    return FromJava<R>(result, name_ + "." + m + " result");
  }

  template <typename R>
  R GetStatic(std::string_view field) const {
    std::string f(field);
    return FromJava<R>(runtime_->GetStatic(name_, f), name_ + "." + f);
  }

 private:
  std::string name_;
  std::shared_ptr<JavaRuntime> runtime_;
};

}  // namespace engine::android
