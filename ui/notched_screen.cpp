/*
 * Finds a side length through three gates in turn, full screen, the iPhone platform and the
 * screen's ratio, and the first one that fails gives 0.
 */
#include "ui/notched_screen.h"

#include <string>

#include "engine/application.h"
#include "engine/debug.h"
#include "engine/device.h"
#include "ui/adaptation.h"

int AdaptSpecialScreen::GetSpecialLenght() {
  if (!Adaptation::Constants::isFullScreen) return 0;
  engine::RuntimePlatform platform = engine::Application::platform();
  engine::Debug::Log(std::string("Application.platform:") + engine::Application::PlatformName(platform));
  if (platform != engine::RuntimePlatform::IPhonePlayer) return 0;
  engine::Debug::Log("SystemInfo.deviceModel:" + engine::SystemInfo::deviceModel());
  return GetIphoneLenght();
}

// 2340x1080 is about 2.17 and gives 55; 1280x720 is about 1.78 and gives 0.
int AdaptSpecialScreen::GetIphoneLenght() { return Adaptation::ScreenRatio() > 2.1f ? 55 : 0; }
