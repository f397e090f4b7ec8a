// engine::android::FakePhone: the phone's Java side as a headless host runs it — a fresh
// in-process runtime with the app's SystemUtil and activity fakes, installed as the current
// runtime. The CLI installs one at start-up; tests install one with the facts they check.
#pragma once

#include <memory>

#include "engine/android/fake_activity.h"
#include "engine/android/fake_system_util.h"
#include "engine/android/in_process_runtime.h"

namespace engine::android {

struct FakePhone {
  std::shared_ptr<InProcessRuntime> runtime;
  std::shared_ptr<FakeSystemUtil> systemUtil;
  std::shared_ptr<FakeActivity> activity;

  static FakePhone Install(SystemUtilFacts facts = {});
};

}  // namespace engine::android
