/*
 * Plays one scripted HTTP answer to each loopback client from a single background thread. Run
 * accepts a connection, Serve reads its request and writes the paced body, and only then is the
 * next one accepted. The thread waits through Wait, which polls the stop pipe beside the socket.
 * The destructor's one byte is never read out of that pipe, so it ends the current wait and those
 * that follow.
 */
#include "engine/testing/paced_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <cctype>
#include <stdexcept>
#include <thread>

namespace engine::testing {

struct PacedHttpServer::Impl {
  PacedReply reply;
  int listenFd = -1;
  int port = 0;
  int stopPipe[2] = {-1, -1};  // written once to end every wait of the server thread
  std::atomic<std::uint64_t> sent{0};
  std::atomic<int> accepted{0};
  std::atomic<int> done{0};
  std::thread thread;

  // Waits until `fd` is ready for `events`, or `timeoutMs` passes (-1: no limit); false once
  // the server is stopping.
  bool Wait(int fd, short events, int timeoutMs) const {
    // A negative `fd` leaves only the stop pipe in the set, which turns poll into a sleep that
    // stopping cuts short.
    pollfd fds[2] = {{stopPipe[0], POLLIN, 0}, {fd, events, 0}};
    if (poll(fds, fd < 0 ? 1 : 2, timeoutMs) < 0) return errno == EINTR;
    return (fds[0].revents & POLLIN) == 0;
  }
  bool Sleep(std::chrono::milliseconds interval) const {
    return Wait(-1, 0, static_cast<int>(interval.count()));
  }
  bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
      if (!Wait(fd, POLLOUT, -1)) return false;
      // MSG_DONTWAIT returns EAGAIN instead of blocking where the stop pipe is not watched;
      // MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE that would end the
      // test process.
      ssize_t n = send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      if (n <= 0) return false;  // the client went away
      data += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }
  // Reads the request's head and body; false when the client left first.
  bool ReadRequest(int fd) const {
    std::string in;
    std::size_t headEnd = std::string::npos;
    std::size_t bodyLength = 0;
    char buffer[4096];
    for (;;) {
      // With the blank line found at 100 and a body of 20 bytes, the request is complete at 100 +
      // 4 + 20 = 124 bytes.
      if (headEnd != std::string::npos && in.size() >= headEnd + 4 + bodyLength) return true;
      if (!Wait(fd, POLLIN, -1)) return false;
      ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return false;
      in.append(buffer, static_cast<std::size_t>(n));
      if (headEnd == std::string::npos && (headEnd = in.find("\r\n\r\n")) != std::string::npos) {
        std::string head = in.substr(0, headEnd);
        std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
        // Header names may come in any case, hence the lower-casing; 17 is the length of the text
        // searched for, line break and colon included.
        if (auto at = head.find("\r\ncontent-length:"); at != std::string::npos)
          bodyLength = std::stoul(head.substr(at + 17));
      }
    }
  }
  void Serve(int fd) {
    if (ReadRequest(fd)) {
      std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n";
      if (reply.announceLength) head += "Content-Length: " + std::to_string(reply.bodyBytes) + "\r\n";
      head += "\r\n";
      // At least one byte, since an empty piece would never bring `left` down to 0.
      const std::string piece(std::max<std::size_t>(reply.pieceBytes, 1), reply.fill);
      bool open = WriteAll(fd, head.data(), head.size());
      for (std::uint64_t left = reply.bodyBytes; open && left > 0;) {
        // The last piece may be shorter: 150 bytes in pieces of 64 go out as 64, 64 and 22.
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(left, piece.size()));
        open = WriteAll(fd, piece.data(), n);
        if (open) {
          sent.fetch_add(n);
          left -= n;
          // No pause follows the last piece, so the connection closes without delay.
          if (left > 0 && reply.interval.count() > 0) open = Sleep(reply.interval);
        }
      }
    }
    close(fd);
    // Counted after the close, so whoever sees the new count knows this socket is already closed.
    done.fetch_add(1);
  }
  void Run() {
    while (Wait(listenFd, POLLIN, -1)) {
      int fd = accept(listenFd, nullptr, nullptr);
      if (fd < 0) continue;
      accepted.fetch_add(1);
      Serve(fd);
    }
  }
};

PacedHttpServer::PacedHttpServer(PacedReply reply) : impl_(std::make_unique<Impl>()) {
  impl_->reply = reply;
  if (pipe(impl_->stopPipe) != 0) throw std::runtime_error("paced HTTP server: cannot make its stop pipe");
  impl_->listenFd = socket(AF_INET, SOCK_STREAM, 0);
  // The port stays 0, which lets the system pick a free one; getsockname then reads back which it
  // was.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (impl_->listenFd < 0 || bind(impl_->listenFd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      listen(impl_->listenFd, 8) != 0 || getsockname(impl_->listenFd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
    throw std::runtime_error("paced HTTP server: cannot listen on loopback");
  impl_->port = ntohs(address.sin_port);
  impl_->thread = std::thread([impl = impl_.get()] { impl->Run(); });
}

PacedHttpServer::~PacedHttpServer() {
  char stop = 1;
  if (write(impl_->stopPipe[1], &stop, 1) != 1) std::terminate();  // the thread would never end
  // The thread polls these descriptors until it ends, so they are closed only after the join.
  impl_->thread.join();
  close(impl_->listenFd);
  close(impl_->stopPipe[0]);
  close(impl_->stopPipe[1]);
}

int PacedHttpServer::port() const { return impl_->port; }
std::string PacedHttpServer::url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(impl_->port) + std::string(path);
}
std::uint64_t PacedHttpServer::bodyBytesSent() const { return impl_->sent.load(); }
int PacedHttpServer::connectionsAccepted() const { return impl_->accepted.load(); }
int PacedHttpServer::connectionsDone() const { return impl_->done.load(); }

}  // namespace engine::testing
