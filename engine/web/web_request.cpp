/*
 * Keeps a web request's state on the main thread while another thread moves the bytes. Send hands
 * a copy of the order to CurlThread, whose finish callback posts the result back to the main
 * thread, where State::Complete stores it. The callback holds the state weakly and shares just the
 * progress counters, so a destroyed request gets no answer. The first outcome to leave Pending is
 * final, whether it comes from Complete or Abort.
 */
#include "engine/web/web_request.h"

#include <optional>

#include "engine/error.h"
#include "engine/main_thread.h"
#include "engine/time.h"
#include "engine/web/curl_thread.h"

namespace engine {

struct WebRequest::State {
  web::TransferSpec order;
  bool sent = false;
  std::uint64_t transferId = 0;
  WebResult result = WebResult::Pending;
  long responseCode = 0;
  std::string error;
  DownloadHandler download;
  // Allocated apart from State because the transfer shares it: the curl thread may still write
  // these counters after the request is gone.
  std::shared_ptr<web::TransferProgress> progress = std::make_shared<web::TransferProgress>();
  // Held from Send until the answer reaches the main thread (or the request is aborted).
  std::optional<OutsideWait> waiting;

  bool running() const { return sent && result == WebResult::Pending; }

  void Complete(web::TransferResult transfer) {
    if (result != WebResult::Pending) return;  // aborted or disposed meanwhile
    waiting.reset();
    switch (transfer.outcome) {
      case web::Outcome::Success: result = WebResult::Success; break;
      case web::Outcome::TransportError: result = WebResult::TransportError; break;
      case web::Outcome::HttpError: result = WebResult::HttpError; break;
    }
    responseCode = transfer.responseCode;
    error = std::move(transfer.error);
    download.data_ = std::move(transfer.body);
  }
};

namespace {

// NUL needs its own search: the "\r\n" argument is read as a C string, so a '\0' added there would
// just end it.
bool BreaksHeaderBlock(const std::string& text) {
  return text.find_first_of("\r\n") != std::string::npos || text.find('\0') != std::string::npos;
}

// For example, 512 of 2048 gives 0.25. The two counters are loaded separately and may not match
// for a moment, so a done count past the total is held at 1.
float Fraction(std::uint64_t done, std::uint64_t total) {
  if (total == 0) return 0.0f;
  return done >= total ? 1.0f : static_cast<float>(static_cast<double>(done) / static_cast<double>(total));
}

}  // namespace

WebRequest::WebRequest(std::shared_ptr<State> state) : state_(std::move(state)) {}
WebRequest::WebRequest(WebRequest&&) noexcept = default;

WebRequest& WebRequest::operator=(WebRequest&& other) noexcept {
  if (this != &other) {
    // The old transfer must be cancelled before its state is let go, or it would run on with
    // nobody to take the answer.
    if (state_) Dispose();
    state_ = std::move(other.state_);
  }
  return *this;
}

WebRequest::~WebRequest() {
  if (state_) Dispose();
}

WebRequest WebRequest::Get(std::string url) {
  auto state = std::make_shared<State>();
  state->order.url = std::move(url);
  state->order.method = "GET";
  auto& policy = state->order.policy;
  policy.allowFileUrls = true;
  // The caller's own time limit ends the request (Abort), not the transport's.
  policy.connectTimeout = std::chrono::milliseconds(0);
  // Zero turns the low-speed rule off, so a slow answer is not failed for being slow.
  policy.lowSpeedBytes = 0;
  return WebRequest(std::move(state));
}

WebRequest WebRequest::Post(std::string url, std::string body, std::string contentType) {
  WebRequest request = Get(std::move(url));
  request.state_->order.method = "POST";
  request.state_->order.body = std::move(body);
  // Passes the same check as other headers, so a content type holding a line break makes Post
  // throw HostError.
  request.SetRequestHeader("Content-Type", std::move(contentType));
  return request;
}

void WebRequest::SetRequestHeader(std::string name, std::string value) {
  if (state_->sent) throw HostError("cannot set header '" + name + "' on " + state_->order.url + ": already sent");
  if (name.empty() || name.find(':') != std::string::npos || BreaksHeaderBlock(name) || BreaksHeaderBlock(value)) {
    throw HostError("invalid web request header '" + name + "': a name must be non-empty without ':', and "
                    "neither name nor value may hold line breaks");
  }
  // Setting a name again replaces its value in place, so the last value wins and no second line is
  // sent.
  for (auto& [key, existing] : state_->order.headers) {
    if (key == name) {
      existing = std::move(value);
      return;
    }
  }
  state_->order.headers.emplace_back(std::move(name), std::move(value));
}

void WebRequest::SetBodyLimit(std::uint64_t bytes) {
  if (state_->sent) throw HostError("cannot set the body limit of " + state_->order.url + ": already sent");
  state_->order.policy.bodyLimit = bytes;
}

void WebRequest::Send() {
  auto& state = *state_;
  if (state.sent) throw HostError("web request to " + state.order.url + " was already sent");
  // Set ahead of the Pending check so that a request aborted early also counts as sent: a second
  // Send throws.
  state.sent = true;
  if (state.result != WebResult::Pending) return;  // aborted before it was sent
  // The transfer takes the body; url, method and headers stay readable here.
  web::TransferSpec order{state.order.url, state.order.method, std::move(state.order.body), state.order.headers,
                          state.order.policy};
  state.waiting.emplace();
  state.transferId = web::CurlThread::Instance().Start(
      std::move(order), state.progress, [weak = std::weak_ptr<State>(state_)](web::TransferResult result) {
        // On the curl thread: hand the result to the main thread's next frame.
        MainThread::Post([weak, result = std::move(result)]() mutable {
          // The weak pointer is locked here, on the main thread, so the curl thread never owns the
          // state.
          if (auto state = weak.lock()) state->Complete(std::move(result));
        });
      });
}

void WebRequest::Abort() {
  auto& state = *state_;
  if (state.result != WebResult::Pending) return;
  // Cancel only queues a command, so a result may already be on its way; Complete then finds
  // Aborted and drops it.
  if (state.sent) web::CurlThread::Instance().Cancel(state.transferId);
  state.result = WebResult::Aborted;
  state.error = "Request aborted";
  state.waiting.reset();
}

// A finished request keeps its result, code and error and loses just the body; an unfinished one
// ends as Aborted.
void WebRequest::Dispose() {
  Abort();
  state_->download.data_ = std::string();
}

const std::string& WebRequest::url() const { return state_->order.url; }
const std::string& WebRequest::method() const { return state_->order.method; }
bool WebRequest::isDone() const { return state_->result != WebResult::Pending; }
WebResult WebRequest::result() const { return state_->result; }
long WebRequest::responseCode() const { return state_->responseCode; }
const std::string& WebRequest::error() const { return state_->error; }
const DownloadHandler& WebRequest::downloadHandler() const { return state_->download; }

float WebRequest::downloadProgress() const {
  if (isDone()) return 1.0f;
  // Relaxed loads are enough: the counters guard no other data, and the answer itself comes
  // through MainThread::Post.
  return Fraction(state_->progress->downloaded.load(std::memory_order_relaxed),
                  state_->progress->downloadTotal.load(std::memory_order_relaxed));
}

float WebRequest::uploadProgress() const {
  if (isDone()) return 1.0f;
  return Fraction(state_->progress->uploaded.load(std::memory_order_relaxed),
                  state_->progress->uploadTotal.load(std::memory_order_relaxed));
}

// Unlike the fractions, this does not change meaning once done: it stays at the last count
// written.
std::uint64_t WebRequest::downloadedBytes() const {
  return state_->progress->downloaded.load(std::memory_order_relaxed);
}

}  // namespace engine
