// UTF-8 ⇄ UTF-16 at the edges of code that counts or shifts 16-bit character units. Host text is
// UTF-8; these convert whole texts. Pure functions, any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The UTF-16 units of `text`; nullopt when it is not well-formed UTF-8 (overlong forms,
// surrogates and values above U+10FFFF count as malformed).
std::optional<std::u16string> Utf8ToUtf16(std::string_view text);
// The UTF-8 form of `units`; nullopt when they hold a lone surrogate, which UTF-8 cannot carry.
std::optional<std::string> Utf16ToUtf8(std::u16string_view units);

// As above, for text from outside (chat, scripts): every malformed sequence or lone surrogate
// becomes U+FFFD instead of failing the whole text.
std::u16string Utf8ToUtf16Lossy(std::string_view text);
std::string Utf16ToUtf8Lossy(std::u16string_view units);
// `units` with every lone surrogate replaced by U+FFFD (the length stays the same).
std::u16string ReplaceLoneSurrogates(std::u16string_view units);

// The code point that starts at `at` (which must be < size) and how many units it takes (1 or
// 2); a lone surrogate reads as U+FFFD taking one unit.
struct CodePoint {
  char32_t value;
  std::size_t units;
};
CodePoint CodePointAt(std::u16string_view units, std::size_t at);

}  // namespace engine
