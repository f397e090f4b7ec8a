// NetEngine::utils::AsynHttpRequest: a small HTTP client for Lua. Each `request` POSTs a text
// body to http://<address of host>:<port>/<uri> on a background thread of its own (HttpWorker)
// and hands every outcome to `onResponse` on the main thread. Returns at once; there is no
// cancelling. Text crosses as ISO-8859-1 bytes (Lua byte strings pass unchanged). Main thread.
#pragma once

#include <optional>
#include <string>

#include "network/logger.h"
#include "network/utils/result.h"

namespace NetEngine::utils {

class AsynHttpRequest {
 public:
  AsynHttpRequest(std::string host, int port) : host(std::move(host)), port(port) {}

  // `request` none: an empty body (Content-Length 0) without a time limit of its own.
  void request(const std::string& uri, const std::optional<std::string>& request, OnHttpResponse onResponse);

  static ILogger& logger();

  std::string host;
  int port;
};

}  // namespace NetEngine::utils
