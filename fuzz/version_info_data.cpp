// Fuzzes the decoding of the account server's answers: any bytes either decode or fail with a
// HostError, for every record; anything else (a crash, another exception, a sanitizer report)
// is a fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "boot/server_records.h"
#include "engine/error.h"

namespace {

template <typename Record>
void Decode(std::string_view text) {
  try {
    Record::FromJson(text);
  } catch (const engine::HostError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    VersionInfoData info = VersionInfoData::FromJson(text);
    if (info.rstInfo && info.rstInfo->bundleManifest)
      for (const auto& bundle : info.rstInfo->bundleManifest->resources)
        if (bundle.filelength < 1) __builtin_trap();  // the decoder promises at least 1
  } catch (const engine::HostError&) {
  }
  Decode<AssetBundleData>(text);
  Decode<ServerInfoData>(text);
  Decode<ServerStateData>(text);
  Decode<AppVersionData>(text);
  return 0;
}
