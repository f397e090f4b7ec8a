// Fuzzes the parser of the base text file: any bytes give (key, text) pairs, each from one line
// that reaches the chosen column; anything else (a crash, an exception, a sanitizer report) is
// a fault. The first byte picks the language code so header matching is exercised too.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "resources/base_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string language(1, static_cast<char>('1' + data[0] % 4));
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  for (const auto& [key, value] : ParseBaseText(text, language))
    if (key.size() + value.size() > text.size()) __builtin_trap();  // every pair comes from the input
  return 0;
}
