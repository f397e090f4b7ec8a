// Fuzzes the decoding of the account server's boot answer: any bytes either decode or fail with
// a HostError; anything else (a crash, another exception, a sanitizer report) is a fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "boot/server_records.h"
#include "engine/error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    VersionInfoData info = VersionInfoData::FromJson(text);
    if (info.rstInfo && info.rstInfo->bundleManifest)
      for (const auto& bundle : info.rstInfo->bundleManifest->resources)
        if (bundle.filelength < 1) __builtin_trap();  // the decoder promises at least 1
  } catch (const engine::HostError&) {
  }
  return 0;
}
