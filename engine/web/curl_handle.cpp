/*
 * Sets up a libcurl easy handle under a policy and receives the body through a callback. libcurl
 * calls OnBody with each piece, which checks the size limit, hands the piece to the consumer and
 * counts it; a refusal is noted in stopReason_, and FailureText later prefers that note to
 * libcurl's own error. The object owns the easy handle until release gives it up.
 */
#include "engine/web/curl_handle.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <new>
#include <utility>

namespace engine::web {
namespace {

long Milliseconds(std::chrono::milliseconds limit) {
  // A long has 32 bits on some platforms, so a very long limit is held at the maximum instead of
  // wrapping, and a negative one becomes 0.
  return static_cast<long>(std::clamp<std::chrono::milliseconds::rep>(limit.count(), 0,
                                                                      std::numeric_limits<long>::max()));
}

std::string LimitText(std::uint64_t limit) { return "the answer is larger than the limit of " + DescribeBytes(limit); }

}  // namespace

void InitCurl() {
  static std::once_flag once;
  // Threads that arrive during the first call wait until the set-up is finished.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CurlHandle::CurlHandle(const std::string& url, const TransferPolicy& policy, BodyConsumer consume, CURL* reuse)
    : bodyLimit_(policy.bodyLimit), consume_(std::move(consume)) {
  InitCurl();
  // A reused handle is owned from here on, so the destructor frees it unless it is released first.
  easy_ = reuse != nullptr ? reuse : curl_easy_init();
  if (easy_ == nullptr) return;
  CURL* e = easy_;
  // libcurl keeps this pointer and the one given as WRITEDATA, so the object must stay at its
  // address while the handle is in use.
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorBuffer_);
  // Stops libcurl from using signals for timeouts, which do not mix with several threads.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, policy.allowFileUrls ? "http,https,file" : "http,https");
  // Redirects stay on the web: a server must not be able to point us at a local file.
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
  // An announced length above the limit fails before the body; OnBody stops the rest.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE,
                   static_cast<curl_off_t>(std::min<std::uint64_t>(bodyLimit_, std::numeric_limits<curl_off_t>::max())));
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(policy.connectTimeout));
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, policy.lowSpeedBytes);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>(policy.lowSpeedTime.count()));
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, Milliseconds(policy.deadline));
}

CURL* CurlHandle::release() {
  // No curl_easy_reset: it costs more than the transfer of a small answer, and the next user
  // sets every option of this constructor again. Only what points into this object goes.
  if (easy_ != nullptr) {
    curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, nullptr);
  }
  return std::exchange(easy_, nullptr);
}

CurlHandle::~CurlHandle() {
  if (easy_ != nullptr) curl_easy_cleanup(easy_);
}

size_t CurlHandle::OnBody(char* data, size_t size, size_t count, void* self) noexcept {
  auto& handle = *static_cast<CurlHandle*>(self);
  const size_t n = size * count;
  // Compares with the room left instead of adding to received_, which could overflow. With a limit
  // of 100 and 90 received, a piece of 10 passes and one of 11 stops the transfer.
  if (n > handle.bodyLimit_ - std::min(handle.received_, handle.bodyLimit_)) {
    handle.stopReason_ = LimitText(handle.bodyLimit_);
    // Returning a count other than the one offered makes libcurl abort with a write error.
    return 0;
  }
  try {
    if (handle.consume_) handle.consume_(std::string_view(data, n));
  } catch (const std::bad_alloc&) {
    handle.stopReason_ = "out of memory while receiving the answer";
    return 0;
  } catch (const std::exception& e) {
    handle.stopReason_ = e.what();
    return 0;
  } catch (...) {
    handle.stopReason_ = "the answer could not be taken in";
    return 0;
  }
  // Counted only once the consumer has taken the piece, so received() leaves out a refused one.
  handle.received_ += n;
  return n;
}

long CurlHandle::responseCode() const {
  // Stays 0 when there is no handle or no response code has arrived.
  long code = 0;
  if (easy_ != nullptr) curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &code);
  return code;
}

std::string CurlHandle::FailureText(CURLcode code) const {
  if (easy_ == nullptr) return "the HTTP client failed to start";
  // Checked before the code, since libcurl knows a stop by OnBody only as a write error. An
  // announced length above the limit never reaches OnBody, hence the separate case below.
  if (!stopReason_.empty()) return stopReason_;
  if (code == CURLE_FILESIZE_EXCEEDED) return LimitText(bodyLimit_);
  return errorBuffer_[0] != '\0' ? errorBuffer_ : curl_easy_strerror(code);
}

}  // namespace engine::web
