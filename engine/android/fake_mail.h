// engine::android::FakeMail: the app's mail class com.zeltravon.orbelline.ui.MailUI played in
// process: "sendMail" (activity, address, subject) is logged; no answer. Any thread may call.
#pragma once

#include <memory>

#include "engine/android/call_log.h"
#include "engine/android/in_process_runtime.h"

namespace engine::android {

class FakeMail {
 public:
  static constexpr const char* kClassName = "com.zeltravon.orbelline.ui.MailUI";

  static std::shared_ptr<FakeMail> Install(InProcessRuntime& runtime);

  CallLog& log() { return log_; }

 private:
  CallLog log_;
};

}  // namespace engine::android
