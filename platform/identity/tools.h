// Tools: the character-shift scrambler of the saved account name. EncodeString adds codeOffset
// to every 16-bit unit and DecodeString subtracts it, wrapping within 16 bits, so the two are
// exact inverses for every text (a shifted text may hold lone surrogates). Pure; any thread.
#pragma once

#include <string>
#include <string_view>

class Tools {
 public:
  static constexpr char16_t codeOffset = 7;

  static std::u16string EncodeString(std::u16string_view str);
  static std::u16string DecodeString(std::u16string_view str);
};
