/*
 * Holds the two translation tables that AdjustUtil::getEventToken chooses between by channel name.
 * Both have the same 21 keys, so an event known to one channel is known to the other: "70txsl"
 * becomes "o9072e" in the first and "8u5s0e" in the second. A new event needs a row in both, or it
 * is dropped on the channel that lacks it.
 */
#include "platform/analytics/adjust_tokens.h"

// Incoming event tokens (as the scripts name events) and the tokens each channel's attribution
// account registered for them.
const std::map<std::string, std::string>& AdjustTokens::zeltravon() {
  // Built on the first call and kept until the process exits, so callers may hold the returned
  // reference or a pointer to it.
  static const std::map<std::string, std::string> table = {
      {"70txsl", "o9072e"}, {"8rhbpy", "3no4um"}, {"0q6uzi", "xb71dv"},
      {"9dimj8", "k9ouxl"}, {"9nv8he", "nt1w2f"}, {"t0f64j", "7g7am9"},
      {"06vb1x", "l2326i"}, {"dwd4xa", "8942as"}, {"zph9np", "qla3vv"},
      {"7xdrer", "ndrg7a"}, {"m989iq", "bh4tng"}, {"twukvg", "b38obz"},
      {"rvadwb", "h1d8dm"}, {"3r4dmt", "8qrww8"}, {"qe5b7i", "0za7vf"},
      {"z5zlmq", "csuuhv"}, {"jhnd8t", "i8p5s2"}, {"uudk0f", "hqpe0t"},
      {"tqz4e8", "m4xin6"}, {"f8po8q", "jsf127"}, {"ksd5z5", "y7j9jk"},
  };
  return table;
}

const std::map<std::string, std::string>& AdjustTokens::taptap() {
  static const std::map<std::string, std::string> table = {
      {"70txsl", "8u5s0e"}, {"8rhbpy", "pkjp19"}, {"0q6uzi", "u826is"},
      {"9dimj8", "p5q6mx"}, {"9nv8he", "ahv5e1"}, {"t0f64j", "f6ypke"},
      {"06vb1x", "sesv3u"}, {"dwd4xa", "jjrtyu"}, {"zph9np", "6j1gqp"},
      {"7xdrer", "nn8x1y"}, {"m989iq", "rftznu"}, {"twukvg", "acdw5z"},
      {"rvadwb", "1qt2k0"}, {"3r4dmt", "nmnxmo"}, {"qe5b7i", "ye3mw6"},
      {"z5zlmq", "i42fip"}, {"jhnd8t", "1zozy5"}, {"uudk0f", "vpuynl"},
      {"tqz4e8", "5a4g04"}, {"f8po8q", "gl5bq4"}, {"ksd5z5", "imkqjc"},
  };
  return table;
}
