#include "engine/android/in_process_runtime.h"

#include "engine/android/java_proxy.h"
#include "engine/main_thread.h"

namespace engine::android {

// An instance of a fake class: its methods get the object itself as their first argument.
class InProcessObject final : public JavaPeer, public std::enable_shared_from_this<InProcessObject> {
 public:
  explicit InProcessObject(std::shared_ptr<InProcessClass> cls) : class_(std::move(cls)) {}

  std::string className() const override { return class_->name(); }

  JavaValue Call(const std::string& method, const JavaArgs& args) override {
    auto it = class_->methods_.find(method);
    if (it == class_->methods_.end())
      throw HostError("Java method '" + method + "' not found on class '" + class_->name() +
                      "' (java.lang.NoSuchMethodError); the fake of that class does not register it");
    JavaArgs withSelf;
    withSelf.reserve(args.size() + 1);
    withSelf.emplace_back(JavaObject(shared_from_this()));
    withSelf.insert(withSelf.end(), args.begin(), args.end());
    return it->second(withSelf);
  }

 private:
  std::shared_ptr<InProcessClass> class_;  // methods never change after registration
};

// The Java object a proxy becomes: the Java side's calls go to the proxy's Invoke.
class ProxyPeer final : public JavaPeer {
 public:
  explicit ProxyPeer(std::shared_ptr<JavaProxy> proxy) : proxy_(std::move(proxy)) {}
  std::string className() const override { return proxy_->javaInterface(); }
  JavaValue Call(const std::string& method, const JavaArgs& args) override { return proxy_->Invoke(method, args); }

 private:
  std::shared_ptr<JavaProxy> proxy_;
};

InProcessRuntime::~InProcessRuntime() {
  uiThread_.Stop();
  // The Java side is gone: drop what its classes hold, as its collector would. Static fields may
  // hold instances of their own class (an activity's "currentActivity"), and a fake's methods
  // may hold listeners that hold its objects; objects that outlive the runtime can no longer call.
  engine::MutexLock lock(mutex_);
  for (auto& [name, cls] : classes_) {
    cls->fields_.clear();
    cls->statics_.clear();
    cls->methods_.clear();
  }
}

void InProcessRuntime::Register(InProcessClass cls) {
  auto shared = std::make_shared<InProcessClass>(std::move(cls));
  engine::MutexLock lock(mutex_);
  classes_[shared->name()] = std::move(shared);
}

std::shared_ptr<InProcessClass> InProcessRuntime::ClassNamed(const std::string& className) const {
  engine::MutexLock lock(mutex_);
  auto it = classes_.find(className);
  if (it == classes_.end())
    throw HostError("Java class '" + className +
                    "' not found (java.lang.ClassNotFoundException); register a fake for it with "
                    "InProcessRuntime::Register");
  return it->second;
}

void InProcessRuntime::FindClass(const std::string& className) { ClassNamed(className); }

JavaValue InProcessRuntime::CallStatic(const std::string& className, const std::string& method, const JavaArgs& args) {
  auto cls = ClassNamed(className);
  auto it = cls->statics_.find(method);
  if (it == cls->statics_.end())
    throw HostError("Java static method '" + method + "' not found on class '" + className +
                    "' (java.lang.NoSuchMethodError); the fake of that class does not register it");
  return it->second(args);  // outside the lock: a fake may call back into the runtime
}

JavaValue InProcessRuntime::GetStatic(const std::string& className, const std::string& field) {
  auto cls = ClassNamed(className);
  engine::MutexLock lock(mutex_);
  auto it = cls->fields_.find(field);
  if (it == cls->fields_.end())
    throw HostError("Java static field '" + field + "' not found on class '" + className +
                    "' (java.lang.NoSuchFieldError); the fake of that class does not register it");
  return it->second;
}

void InProcessRuntime::SetStaticField(const std::string& className, const std::string& field, JavaValue value) {
  auto cls = ClassNamed(className);
  engine::MutexLock lock(mutex_);
  cls->fields_[field] = std::move(value);
}

JavaObject InProcessRuntime::NewObject(const std::string& className) {
  return JavaObject(std::make_shared<InProcessObject>(ClassNamed(className)));
}

JavaObject InProcessRuntime::Wrap(std::shared_ptr<JavaProxy> proxy) {
  return JavaObject(std::make_shared<ProxyPeer>(std::move(proxy)));
}

void InProcessRuntime::SendMessage(std::string objectName, std::string method, std::string text) {
  QueueMessage(std::move(objectName), std::move(method), std::move(text));
}

}  // namespace engine::android
