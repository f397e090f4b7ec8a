// UTF-8 ⇄ UTF-16 at the edges of code that counts or shifts 16-bit character units. Host text is
// UTF-8; these convert whole texts. Pure functions, any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The UTF-16 units of `text`; nullopt when it is not well-formed UTF-8 (overlong forms,
// surrogates and values above U+10FFFF count as malformed).
std::optional<std::u16string> Utf8ToUtf16(std::string_view text);
// The UTF-8 form of `units`; nullopt when they hold a lone surrogate, which UTF-8 cannot carry.
std::optional<std::string> Utf16ToUtf8(std::u16string_view units);

}  // namespace engine
