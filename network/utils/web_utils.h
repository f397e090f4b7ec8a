// NetEngine::WebUtils: the HTTP exchange of one AsynHttpRequest worker: the host's addresses in
// random order, one URL per address ("http://<address>:<port>", IPv6 in brackets), and a POST of
// the body to that address (so the Host header carries the address, not the name), with the
// outcome kept in `result`. The HTTP client is libcurl under the engine's transfer policy
// (engine/web/transfer_policy.h: redirects to http and https only, connect and low-speed
// limits); requests with a body have a time limit of timeoutMsec, requests without one the
// client's own limit. An answer larger than MAX_RESPONSE_BYTES is refused (code -2).
// One worker thread uses one WebUtils; nothing is shared but the logger.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "network/bytes.h"
#include "network/io/host_lookup.h"
#include "network/logger.h"
#include "network/utils/result.h"

namespace NetEngine {

class WebUtils {
 public:
  // An HTTP answer: its status and its whole body.
  struct Response {
    int statusCode = 0;
    Bytes body;
  };
  // The limit of a request without a body (the client's default).
  static constexpr int DEFAULT_TIMEOUT_MSEC = 100000;
  // The largest answer body taken in.
  static constexpr std::uint64_t MAX_RESPONSE_BYTES = 32ull << 20;

  WebUtils(std::string url, int port);

  // Every address of `hostName`, shuffled; empty when the lookup fails (logged).
  std::vector<io::SocketAddress> getRandomList(const std::string& hostName);
  // The URL of the next address, or none when there are no addresses.
  std::optional<std::string> getURL();
  // POSTs `data` (or an empty body) to the next address; the answer, or none (see `result`).
  std::optional<Response> postRequest(const std::string& uri, const std::optional<Bytes>& data);
  // The body of postRequest's answer, or none.
  std::optional<Bytes> postRequestData(const std::string& uri, const std::optional<Bytes>& data);
  // "NoContent" for 204: the reason phrase of a status without its spaces (the number if unknown).
  static std::string StatusName(int status);

  static ILogger& logger();

  int port;
  std::string url;
  int idx = 0;
  std::vector<io::SocketAddress> ipAddresses;
  int timeoutMsec = 15000;
  utils::Result result;
};

}  // namespace NetEngine
