// engine::android::FakeSystemUtil: the app's Java utility class com.zeltravon.orbelline.SystemUtil
// played in process, with facts a test or the demo sets (channel, country, carrier, Android id,
// manifest metadata, installed packages). Its static methods take the activity first, as the
// real class does, and fail like a NullPointerException when it is null. Any thread may call.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/android/in_process_runtime.h"
#include "engine/mutex.h"

namespace engine::android {

struct SystemUtilFacts {
  std::string channel = "orbhost";
  std::string country = "US";
  std::string carrierName = "Orbhost Mobile";
  std::string androidId = "5f2a9c0e7b14d386";
  std::map<std::string, std::string> metadata = {{"CHANNEL", "orbhost"}};
  std::set<std::string> installedPackages;
};

class FakeSystemUtil {
 public:
  static constexpr const char* kClassName = "com.zeltravon.orbelline.SystemUtil";

  // Registers the class with `runtime`; the returned fake changes facts and reads what was set.
  static std::shared_ptr<FakeSystemUtil> Install(InProcessRuntime& runtime, SystemUtilFacts facts = {});

  SystemUtilFacts facts() const;
  void facts(SystemUtilFacts value);
  // Every setWakeLock call's argument, in order.
  std::vector<bool> wakeLockCalls() const;

 private:
  mutable engine::Mutex mutex_;
  SystemUtilFacts facts_ ORB_GUARDED_BY(mutex_);
  std::vector<bool> wakeLocks_ ORB_GUARDED_BY(mutex_);
};

}  // namespace engine::android
