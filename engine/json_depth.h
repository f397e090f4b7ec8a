// engine::JsonDepth: how deep arrays and objects nest in JSON text, found by a linear scan
// before parsing, so hostile nesting is refused without recursion or a parser's own cost.
#pragma once

#include <cstddef>
#include <string_view>

namespace engine {

// The deepest nesting of arrays and objects in `text` (strings skipped), stopping once past
// `limit`: a result above `limit` means "deeper than the limit".
std::size_t JsonDepth(std::string_view text, std::size_t limit);

}  // namespace engine
