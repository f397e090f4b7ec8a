// devserver::HttpServer: a loopback HTTP server for tests and the dev servers. It listens on
// 127.0.0.1 (an ephemeral port unless given one) from construction until destruction and answers on its own
// threads. Routes (method + exact path) may be added or replaced at any time, from any thread.
// A reply can be delayed (real time), carry any status code, or drop the connection without an
// answer. Every request received is recorded. Unknown routes answer 404.
//
// Whatever a client sends, what the server holds stays bounded (HttpLimits): a body over the
// limit is refused (413) from its headers, before any of it is read; headers and bodies that
// arrive too slowly are answered 408 and their connection closed; connections past the cap are
// answered 503 at once while the earlier ones go on being served. Connections wait on one thread
// (many slow clients hold no handler thread); handlers run on a bounded pool.
//
// Threads: one thread reads and writes every connection, a pool of them (HttpLimits::handlers
// at most, started as needed) calls route handlers; handlers must be thread-safe. The
// destructor ends pending delays (those connections close without an answer) and joins.
// Depends on no folder of ours, so any folder's tests may use it.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace devserver {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string method;
  std::string path;  // without the query
  std::string query;
  std::string body;
  HttpHeaders headers;

  // The first header of that name (case-insensitive), or empty text.
  std::string header(std::string_view name) const;
};

struct HttpReply {
  int status = 200;
  std::string body;
  std::string contentType = "text/plain";
  HttpHeaders headers;
  std::chrono::milliseconds delay{0};  // waited before answering (or before closing)
  bool closeWithoutAnswer = false;     // drop the connection: the client reads no answer at all
};

// What one server accepts. Timeouts are real time; tests may set them small.
struct HttpLimits {
  std::size_t maxBodyBytes = 64u << 20;    // larger request bodies are refused (413) unread
  std::size_t maxHeaderBytes = 64u << 10;  // the request line and headers (431 past it)
  // From a request's first byte to the end of its headers, and from there to its body's end.
  std::chrono::milliseconds headerTimeout{5000};
  std::chrono::milliseconds bodyTimeout{10000};
  // A connection with no request under way (kept alive, or just opened) closes after this.
  std::chrono::milliseconds idleTimeout{5000};
  // An answer whose client reads none of it for this long is dropped with its connection.
  std::chrono::milliseconds writeTimeout{10000};
  int maxConnections = 1024;  // open at once; more are answered 503 and closed
  int handlers = 128;         // threads calling route handlers at most (a delay holds one)
};

class HttpServer {
 public:
  using Handler = std::function<HttpReply(const HttpRequest&)>;

  // `port` 0: an ephemeral port. Fails with a std::runtime_error when the port is taken. The
  // socket allows port reuse, so another socket of this process may hold the port meanwhile.
  // `routes` (may be empty) adds routes before the first request is served.
  explicit HttpServer(int port = 0, const std::function<void(HttpServer&)>& routes = {}, HttpLimits limits = {});
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  int port() const;
  // "http://127.0.0.1:<port>" followed by `path` (which should start with '/').
  std::string url(std::string_view path) const;

  // Answers `method` (GET, POST, PUT, DELETE) on exactly `path`, replacing an earlier route.
  void Route(std::string method, std::string path, Handler handler);
  void Route(std::string method, std::string path, HttpReply reply);

  // Every request received so far, in arrival order.
  std::vector<HttpRequest> requests() const;
  std::size_t requestCount() const;
  // Connections open right now, and those answered 503 because the cap was reached.
  int openConnections() const;
  int connectionsRefused() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace devserver
