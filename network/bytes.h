// NetEngine::Bytes: the byte arrays of the network engine (wire data, opcodes, topics).
#pragma once

#include <cstdint>
#include <vector>

namespace NetEngine {

using Bytes = std::vector<std::uint8_t>;

}  // namespace NetEngine
