/*
 * Turns a build mode, a platform and a handful of static strings into finished server URLs. An
 * endpoint function joins serverURL with a fixed path; serverURL picks the platform's branch,
 * which first makes sure the settings are read, then tries the override, then takes the base of
 * the mode. Nothing built is cached, so a change to a field or to the mode shows in the next URL
 * asked for. The settings resource is read by the first function that needs a base, and again only
 * after ResetSettings or a direct LoadSettings call.
 */
#include "boot/web_url_util.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "boot/constants.h"
#include "boot/game_build_settings.h"
#include "engine/application.h"
#include "engine/assets.h"
#include "engine/debug.h"
#include "engine/resources.h"

namespace {

// Ties a key of the JSON resource to the static string it fills, so LoadSettings writes straight
// into the public field.
struct Setting {
  const char* key;
  std::string* field;
};

// The override has no row here, so a "specialServerURL" key in the resource is reported as unknown
// and ignored. A new base needs a row here and an entry in ResetSettings.
const Setting kSettings[] = {
    {"serverURLIOSDev", &WebURLUtil::serverURLIOSDev},
    {"serverURLIOSAlpha", &WebURLUtil::serverURLIOSAlpha},
    {"serverURLIOSDis", &WebURLUtil::serverURLIOSDis},
    {"serverURLAndroidDev", &WebURLUtil::serverURLAndroidDev},
    {"serverURLAndroidAlpha", &WebURLUtil::serverURLAndroidAlpha},
    {"serverURLAndroidDis", &WebURLUtil::serverURLAndroidDis},
    {"serverIPBaseURL", &WebURLUtil::serverIPBaseURL},
};

std::string ByMode(const std::string& dev, const std::string& alpha, const std::string& dis) {
  switch (GameBuildSettings::mode()) {
    case BuildMode::dev: return dev;
    case BuildMode::alpha: return alpha;
    case BuildMode::dis: return dis;
  }
  return {};
}

// The override when it is long enough, with its trailing "/" made sure of (and stored back).
bool TakeSpecial(std::string& out) {
  // A reference, not a copy: the "/" is added to the shared field itself, so the next call finds
  // it there and adds nothing.
  std::string& special = WebURLUtil::specialServerURL;
  // "abcdef" (6 characters) is passed over, "abcdefg" (7) is taken as "abcdefg/". The test also
  // keeps back() from running on an empty string.
  if (special.size() <= 6) return false;
  if (special.back() != '/') special += '/';
  out = special;
  return true;
}

}  // namespace

void WebURLUtil::LoadSettings() {
  // Set before the read, so a missing or malformed resource is reported once and not again for
  // each URL built.
  settingsLoaded_ = true;
  const std::string name = kSettingsResource;
  auto asset = engine::Resources::Load<engine::TextAsset>(name);
  if (!asset) {
    engine::Debug::LogError("built-in resource '" + name + "' is missing: the server base URLs stay empty (put " +
                            name + ".json in the resources folder '" + engine::Resources::root() + "')");
    return;
  }
  // With exceptions turned off, bad syntax gives a discarded value, which is not an object either;
  // the one test below covers both cases.
  nlohmann::json data = nlohmann::json::parse(asset->text(), nullptr, false);
  if (!data.is_object()) {
    engine::Debug::LogError("built-in resource '" + name + "' is not a JSON object of URLs: the server base URLs stay empty");
    return;
  }
  for (auto it = data.begin(); it != data.end(); ++it) {
    const Setting* setting = nullptr;
    for (const Setting& s : kSettings)
      if (it.key() == s.key) setting = &s;
    if (!setting) {
      engine::Debug::LogWarning("built-in resource '" + name + "': unknown key '" + it.key() + "' is ignored");
      continue;
    }
    if (!it->is_string()) {
      engine::Debug::LogError("built-in resource '" + name + "': " + it.key() + " must be a string, got " +
                              it->type_name());
      continue;
    }
    std::string url = it->get<std::string>();
    // An empty value stays empty: it gets no lone "/", and back() is not called on it.
    if (!url.empty() && url.back() != '/') {
      engine::Debug::LogWarning("built-in resource '" + name + "': " + it.key() + " '" + url +
                                "' does not end with \"/\"; one is added");
      url += '/';
    }
    // A field that already has a value wins over the resource. Such a value skips the "/" check
    // above, so whoever sets it must end it with "/".
    if (setting->field->empty()) *setting->field = std::move(url);
  }
}

void WebURLUtil::ResetSettings() {
  for (std::string* field : {&specialServerURL, &serverURLIOSDev, &serverURLIOSAlpha, &serverURLIOSDis,
                             &serverURLAndroidDev, &serverURLAndroidAlpha, &serverURLAndroidDis, &serverIPBaseURL})
    field->clear();
  settingsLoaded_ = false;
}

void WebURLUtil::EnsureSettings() {
  if (!settingsLoaded_) LoadSettings();
}

std::string WebURLUtil::platform() { return Constants::platform(); }

std::string WebURLUtil::serverURLAndroid() {
  EnsureSettings();
  std::string url;
  if (TakeSpecial(url)) return url;
  return ByMode(serverURLAndroidDev, serverURLAndroidAlpha, serverURLAndroidDis);
}

std::string WebURLUtil::serverURLIOS() {
  EnsureSettings();
  std::string url;
  if (TakeSpecial(url)) return url;
  return ByMode(serverURLIOSDev, serverURLIOSAlpha, serverURLIOSDis);
}

// The desktop (an editor or a Linux player) asks the full-info path "serverFullInfo", which is
// the iOS account server's, so it takes the iOS bases: full HTTP URLs with scheme and port,
// unlike the Android login server's host-name bases.
std::string WebURLUtil::serverURL() {
  return platform() == "Android" ? serverURLAndroid() : serverURLIOS();
}

namespace {

// The platform's field of one mode (the iOS one on the desktop, as for serverURL).
std::string PlatformBase(const std::string& android, const std::string& ios) {
  return WebURLUtil::platform() == "Android" ? android : ios;
}

}  // namespace

std::string WebURLUtil::serverURLDev() {
  EnsureSettings();
  return PlatformBase(serverURLAndroidDev, serverURLIOSDev);
}
std::string WebURLUtil::serverURLAlpha() {
  EnsureSettings();
  return PlatformBase(serverURLAndroidAlpha, serverURLIOSAlpha);
}
std::string WebURLUtil::serverURLDis() {
  EnsureSettings();
  return PlatformBase(serverURLAndroidDis, serverURLIOSDis);
}

std::string WebURLUtil::FullInfoPath() { return platform() == "Android" ? "androidFullInfo" : "serverFullInfo"; }

std::string WebURLUtil::serverFullInfoURL() { return serverURL() + FullInfoPath(); }
std::string WebURLUtil::serverStateURL() { return serverURL() + "serverState"; }
std::string WebURLUtil::appVersionURL() { return serverURL() + "appVersion"; }
std::string WebURLUtil::serverInfoURL() { return serverURL() + "serverInfo"; }
std::string WebURLUtil::assetManifestURL() { return serverURL() + "resource/Bundles"; }
std::string WebURLUtil::luaManifestURL() { return serverURL() + "resource/LuaPlugins"; }
std::string WebURLUtil::exceptionReportURL() { return serverURL() + "exceptionUpload"; }

// Does not pass through serverURL, so it has to make sure of the settings itself; the override and
// the build mode play no part.
std::string WebURLUtil::serverIPURL() {
  EnsureSettings();
  return serverIPBaseURL + FullInfoPath();
}

void WebURLUtil::OpenURL(const std::string& url) { engine::Application::OpenURL(url); }
