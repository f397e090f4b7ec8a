/*
 * Finds Java classes by name through a process-wide cache and runs calls behind a guard that turns
 * exceptions into warnings.
 */
#include "platform/analytics/java_bridge.h"

#include <map>
#include <string_view>

#include "engine/debug.h"
#include "engine/error.h"

namespace analytics {

engine::android::JavaClass JavaClassNamed(const char* className) {
  static std::map<std::string, engine::android::CachedJavaClass, std::less<>> classes;
  // The transparent std::less<> lets this lookup use a string_view, so a hit builds no
  // std::string.
  auto it = classes.find(std::string_view(className));
  if (it == classes.end()) it = classes.try_emplace(className, className).first;
  return it->second.get();
}

void CallForBoot(const std::string& what, const std::function<void()>& call) {
  try {
    call();
  } catch (const std::exception& e) {
    engine::Debug::LogWarning(what + " failed: " + engine::DescribeException(e));
  }
}

}  // namespace analytics
