#include "devserver/http/http_server.h"

// The packaged server library is built with these; the header must see the same layout.
#define CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_ZLIB_SUPPORT
#define CPPHTTPLIB_BROTLI_SUPPORT
#include <httplib.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <signal.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace devserver {
namespace {

// A request body is read whole before its handler runs; larger ones are refused (413).
constexpr std::size_t kMaxRequestBody = 64u << 20;

int PortOf(const sockaddr_storage& address) {
  if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
  if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
  return -1;
}

// The server library does not hand out its connections, so they are found by their ports
// among the process's sockets: one request's connection (its two ports; it stays open while
// its handler runs), or with remotePort -1 every connection accepted on localPort.
void ShutDownConnections(int localPort, int remotePort) {
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) return;
  while (dirent* entry = readdir(dir)) {
    char* end = nullptr;
    long fd = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0' || fd == dirfd(dir)) continue;
    sockaddr_storage local{}, remote{};
    socklen_t localSize = sizeof local, remoteSize = sizeof remote;
    if (getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&local), &localSize) != 0) continue;
    if (getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&remote), &remoteSize) != 0) continue;
    if (PortOf(local) == localPort && (remotePort < 0 || PortOf(remote) == remotePort)) {
      shutdown(static_cast<int>(fd), SHUT_RDWR);
      if (remotePort >= 0) break;
    }
  }
  closedir(dir);
}

// The server library writes with plain send(); a client that hangs up must not kill us.
void IgnoreBrokenPipes() {
  static std::once_flag once;
  std::call_once(once, [] { signal(SIGPIPE, SIG_IGN); });
}

// The library listens with a backlog of 5, so a burst of connections would lose SYNs and wait
// a second for the retransmission; listening again on the bound socket raises the backlog.
class LoopbackServer : public httplib::Server {
 public:
  void WidenBacklog() { ::listen(svr_sock_, SOMAXCONN); }
};

}  // namespace

std::string HttpRequest::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (key.size() == name.size() && strncasecmp(key.data(), name.data(), name.size()) == 0) return value;
  }
  return {};
}

struct HttpServer::Impl {
  LoopbackServer server;
  std::thread thread;
  int port = 0;

  mutable std::mutex mutex;  // guards everything below
  std::condition_variable stopped;
  bool stopping = false;
  std::map<std::pair<std::string, std::string>, Handler> routes;
  std::vector<HttpRequest> received;

  void Serve(const httplib::Request& in, httplib::Response& out) {
    HttpRequest request;
    request.method = in.method;
    request.path = in.path;
    if (auto query = in.target.find('?'); query != std::string::npos) request.query = in.target.substr(query + 1);
    request.body = in.body;
    for (const auto& [key, value] : in.headers) request.headers.emplace_back(key, value);

    Handler handler;
    {
      std::lock_guard lock(mutex);
      received.push_back(request);
      std::string method = request.method == "HEAD" ? "GET" : request.method;  // HEAD answers as GET
      if (auto it = routes.find({method, request.path}); it != routes.end()) handler = it->second;
    }
    HttpReply reply;
    if (handler) {
      reply = handler(request);
    } else {
      reply.status = 404;
      reply.body = "no route for " + request.method + " " + request.path;
    }

    bool cut = reply.closeWithoutAnswer;
    if (reply.delay.count() > 0) {
      std::unique_lock lock(mutex);
      if (stopped.wait_for(lock, reply.delay, [&] { return stopping; })) cut = true;
    }
    if (cut) {
      ShutDownConnections(in.local_port, in.remote_port);
      out.status = 500;  // written into a closed connection; nobody reads it
      return;
    }
    out.status = reply.status;
    for (const auto& [key, value] : reply.headers) out.set_header(key, value);
    out.set_content(reply.body, reply.contentType);
  }
};

HttpServer::HttpServer(int port, const std::function<void(HttpServer&)>& routes) : impl_(std::make_unique<Impl>()) {
  IgnoreBrokenPipes();
  auto& server = impl_->server;
  auto serve = [impl = impl_.get()](const httplib::Request& in, httplib::Response& out) { impl->Serve(in, out); };
  server.Get(".*", serve);
  server.Post(".*", serve);
  server.Put(".*", serve);
  server.Delete(".*", serve);
  server.set_keep_alive_max_count(100000);
  server.set_payload_max_length(kMaxRequestBody);
  server.set_tcp_nodelay(true);  // headers and body go out as separate writes
  if (port == 0) {
    impl_->port = server.bind_to_any_port("127.0.0.1");
    if (impl_->port <= 0) throw std::runtime_error("cannot listen on a loopback port");
  } else {
    if (!server.bind_to_port("127.0.0.1", port))
      throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port) + " (is the port taken?)");
    impl_->port = port;
  }
  server.WidenBacklog();
  if (routes) routes(*this);
  // The socket is bound and listening, so clients may connect before the loop starts.
  impl_->thread = std::thread([impl = impl_.get()] { impl->server.listen_after_bind(); });
  // A stop before the loop has started would be missed and the loop would never end.
  auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!server.is_running() && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::microseconds(50));
}

HttpServer::~HttpServer() {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stopping = true;
  }
  impl_->stopped.notify_all();
  impl_->server.stop();
  // Idle keep-alive connections would hold the server's threads until their timeout.
  ShutDownConnections(impl_->port, -1);
  impl_->thread.join();
}

int HttpServer::port() const { return impl_->port; }

std::string HttpServer::url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(impl_->port) + std::string(path);
}

void HttpServer::Route(std::string method, std::string path, Handler handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->routes[{std::move(method), std::move(path)}] = std::move(handler);
}

void HttpServer::Route(std::string method, std::string path, HttpReply reply) {
  Route(std::move(method), std::move(path), [reply = std::move(reply)](const HttpRequest&) { return reply; });
}

std::vector<HttpRequest> HttpServer::requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->received;
}

std::size_t HttpServer::requestCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->received.size();
}

}  // namespace devserver
