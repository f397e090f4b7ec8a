// sdk::Attribution: the attribution SDK as the host calls it — events tracked by event token,
// optionally with revenue and its currency and with partner parameters, and the push-notification
// device token. Headless, it records each call in order; scripted to fail, a call throws the
// SDK's error (a HostError) and records nothing. It logs event tokens only, never partner
// parameters (they carry personal data). Main thread only.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sdk {

struct AttributionEvent {
  std::string token;
  std::optional<double> revenue;
  std::string currency;  // with revenue
  std::vector<std::pair<std::string, std::string>> partnerParameters;
  bool operator==(const AttributionEvent&) const = default;
};

class Attribution {
 public:
  static void TrackEvent(const AttributionEvent& event);
  static void SetDeviceToken(const std::string& token);

  static const std::vector<AttributionEvent>& events();
  static const std::vector<std::string>& deviceTokens();
  // Every later call fails with `message`; empty: calls succeed again.
  static void failWith(std::string message);
  // For tests: forgets what was recorded and the scripted failure, as a new process starts.
  static void ResetForTests();
};

}  // namespace sdk
