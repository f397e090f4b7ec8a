/*
 * Caches Java class handles by name and guards the boot's calls. The cache has no lock, which is
 * why it belongs to the main thread.
 */
#include "platform/analytics/java_bridge.h"

#include <map>

#include "engine/debug.h"
#include "engine/error.h"

namespace analytics {

engine::android::JavaClass JavaClassNamed(const char* className) {
  static std::map<std::string, engine::android::JavaClass> classes;
  auto it = classes.find(className);
  // If making the handle throws, nothing is stored and the next call tries again.
  if (it == classes.end()) it = classes.emplace(className, engine::android::JavaClass(className)).first;
  return it->second;
}

void CallForBoot(const std::string& what, const std::function<void()>& call) {
  try {
    call();
  } catch (const std::exception& e) {
    engine::Debug::LogWarning(what + " failed: " + engine::DescribeException(e));
  }
}

}  // namespace analytics
