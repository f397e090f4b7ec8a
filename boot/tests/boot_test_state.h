// The process-wide state of the boot and what it calls, put back to a fresh app's before each
// test, so every test binary passes run whole and shuffled, not only one test per process.
#pragma once

#include "boot/constants.h"
#include "boot/version_updater.h"
#include "boot/web_url_util.h"
#include "bundles/asset_bundle_local_hash.h"
#include "engine/application.h"
#include "engine/prefs.h"
#include "platform/identity/quick_util.h"

namespace boot_testing {

inline void ResetBootState() {
  engine::PlayerPrefs::Close();  // the next read opens this test's own file
  engine::Application::platform(engine::RuntimePlatform::Android);
  WebURLUtil::ResetSettings();
  Constants::swtichingServerID = 0;
  QuickUtil::isInited = false;
  VersionUpdater::versionInfo.reset();
  VersionUpdater::bundleMode = false;
  AssetBundleLocalHash::isLoaded = false;
  AssetBundleLocalHash::dict.clear();
}

}  // namespace boot_testing
