// engine::web::CurlThread: the engine's one background thread that runs every web transfer
// (libcurl's multi interface). Start() and Cancel() may be called from any thread; they only
// queue a command and wake the thread. A finished transfer calls its OnFinished on the curl
// thread, exactly once, unless it was cancelled first; a cancelled transfer calls nothing. The
// thread starts with the first transfer and stops at process exit, freeing every transfer
// still running, so an abandoned request neither holds the process up nor leaks. Internal to
// engine/web: callers use engine::WebRequest.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/web/transfer_policy.h"

namespace engine::web {

enum class Outcome { Success, TransportError, HttpError };

struct TransferSpec {
  std::string url;
  std::string method;  // "GET" or "POST"
  std::string body;    // POST only
  std::vector<std::pair<std::string, std::string>> headers;
  TransferPolicy policy;
};

// Written by the curl thread while the transfer runs; read from anywhere.
struct TransferProgress {
  std::atomic<std::uint64_t> downloaded{0};
  std::atomic<std::uint64_t> downloadTotal{0};  // 0 while unknown
  std::atomic<std::uint64_t> uploaded{0};
  std::atomic<std::uint64_t> uploadTotal{0};
};

struct TransferResult {
  Outcome outcome = Outcome::Success;
  long responseCode = 0;  // 0 for file:// and when no answer arrived
  std::string error;      // empty on success
  std::string body;
};

class CurlThread {
 public:
  using OnFinished = std::function<void(TransferResult)>;

  static CurlThread& Instance();

  // Returns the transfer's id, for Cancel.
  std::uint64_t Start(TransferSpec order, std::shared_ptr<TransferProgress> progress, OnFinished onFinished);
  // Stops the transfer and frees its handle; nothing is called for it afterwards.
  void Cancel(std::uint64_t id);

  // Transfers started and not yet finished or cancelled (for tests and benchmarks).
  std::size_t activeCount() const;

  struct Impl;

 private:
  CurlThread();
  Impl* impl_;
};

}  // namespace engine::web
