// AdjustTokens: the two channel token tables of AdjustUtil — for the channel whose name holds
// "zeltravon" and for the one whose name holds "taptap" — each mapping the 21 incoming event
// tokens to that channel's 6-character event tokens. Constant data; any thread.
#pragma once

#include <map>
#include <string>

class AdjustTokens {
 public:
  static const std::map<std::string, std::string>& zeltravon();
  static const std::map<std::string, std::string>& taptap();
};
