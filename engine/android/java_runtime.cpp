#include "engine/android/java_runtime.h"

#include <mutex>

#include "engine/android/in_process_runtime.h"
#include "engine/android/java_class.h"

namespace engine::android {
namespace {

struct Installed {
  std::mutex mutex;
  std::shared_ptr<JavaRuntime> runtime;
};

// Never destroyed, as the Java VM of an app is never torn down: a runtime released at exit would
// run its UI thread's queue while the statics its tasks use are being destroyed.
Installed& Slot() {
  static Installed* slot = new Installed;
  return *slot;
}

}  // namespace

std::shared_ptr<JavaRuntime> JavaRuntime::Current() {
  Installed& slot = Slot();
  std::lock_guard lock(slot.mutex);
  if (!slot.runtime) slot.runtime = std::make_shared<InProcessRuntime>();
  return slot.runtime;
}

void JavaRuntime::Install(std::shared_ptr<JavaRuntime> runtime) {
  Installed& slot = Slot();
  std::lock_guard lock(slot.mutex);
  slot.runtime = std::move(runtime);
}

JavaClass::JavaClass(std::string className) : name_(std::move(className)) { JavaRuntime::Current()->FindClass(name_); }

}  // namespace engine::android
