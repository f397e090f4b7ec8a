/*
 * Turns the optional text into bytes and starts a separate HttpWorker for each request, with its
 * own copy of host and port.
 */
#include "network/utils/asyn_http_request.h"

#include <memory>

#include "network/bin_utils.h"
#include "network/log_utils.h"
#include "network/utils/http_worker.h"

namespace NetEngine::utils {

ILogger& AsynHttpRequest::logger() { return LoggerOf<AsynHttpRequest>(); }

void AsynHttpRequest::request(const std::string& uri, const std::optional<std::string>& text, OnHttpResponse onResponse) {
  // Stays none without a text, which differs from an empty one.
  std::optional<Bytes> bytes;
  if (text) bytes = BinUtils::toBytes(*text);
  std::make_shared<HttpWorker>(host, port, uri, std::move(bytes), std::move(onResponse))->start(true);
}

}  // namespace NetEngine::utils
