#include "engine/android/java_runtime.h"

#include <utility>

#include "engine/android/in_process_runtime.h"
#include "engine/android/java_class.h"
#include "engine/mutex.h"

namespace engine::android {
namespace {

struct Installed {
  engine::Mutex mutex;
  std::shared_ptr<JavaRuntime> runtime ORB_GUARDED_BY(mutex);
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
  engine::MutexLock lock(slot.mutex);
  if (!slot.runtime) slot.runtime = std::make_shared<InProcessRuntime>();
  return slot.runtime;
}

void JavaRuntime::Install(std::shared_ptr<JavaRuntime> runtime) {
  Installed& slot = Slot();
  engine::MutexLock lock(slot.mutex);
  slot.runtime = std::move(runtime);
}

bool JavaRuntime::IsCurrent(const std::weak_ptr<JavaRuntime>& runtime) {
  Installed& slot = Slot();
  engine::MutexLock lock(slot.mutex);
  // Same control block: a later runtime never shares one with an earlier, even at the same address.
  return slot.runtime && !runtime.owner_before(slot.runtime) && !slot.runtime.owner_before(runtime);
}

CachedJavaClass::CachedJavaClass(std::string className) : name_(std::move(className)) {}

JavaClass CachedJavaClass::get() {
  engine::MutexLock lock(mutex_);
  if (!class_ || !JavaRuntime::IsCurrent(madeFor_)) {
    std::shared_ptr<JavaRuntime> runtime = JavaRuntime::Current();
    class_.reset();  // a failed lookup in the new runtime leaves nothing to reuse
    class_.emplace(name_);
    madeFor_ = runtime;
  }
  return *class_;
}

JavaClass::JavaClass(std::string className) : name_(std::move(className)) { JavaRuntime::Current()->FindClass(name_); }

}  // namespace engine::android
