// engine::android::InProcessRuntime: the Java side played by C++ in this process, for tests and
// the demo. C++ fakes register "Java classes" by full name (InProcessClass: static methods,
// static fields, instance methods, each typed as JavaMethod describes); calling a class, method
// or field nobody registered fails with a HostError naming it, as on a phone that lacks it. The
// runtime owns the Android UI thread (a real thread) and answers the host the way the Java side
// does: a named message to a named scene object, delivered on the main thread.
// Registration and calls are safe from any thread; a fake's methods run on the caller's thread.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/android/java_binding.h"
#include "engine/android/java_runtime.h"
#include "engine/android/ui_thread.h"
#include "engine/mutex.h"

namespace engine::android {

class InProcessClass {
 public:
  explicit InProcessClass(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }

  template <typename F>
  InProcessClass& Static(const std::string& method, F&& f) {
    statics_[method] = JavaMethod(name_ + "." + method, std::forward<F>(f));
    return *this;
  }
  // The initial value of a static field (InProcessRuntime::SetStaticField changes it later).
  InProcessClass& Field(const std::string& field, JavaValue value) {
    fields_[field] = std::move(value);
    return *this;
  }
  // An instance method: `f` takes the object itself (a JavaObject) before the Java arguments.
  template <typename F>
  InProcessClass& Method(const std::string& method, F&& f) {
    methods_[method] = JavaMethod(name_ + "." + method, std::forward<F>(f));
    return *this;
  }

 private:
  friend class InProcessRuntime;
  friend class InProcessObject;
  std::string name_;
  std::map<std::string, JavaMethod, std::less<>> statics_;
  std::map<std::string, JavaValue, std::less<>> fields_;
  std::map<std::string, JavaMethod, std::less<>> methods_;
};

class InProcessRuntime final : public JavaRuntime {
 public:
  InProcessRuntime() = default;
  ~InProcessRuntime() override;

  // Adds a class, or replaces the one of that name (objects made before keep their methods).
  void Register(InProcessClass cls);
  void SetStaticField(const std::string& className, const std::string& field, JavaValue value);
  // A new instance of a registered class.
  JavaObject NewObject(const std::string& className);

  UiThread& uiThread() { return uiThread_; }

  // The Java side's answer to the host: SendMessage(method, text) to the active scene object
  // named `objectName`, on the main thread at the start of the next frame.
  static void SendMessage(std::string objectName, std::string method, std::string text);

  void FindClass(const std::string& className) override;
  JavaValue CallStatic(const std::string& className, const std::string& method, const JavaArgs& args) override;
  JavaValue GetStatic(const std::string& className, const std::string& field) override;
  JavaObject Wrap(std::shared_ptr<JavaProxy> proxy) override;

 private:
  std::shared_ptr<InProcessClass> ClassNamed(const std::string& className) const;

  mutable engine::Mutex mutex_;
  std::map<std::string, std::shared_ptr<InProcessClass>, std::less<>> classes_ ORB_GUARDED_BY(mutex_);
  UiThread uiThread_;  // last member: joined first, while the classes still exist
};

}  // namespace engine::android
