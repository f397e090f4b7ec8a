/*
 * Translates an incoming event token for the current platform and channel, then passes the event
 * to the attribution SDK. The three event methods all go through getEventToken and send nothing
 * when it returns an empty string.
 */
#include "platform/analytics/adjust_util.h"

#include <algorithm>
#include <cctype>

#include "engine/application.h"
#include "platform/analytics/adjust_tokens.h"
#include "platform/settings/game_settings.h"
#include "sdk/attribution.h"

std::string AdjustUtil::getEventToken(const std::string& token) {
  if (engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer) return token;
  std::string channel = GameSettings::getApplicationMetaData("CHANNEL");
  // Lower case makes the searches below ignore case, so "TapTap_CN" matches "taptap". The lambda
  // takes unsigned char because tolower is undefined for negative char values.
  std::transform(channel.begin(), channel.end(), channel.begin(), [](unsigned char c) { return std::tolower(c); });
  const std::map<std::string, std::string>* table = nullptr;
  // A channel name that holds both words uses this first table.
  if (channel.find("zeltravon") != std::string::npos) table = &AdjustTokens::zeltravon();
  else if (channel.find("taptap") != std::string::npos) table = &AdjustTokens::taptap();
  if (!table) return {};
  auto it = table->find(token);
  // An unknown token becomes empty rather than passing through, which is what stops the event from
  // being sent.
  return it == table->end() ? std::string() : it->second;
}

void AdjustUtil::Purchase(const std::string& eventToken, double sum, const std::string&) {
  std::string token = getEventToken(eventToken);
  if (!token.empty()) sdk::Attribution::TrackEvent({.token = token, .revenue = sum, .currency = "CNY"});
}

void AdjustUtil::Common(const std::string& eventToken) {
  std::string token = getEventToken(eventToken);
  if (!token.empty()) sdk::Attribution::TrackEvent({.token = token});
}

void AdjustUtil::UploadUser(const std::string& eventToken, const std::string& name, const std::string& email,
                            const std::string& phone) {
  std::string token = getEventToken(eventToken);
  if (!token.empty())
    sdk::Attribution::TrackEvent({.token = token, .partnerParameters = {{"name", name}, {"email", email}, {"phone", phone}}});
}

void AdjustUtil::SetDeviceToken(const std::string& token) { sdk::Attribution::SetDeviceToken(token); }
