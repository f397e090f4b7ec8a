#include "engine/android/fake_system_util.h"

#include "engine/android/call_log.h"

namespace engine::android {

std::shared_ptr<FakeSystemUtil> FakeSystemUtil::Install(InProcessRuntime& runtime, SystemUtilFacts facts) {
  auto fake = std::make_shared<FakeSystemUtil>();
  {
    engine::MutexLock lock(fake->mutex_);  // not shared yet, but the analysis cannot know
    fake->facts_ = std::move(facts);
  }
  // The class's methods share the fake (which holds no Java objects, so nothing cycles).
  InProcessClass cls(kClassName);
  cls.Static("getChannel", [fake](JavaObject activity) {
       RequireActivity(activity, "SystemUtil.getChannel");
       return fake->facts().channel;
     })
      .Static("isPackageInstalled", [fake](JavaObject activity, std::string packageName) {
        RequireActivity(activity, "SystemUtil.isPackageInstalled");
        return fake->facts().installedPackages.count(packageName) > 0;
      })
      .Static("getCountry", [fake] { return fake->facts().country; })
      .Static("getAndroidID", [fake](JavaObject activity) {
        RequireActivity(activity, "SystemUtil.getAndroidID");
        return fake->facts().androidId;
      })
      .Static("getApplicationMetaData", [fake](JavaObject activity, std::string name) -> JavaValue {
        RequireActivity(activity, "SystemUtil.getApplicationMetaData");
        auto facts = fake->facts();
        auto it = facts.metadata.find(name);
        if (it == facts.metadata.end()) return JavaObject();  // Java answers null for a missing entry
        return it->second;
      })
      .Static("getCarrierName", [fake](JavaObject activity) {
        RequireActivity(activity, "SystemUtil.getCarrierName");
        return fake->facts().carrierName;
      })
      .Static("setWakeLock", [fake](JavaObject activity, bool enabled) {
        RequireActivity(activity, "SystemUtil.setWakeLock");
        engine::MutexLock lock(fake->mutex_);
        fake->wakeLocks_.push_back(enabled);
      });
  runtime.Register(std::move(cls));
  return fake;
}

SystemUtilFacts FakeSystemUtil::facts() const {
  engine::MutexLock lock(mutex_);
  return facts_;
}

void FakeSystemUtil::facts(SystemUtilFacts value) {
  engine::MutexLock lock(mutex_);
  facts_ = std::move(value);
}

std::vector<bool> FakeSystemUtil::wakeLockCalls() const {
  engine::MutexLock lock(mutex_);
  return wakeLocks_;
}

}  // namespace engine::android
