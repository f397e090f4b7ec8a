// engine::android::JavaProxy and JavaRunnable: C++ objects that implement a named Java interface
// so the Java side can call them (listeners, callbacks). A proxy passed as a call argument
// becomes a Java object whose methods run Invoke on whatever thread the Java side calls from;
// the Java side keeps the proxy alive while it holds it. JavaRunnable implements
// java.lang.Runnable (the action handed to an activity's runOnUiThread).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/android/java_binding.h"
#include "engine/android/java_object.h"
#include "engine/mutex.h"

namespace engine::android {

class JavaProxy : public std::enable_shared_from_this<JavaProxy> {
 public:
  explicit JavaProxy(std::string javaInterface) : javaInterface_(std::move(javaInterface)) {}
  virtual ~JavaProxy() = default;

  const std::string& javaInterface() const { return javaInterface_; }

  // Called by the Java side. The default runs the method bound with Implement; a method the
  // proxy does not implement fails like a missing interface method.
  virtual JavaValue Invoke(const std::string& method, const JavaArgs& args);

 protected:
  // Binds `method` of the interface to a typed C++ callable (see JavaMethod).
  template <typename F>
  void Implement(const std::string& method, F&& f) {
    engine::MutexLock lock(mutex_);
    methods_[method] = JavaMethod(javaInterface_ + "." + method, std::forward<F>(f));
  }

 private:
  std::string javaInterface_;
  engine::Mutex mutex_;
  std::map<std::string, JavaMethod, std::less<>> methods_ ORB_GUARDED_BY(mutex_);
};

class JavaRunnable final : public JavaProxy {
 public:
  explicit JavaRunnable(std::function<void()> action);
};

}  // namespace engine::android
