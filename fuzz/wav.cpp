// Feeds arbitrary bytes to the WAV reader: a malformed file must fail with a HostError, never
// crash, read past its bytes or allocate from a declared size.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/audio_wav.h"
#include "engine/error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    engine::ParseWav(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const engine::HostError&) {
  }
  return 0;
}
