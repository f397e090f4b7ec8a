/*
 * Gathers facts from the engine, the preferences and the Java side as text, and passes a few app
 * controls straight through. versionInfoData calls the other getters in turn and serializes their
 * results, so one failing Java call makes the whole description fail. Nothing is cached here: each
 * read asks the source again.
 */
#include "platform/settings/game_settings.h"

#include <nlohmann/json.hpp>

#include "engine/application.h"
#include "engine/device.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "platform/settings/game_settings_android.h"
#include "platform/settings/quick_data.h"

std::string GameSettings::versionInfoData() {
  // ordered_json keeps keys in insertion order, where plain nlohmann::json would sort them by
  // name, so reordering these assignments reorders the text.
  nlohmann::ordered_json data;
  data["packageName"] = packageName;
  data["version"] = versionName();
  data["language"] = language();
  data["country"] = country();
  data["device"] = deviceModel();
  data["deviceName"] = deviceName();
  data["resolutions"] = resolution();
  data["carrier"] = carrierName();
  data["platform"] = platform();
  data["os"] = operatingSystem();
  data["memory"] = systemMemorySize();
  data["channel"] = Channel();
  // Goes in as a string even when it holds JSON: {"uid":"u-1"} is written as "{\"uid\":\"u-1\"}",
  // so a reader has to parse it a second time.
  data["accountId"] = QuickData::loginUserInfo;
  data["accountType"] = "quick";
  // Facts come from the device and the channel SDK: bytes that are not UTF-8 become U+FFFD
  // rather than failing the boot request.
  return data.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string GameSettings::versionName() { return engine::Application::version(); }

std::string GameSettings::language() {
  // "none" doubles as the marker for a missing key, so a preference that really holds "none" is
  // also replaced by "2".
  std::string stored = engine::PlayerPrefs::GetString("Language", "none");
  if (stored != "none") return stored;
  engine::PlayerPrefs::SetString("Language", "2");
  return "2";
}

std::string GameSettings::country() { return GameSettingsAndroid::getCountry(); }
std::string GameSettings::deviceModel() { return engine::SystemInfo::deviceModel(); }
std::string GameSettings::deviceName() { return engine::SystemInfo::deviceName(); }

std::string GameSettings::resolution() {
  return std::to_string(engine::Screen::width()) + "*" + std::to_string(engine::Screen::height());
}

std::string GameSettings::carrierName() { return GameSettingsAndroid::getCarrierName(); }

std::string GameSettings::platform() {
  // A platform other than the two named, such as LinuxPlayer, takes the default branch.
  switch (engine::Application::platform()) {
    case engine::RuntimePlatform::Android: return "Android";
    case engine::RuntimePlatform::IPhonePlayer: return "IOS";
    default: return "Standalone";
  }
}

std::string GameSettings::operatingSystem() { return engine::SystemInfo::operatingSystem(); }
std::string GameSettings::systemMemorySize() { return std::to_string(engine::SystemInfo::systemMemorySize()); }
std::string GameSettings::Channel() { return GameSettingsAndroid::Channel(); }
void GameSettings::LoadScene(const std::string& sceneName) { engine::SceneManager::LoadScene(sceneName); }
std::string GameSettings::bundleIdentifier() { return engine::Application::identifier(); }
std::string GameSettings::systemLanguage() { return engine::SystemLanguageName(engine::SystemInfo::systemLanguage()); }
int GameSettings::targetFrameRate() { return engine::Application::targetFrameRate(); }
void GameSettings::targetFrameRate(int value) { engine::Application::targetFrameRate(value); }
void GameSettings::OpenURL(const std::string& url) { engine::Application::OpenURL(url); }
void GameSettings::QuitGame() { engine::Application::Quit(); }
bool GameSettings::isAppInstalled(const std::string& packageName) { return GameSettingsAndroid::isPackageInstalled(packageName); }
// Returns the Android ID, whatever the name suggests.
std::string GameSettings::getIDFA() { return GameSettingsAndroid::getAndroidID(); }
std::string GameSettings::getApplicationMetaData(const std::string& name) { return GameSettingsAndroid::getApplicationMetaData(name); }
void GameSettings::SetWakeLock(bool isEnabled) { GameSettingsAndroid::setWakeLock(isEnabled); }
