// One file `orbhost pack` wrote, for its report.
#pragma once

#include <cstdint>
#include <string>

namespace pack {

struct Written {
  std::string path;
  std::string bundleName;  // empty for files that are not bundles
  std::uint64_t size = 0;
  std::string hash;        // a bundle's content hash text; a public key file's key; else empty
};

}  // namespace pack
