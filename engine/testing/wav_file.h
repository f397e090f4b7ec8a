// engine::testing::WavBytes: the bytes of a WAV file of silence, for tests of everything that
// reads clips (the format chunk as a real writer makes it, then `frames` sample frames).
#pragma once

#include <cstdint>
#include <string>

namespace engine::testing {

struct WavShape {
  std::uint16_t format = 1;  // 1 PCM, 3 IEEE float, 0xFFFE extensible (PCM inside)
  std::uint16_t channels = 1;
  std::uint32_t frequency = 44100;
  std::uint16_t bits = 16;
  std::uint32_t frames = 44100;
};

std::string WavBytes(const WavShape& shape);
// Writes WavBytes(shape) to `path`, making its folder.
void WriteWav(const std::string& path, const WavShape& shape);

}  // namespace engine::testing
