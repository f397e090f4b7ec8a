/*
 * Runs one request to its end: looks up the addresses, makes up to one attempt for each and
 * reports every outcome through `post`. A failed attempt is reported at once, so onResponse may be
 * called several times: if the third attempt succeeds, it gets two calls with "{}" and then the
 * text. Without any address there is a single call, with code -1.
 */
#include "network/utils/http_worker.h"

#include "engine/error.h"
#include "network/bin_utils.h"
#include "network/io/unity_thread_runner.h"
#include "network/log_utils.h"
#include "network/utils/web_utils.h"

namespace NetEngine::utils {
namespace {
ILogger& Logger() { return WebUtils::logger(); }
}  // namespace

HttpWorker::HttpWorker(std::string host, int port, std::string uri, std::optional<Bytes> request,
                       OnHttpResponse onResponse)
    : host(std::move(host)), port(port), uri(std::move(uri)), request(std::move(request)),
      onResponse(std::move(onResponse)) {}

void HttpWorker::post(const Result& result, const std::string& body) {
  if (!onResponse) return;
  try {
    // Everything is captured by value because the call may run after this method and its arguments
    // are gone.
    UnityThreadRunner::Run([onResponse = onResponse, json = result.ToJson(), body] { onResponse(json, body); });
  } catch (const std::exception& e) {
    Logger().error("error while handle callback:{0}", engine::DescribeException(e));
  }
}

void HttpWorker::run() {
  WebUtils web(host, port);
  web.ipAddresses = web.getRandomList(host);
  if (web.ipAddresses.empty()) {
    Logger().error("failed to get DNS:{0}", host);
    Result result;
    result.code = -1;
    result.message = "failed to get DNS:" + host;
    post(result, "{}");
    return;
  }
  // A copy is walked, so changes to web.ipAddresses during an attempt cannot upset the loop.
  for (const io::SocketAddress& address : std::vector<io::SocketAddress>(web.ipAddresses)) {
    Logger().debug("get address:{0}", address.ToString());
    std::optional<Bytes> body = web.postRequestData(uri, request);
    if (body) {
      const std::string text = BinUtils::fromBytes(*body);
      Logger().debug("response:{0}", text);
      if (onResponse)
        post(web.result, text);
      else
        Logger().error("null callback");
      return;
    }
    Logger().error("failed to get response");
    post(web.result, "{}");
  }
}

}  // namespace NetEngine::utils
