// Feeds arbitrary bytes to the bundle container parser and reads every entry it accepts: a
// malformed file must fail with BundleFormatError, never crash or over-allocate. Parsing bounds
// every raw size by what the stored bytes can produce, so each accepted entry is read whatever
// size it declares (a seed declares 64 MiB in 2 KiB).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/bundle/container.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto file = std::make_shared<const std::string>(reinterpret_cast<const char*>(data), size);
  try {
    auto container = engine::BundleContainer::Parse(file);
    for (const auto& e : container.entries()) {
      try {
        container.Read(e);
      } catch (const engine::BundleFormatError&) {
      }
    }
  } catch (const engine::BundleFormatError&) {
  }
  return 0;
}
