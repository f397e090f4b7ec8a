// engine::android::JavaClass: a handle to a Java class of the app, for its static methods and
// static fields. Making one fails, as a missing Java class would, when the runtime has no class
// of that name; calling a method or reading a field it lacks fails naming both. Results are
// typed as in JavaObject::Call. Calls go to the runtime installed at the time of the call, so a
// handle kept for the process still works after another runtime is installed (each test installs
// its own phone). Any thread may call.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/android/java_object.h"
#include "engine/android/java_runtime.h"
#include "engine/mutex.h"

namespace engine::android {

class JavaClass {
 public:
  explicit JavaClass(std::string className);

  const std::string& name() const { return name_; }

  template <typename R = void, typename... Args>
  R CallStatic(std::string_view method, Args&&... args) const {
    std::string m(method);
    JavaValue result = JavaRuntime::Current()->CallStatic(name_, m, MakeJavaArgs(std::forward<Args>(args)...));
    return FromJava<R>(result, name_ + "." + m + " result");
  }

  template <typename R>
  R GetStatic(std::string_view field) const {
    std::string f(field);
    return FromJava<R>(JavaRuntime::Current()->GetStatic(name_, f), name_ + "." + f);
  }

 private:
  std::string name_;
};

// A JavaClass kept for the process: made on first use, and made again once another runtime is
// installed, so the class is looked up (and reported missing) in the runtime that answers its
// calls, not only in the first one. Any thread may call.
class CachedJavaClass {
 public:
  explicit CachedJavaClass(std::string className);

  const std::string& name() const { return name_; }
  // Fails as JavaClass's constructor does; the next call tries again.
  JavaClass get();

 private:
  const std::string name_;
  engine::Mutex mutex_;
  std::optional<JavaClass> class_ ORB_GUARDED_BY(mutex_);
  std::weak_ptr<JavaRuntime> madeFor_ ORB_GUARDED_BY(mutex_);
};

}  // namespace engine::android
