// engine::web::TransferPolicy: the one set of rules every HTTP transfer of the host follows:
// the engine's web requests, the bundle fetches and the network's HTTP helpers. Each user
// starts from these defaults and changes only what its own Part or caller needs (a larger
// body for bundles, the helpers' request timeout as the deadline). Plain value; a transfer
// takes a copy when it is made, so changing a setting later touches no running transfer.
// Applied to a libcurl handle by web::CurlHandle (curl_handle.h).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace engine::web {

struct TransferPolicy {
  static constexpr std::uint64_t kTextBodyLimit = 32ull << 20;

  // The largest body accepted; a larger answer fails the transfer (announced or not).
  std::uint64_t bodyLimit = kTextBodyLimit;
  // file:// URLs are read only where the caller asks for them; redirects never lead there.
  bool allowFileUrls = false;
  // Zero: libcurl's own (300 s).
  std::chrono::milliseconds connectTimeout{15000};
  // A transfer that moves fewer than lowSpeedBytes per second, averaged over lowSpeedTime,
  // fails: a server that trickles cannot hold a request open for hours. Zero bytes: no limit.
  long lowSpeedBytes = 1024;
  std::chrono::seconds lowSpeedTime{30};
  // The whole transfer's limit; zero: none (the low-speed limit still applies).
  std::chrono::milliseconds deadline{0};
};

// "32 MiB" for whole mebibytes, else "82 bytes": how limits read in error texts.
std::string DescribeBytes(std::uint64_t bytes);

}  // namespace engine::web
