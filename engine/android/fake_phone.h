// engine::android::FakePhone: the phone's Java side as a headless host runs it — a fresh
// in-process runtime with every fake of the app's Java classes (system facts, activity, channel
// SDK, game-service sign-in, store, analytics, dialog, mail, image share, push token), installed
// as the current runtime. The CLI installs one at start-up; tests install one and script the
// fakes they check.
#pragma once

#include <memory>

#include "engine/android/fake_activity.h"
#include "engine/android/fake_analytics.h"
#include "engine/android/fake_channel_sdk.h"
#include "engine/android/fake_dialog.h"
#include "engine/android/fake_game_service.h"
#include "engine/android/fake_image_share.h"
#include "engine/android/fake_mail.h"
#include "engine/android/fake_push_token.h"
#include "engine/android/fake_store.h"
#include "engine/android/fake_system_util.h"
#include "engine/android/in_process_runtime.h"

namespace engine::android {

struct FakePhone {
  std::shared_ptr<InProcessRuntime> runtime;
  std::shared_ptr<FakeSystemUtil> systemUtil;
  std::shared_ptr<FakeActivity> activity;
  std::shared_ptr<FakeChannelSdk> channelSdk;
  std::shared_ptr<FakeGameService> gameService;
  std::shared_ptr<FakeStore> store;
  std::shared_ptr<FakeAnalytics> analytics;
  std::shared_ptr<FakeDialog> dialog;
  std::shared_ptr<FakeMail> mail;
  std::shared_ptr<FakeImageShare> imageShare;
  std::shared_ptr<FakePushToken> pushToken;

  static FakePhone Install(SystemUtilFacts facts = {});
};

}  // namespace engine::android
