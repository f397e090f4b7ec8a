/*
 * Shifts every unit of a copy by codeOffset, up to encode and down to decode.
 */
#include "platform/identity/tools.h"

std::u16string Tools::EncodeString(std::u16string_view str) {
  std::u16string out(str);
  // The sum is an int, so the cast wraps it: 0xFFFC + 7 becomes 0x0003.
  for (char16_t& unit : out) unit = static_cast<char16_t>(unit + codeOffset);
  return out;
}

std::u16string Tools::DecodeString(std::u16string_view str) {
  std::u16string out(str);
  for (char16_t& unit : out) unit = static_cast<char16_t>(unit - codeOffset);
  return out;
}
