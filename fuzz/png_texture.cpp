// Fuzzes reading textures from PNG files (bundle assets come from the network): any bytes give a
// texture of the size its header declares, within the limits, or a HostError; anything else (a
// crash, another exception, a sanitizer report, a huge allocation) is a fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/error.h"
#include "engine/texture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    auto texture = engine::Texture2D::FromPNG("fuzz", std::string_view(reinterpret_cast<const char*>(data), size));
    if (static_cast<long long>(texture->width()) * texture->height() > engine::Texture2D::kMaxDecodedPixels)
      __builtin_trap();
  } catch (const engine::HostError&) {
  }
  return 0;
}
