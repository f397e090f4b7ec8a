// engine::android::JavaRuntime: the seam between the host and the phone's Java side. The host
// reaches Java only through JavaClass, JavaObject and JavaProxy, which call the runtime
// installed here. The default is an empty InProcessRuntime (in_process_runtime.h), where C++
// fakes register as Java classes; a runtime over a real Java VM would plug in the same way.
// Install at start-up, before any Java call; Current may be called from any thread.
#pragma once

#include <memory>
#include <string>

#include "engine/android/java_object.h"

namespace engine::android {

class JavaRuntime {
 public:
  virtual ~JavaRuntime() = default;

  // Each fails with a HostError naming the class, method or field when the Java side lacks it.
  virtual void FindClass(const std::string& className) = 0;
  virtual JavaValue CallStatic(const std::string& className, const std::string& method, const JavaArgs& args) = 0;
  virtual JavaValue GetStatic(const std::string& className, const std::string& field) = 0;
  // A Java object that forwards the Java side's calls to `proxy`.
  virtual JavaObject Wrap(std::shared_ptr<JavaProxy> proxy) = 0;

  static std::shared_ptr<JavaRuntime> Current();
  static void Install(std::shared_ptr<JavaRuntime> runtime);
  // Whether `runtime` is the one installed now (false for an empty or expired one). It takes no
  // share of the runtime, so a handle kept for an old runtime never becomes the one that ends it.
  static bool IsCurrent(const std::weak_ptr<JavaRuntime>& runtime);
};

}  // namespace engine::android
