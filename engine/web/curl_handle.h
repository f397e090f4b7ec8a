// engine::web::CurlHandle: a libcurl easy handle set up under a TransferPolicy, the one place
// where the host's HTTP transfers get their rules (the engine's curl thread, the bundle fetches
// and the network's HTTP helpers all make theirs here):
// - the body goes piece by piece to the caller's consumer, and stops past policy.bodyLimit
//   (an announced length above it fails before any body; file:///dev/zero stops too);
// - only http and https (and file:// when the policy allows it) are fetched; redirects are
//   followed, at most 10, to http and https only;
// - the connect timeout, the low-speed limit and the deadline of the policy.
// No exception crosses a libcurl callback: a consumer that throws (or running out of memory)
// ends the transfer, and FailureText gives the reason. The caller adds its method, body,
// headers and progress callback, and runs the handle (curl_easy_perform or a multi handle).
//
// libcurl's global set-up is done once, on first use (InitCurl), and never undone: process exit
// reclaims it, and undoing it while a worker thread still runs a transfer would be undefined.
// Threads: a handle is used by one thread at a time; InitCurl may be called from any thread.
#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/web/transfer_policy.h"

namespace engine::web {

// Sets up libcurl for the process on the first call; later calls return at once.
void InitCurl();

class CurlHandle {
 public:
  // Takes each piece of the body as it arrives; may throw to end the transfer (its message
  // becomes the failure text).
  using BodyConsumer = std::function<void(std::string_view piece)>;

  // `reuse`: an easy handle a finished transfer gave back (release), its options here set
  // anew (the caller sets its own again too); null makes a new one.
  CurlHandle(const std::string& url, const TransferPolicy& policy, BodyConsumer consume, CURL* reuse = nullptr);
  ~CurlHandle();
  CurlHandle(const CurlHandle&) = delete;
  CurlHandle& operator=(const CurlHandle&) = delete;

  // Null when libcurl could not make a handle (FailureText says so).
  CURL* get() const { return easy_; }
  // Gives the easy handle up to the caller (who frees it or hands it to the next transfer). It
  // keeps its options and caches but points at nothing of this handle any more; the caller
  // unhooks what it pointed at itself (callback data, header list, POST body).
  CURL* release();
  std::uint64_t received() const { return received_; }
  long responseCode() const;
  // Why a transfer that ended with `code` failed: the body limit or the consumer's reason when
  // one of them stopped it, else libcurl's own description. For a code other than CURLE_OK.
  std::string FailureText(CURLcode code) const;
  // Whether our side ended it: the body passed the limit, or the consumer refused a piece.
  bool RefusedBody(CURLcode code) const { return !stopReason_.empty() || code == CURLE_FILESIZE_EXCEEDED; }

 private:
  static size_t OnBody(char* data, size_t size, size_t count, void* self) noexcept;

  CURL* easy_ = nullptr;
  std::uint64_t bodyLimit_;
  BodyConsumer consume_;
  std::uint64_t received_ = 0;
  std::string stopReason_;  // set when our side ended the transfer
  char errorBuffer_[CURL_ERROR_SIZE] = {};
};

}  // namespace engine::web
