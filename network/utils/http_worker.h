// NetEngine::utils::HttpWorker: the background thread of one AsynHttpRequest. It resolves the
// host, shuffles the addresses and POSTs to one after another until one answers with a body.
// Every failed attempt and the final success are handed to the main thread (UnityThreadRunner::Run)
// as a call of onResponse(result JSON, body text), the failures with "{}" as the body. Nothing
// escapes the thread; without an onResponse nothing is called. Logs through WebUtils' logger.
#pragma once

#include <optional>
#include <string>

#include "network/bytes.h"
#include "network/core/engine_thread.h"
#include "network/utils/result.h"

namespace NetEngine::utils {

class HttpWorker : public core::EngineThread {
 public:
  HttpWorker(std::string host, int port, std::string uri, std::optional<Bytes> request, OnHttpResponse onResponse);

  std::string host;
  int port;
  std::string uri;
  std::optional<Bytes> request;
  OnHttpResponse onResponse;

 protected:
  void run() override;

 private:
  void post(const Result& result, const std::string& body);
};

}  // namespace NetEngine::utils
