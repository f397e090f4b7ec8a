// engine::ParseWav: reads what a clip needs from a RIFF WAVE file: its encoding, channels, sample
// rate and length in sample frames. Takes PCM of 8, 16, 24 or 32 bits and IEEE float of 32 or 64
// bits, plain or in the extensible header; anything else fails with a HostError saying what was
// found. Every size in the file is checked against the bytes there before it is used, and
// nothing is allocated from a declared size. Any thread may call.
#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

struct WavFormat {
  bool isFloat = false;
  int channels = 0;
  int frequency = 0;  // sample frames per second
  int bitsPerSample = 0;
  std::int64_t samples = 0;  // sample frames in the data (a partial frame at the end is dropped)
};

WavFormat ParseWav(std::string_view bytes);

}  // namespace engine
