// AdjustUtil: events for the attribution SDK (sdk/attribution.h), called directly. On Android
// an incoming event token is translated through the table of the app's channel (the manifest
// entry "CHANNEL"); a token that translates to empty is silently not sent. On iPhone tokens
// pass unchanged. Personal data (name, email, phone) goes only to the SDK, never to a log.
// Main thread only.
#pragma once

#include <string>

class AdjustUtil {
 public:
  static std::string getEventToken(const std::string& token);
  // Revenue `sum` in "CNY"; `sku` is not sent.
  static void Purchase(const std::string& eventToken, double sum, const std::string& sku);
  static void Common(const std::string& eventToken);
  static void UploadUser(const std::string& eventToken, const std::string& name, const std::string& email,
                         const std::string& phone);
  static void SetDeviceToken(const std::string& token);
};
