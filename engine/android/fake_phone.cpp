#include "engine/android/fake_phone.h"

#include "engine/android/java_runtime.h"

namespace engine::android {

FakePhone FakePhone::Install(SystemUtilFacts facts) {
  FakePhone phone;
  phone.runtime = std::make_shared<InProcessRuntime>();
  JavaRuntime::Install(phone.runtime);
  phone.systemUtil = FakeSystemUtil::Install(*phone.runtime, std::move(facts));
  phone.activity = FakeActivity::Install(*phone.runtime);
  return phone;
}

}  // namespace engine::android
