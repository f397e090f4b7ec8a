// The kit's inline markup in UTF-16 text: colours [rrggbb] and [rrggbbaa], the colour end [-],
// styles [b] [i] [u] [s] [sub] [sup] [c] and [url=…], and their closing tags. With encoding on,
// a tag prints nothing and takes no width. Anything in brackets that is not a tag is text.
// Pure functions, any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ui {

// Tags are short; a '[' whose ']' is further away than this is text (keeps scans linear).
inline constexpr std::size_t kMaxTagUnits = 256;

// The number of units of the tag that starts at `at`, or 0 when no tag starts there.
std::size_t MarkupLength(std::u16string_view text, std::size_t at);
// The text without its tags.
std::u16string StripMarkup(std::u16string_view text);
std::string StripMarkup(std::string_view text);

}  // namespace ui
