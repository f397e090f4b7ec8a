#include "platform/analytics/java_bridge.h"

#include "engine/debug.h"
#include "engine/error.h"

namespace analytics {

engine::android::JavaClass JavaClassNamed(const char* className) { return engine::android::JavaClass(className); }

void CallForBoot(const std::string& what, const std::function<void()>& call) {
  try {
    call();
  } catch (const std::exception& e) {
    engine::Debug::LogWarning(what + " failed: " + engine::DescribeException(e));
  }
}

}  // namespace analytics
