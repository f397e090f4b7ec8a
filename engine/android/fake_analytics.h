// engine::android::FakeAnalytics: the app's analytics and attribution classes played in
// process — com.zeltravon.orbelline.appsflyer.AppsflyerUtil, .countly.CountlyUtil and
// .umeng.UmengUtil — with one ordered event log for all three ("CountlyUtil.ZV_Countly_Init(…)").
// The activity argument is checked but not logged. Scripted to fail, every call throws as a
// Java exception would. Any thread may call.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "engine/android/call_log.h"
#include "engine/android/in_process_runtime.h"

namespace engine::android {

class FakeAnalytics {
 public:
  static constexpr const char* kAppsflyerClass = "com.zeltravon.orbelline.appsflyer.AppsflyerUtil";
  static constexpr const char* kCountlyClass = "com.zeltravon.orbelline.countly.CountlyUtil";
  static constexpr const char* kUmengClass = "com.zeltravon.orbelline.umeng.UmengUtil";

  static std::shared_ptr<FakeAnalytics> Install(InProcessRuntime& runtime);

  void failing(bool value) { failing_ = value; }
  CallLog& log() { return log_; }

  // A double as the log shows it (shortest form: 6, 0.99).
  static std::string Text(double value);

 private:
  void Record(const std::string& cls, const std::string& method, const std::vector<std::string>& args);

  CallLog log_;
  std::atomic<bool> failing_ = false;
};

}  // namespace engine::android
