// Feeds arbitrary text to the manifest reader and to the manifest signature reader, which read
// outside input before anything else has checked it: bad text must fail with a HostError,
// never crash, nest without bound or allocate past the text's own size.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/bundle/manifest.h"
#include "engine/bundle/manifest_signature.h"
#include "engine/error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  try {
    engine::AssetBundleManifest::Parse("fuzz", text);
  } catch (const engine::HostError&) {
  }
  try {
    engine::ManifestSignature::Parse(text);
  } catch (const engine::HostError&) {
  }
  return 0;
}
