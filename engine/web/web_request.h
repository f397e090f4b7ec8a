// engine::WebRequest: one GET or POST over http://, https:// or file://, run on the engine's
// curl thread. Main thread only.
//
//   auto request = engine::WebRequest::Get(url);
//   request.Send();
//   co_await request;                      // or poll isDone() once per frame
//   if (request.error().empty()) use(request.downloadHandler().text());
//
// Results (isDone, result, responseCode, error, downloadHandler) change only on the main thread,
// at the start of a frame (posted through engine::MainThread), never in the middle of one. The
// progress figures are live. Error texts: empty on success; "HTTP <code> <reason>" for a status
// of 400 or more (the body is still kept); the transport's own text for a failure to connect,
// resolve, read a file and the like; "the answer is larger than the limit of 32 MiB" for a body
// past the request's limit (SetBodyLimit; nothing of that body is kept); "Request aborted" after Abort(). Redirects are
// followed (http and https only). At most 8 requests to one server run at once; more wait their
// turn. Time limits are the caller's (it aborts when its own limit passes): a web request has
// no deadline or low-speed limit of its own.
//
// Ownership: the object owns its transfer. Destroying it, Dispose() or Abort() stops a transfer
// still running and frees its handle on the curl thread; nothing is delivered afterwards. It is
// movable, not copyable; a moved-from request may only be destroyed or assigned to.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

enum class WebResult { Pending, Success, TransportError, HttpError, Aborted };

// The answer's body. Bytes and text are the same byte string (text is UTF-8 as sent).
class DownloadHandler {
 public:
  const std::string& data() const { return data_; }
  const std::string& text() const { return data_; }

 private:
  friend class WebRequest;
  std::string data_;
};

class WebRequest {
 public:
  static WebRequest Get(std::string url);
  // `body` goes out as it is (text or bytes), with the given Content-Type (none when empty).
  static WebRequest Post(std::string url, std::string body, std::string contentType);

  WebRequest(WebRequest&&) noexcept;
  WebRequest& operator=(WebRequest&&) noexcept;
  ~WebRequest();

  // Before Send(). Fails (HostError) on a name or value that would break the header block.
  // An empty value removes a header the transport would add by itself.
  void SetRequestHeader(std::string name, std::string value);
  // Before Send(): the largest body accepted (default 32 MiB); a larger answer fails the request.
  void SetBodyLimit(std::uint64_t bytes);
  // Starts the transfer; once only (a second call fails with HostError).
  void Send();
  // Ends the request at once if it is not done: isDone, WebResult::Aborted, "Request aborted".
  void Abort();
  // Aborts if still running and releases the answer's body. The object stays readable.
  void Dispose();

  const std::string& url() const;
  const std::string& method() const;
  bool isDone() const;
  bool keepWaiting() const { return !isDone(); }
  WebResult result() const;
  long responseCode() const;  // 0 until done, for file:// and when nothing was answered
  const std::string& error() const;
  const DownloadHandler& downloadHandler() const;

  // Live while the transfer runs; 1 once done. 0 while the size is unknown.
  float downloadProgress() const;
  float uploadProgress() const;
  std::uint64_t downloadedBytes() const;

  struct State;

 private:
  explicit WebRequest(std::shared_ptr<State> state);
  std::shared_ptr<State> state_;
};

}  // namespace engine
