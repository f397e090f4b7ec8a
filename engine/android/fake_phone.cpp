/*
 * Builds a new runtime, makes it the current one and registers every fake on it, returning handles
 * to them all.
 */
#include "engine/android/fake_phone.h"

#include "engine/android/java_runtime.h"

namespace engine::android {

FakePhone FakePhone::Install(SystemUtilFacts facts) {
  FakePhone phone;
  phone.runtime = std::make_shared<InProcessRuntime>();
  JavaRuntime::Install(phone.runtime);
  // Some fakes keep a plain pointer or reference into this runtime, so it has to outlive them; the
  // returned struct holds a share of it.
  InProcessRuntime& runtime = *phone.runtime;
  phone.systemUtil = FakeSystemUtil::Install(runtime, std::move(facts));
  phone.activity = FakeActivity::Install(runtime);
  phone.channelSdk = FakeChannelSdk::Install(runtime);
  phone.gameService = FakeGameService::Install(runtime);
  phone.store = FakeStore::Install(runtime);
  phone.analytics = FakeAnalytics::Install(runtime);
  phone.dialog = FakeDialog::Install(runtime);
  phone.mail = FakeMail::Install(runtime);
  phone.imageShare = FakeImageShare::Install(runtime);
  phone.pushToken = FakePushToken::Install(runtime);
  return phone;
}

}  // namespace engine::android
