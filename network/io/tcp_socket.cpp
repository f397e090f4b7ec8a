/*
 * Wraps the POSIX calls for one TCP connection and turns their failures into SocketErrors. Connect
 * builds the socket, then Receive, SendAll and TrySend check the closed flag before they touch the
 * descriptor. Close only sets that flag and shuts the connection down; the destructor releases the
 * descriptor.
 */
#include "network/io/tcp_socket.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace NetEngine::io {

SocketError::SocketError(const std::string& what, int code)
    : engine::HostError(what + ": " + std::strerror(code)), code(code) {}

std::shared_ptr<TcpSocket> TcpSocket::Connect(const SocketAddress& address, int port) {
  SocketAddress target = address;
  // The port sits in a different structure for each family and must be in network byte order: 80
  // is stored as bytes 00 50.
  if (target.family() == AF_INET6)
    reinterpret_cast<sockaddr_in6*>(&target.storage)->sin6_port = htons(static_cast<std::uint16_t>(port));
  else
    reinterpret_cast<sockaddr_in*>(&target.storage)->sin_port = htons(static_cast<std::uint16_t>(port));
  int fd = ::socket(target.family(), SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
  if (fd < 0) throw SocketError("cannot create a socket for " + target.ToString(port), errno);
  // Owned from here on, so the descriptor is closed if the connect below throws.
  auto socket = std::make_shared<TcpSocket>(fd);
  int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  int rc;
  do {
    rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&target.storage), target.length);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) throw SocketError("cannot connect to " + target.ToString(port), errno);
  return socket;
}

TcpSocket::~TcpSocket() { ::close(fd_); }

// Asks only the local system whether the socket has a peer. Nothing is sent, so a peer that
// vanished silently can still count as connected.
bool TcpSocket::Connected() const {
  if (closed_) return false;
  sockaddr_storage peer{};
  socklen_t length = sizeof peer;
  return ::getpeername(fd_, reinterpret_cast<sockaddr*>(&peer), &length) == 0;
}

void TcpSocket::SetKeepAlive() {
  int on = 1;
  ::setsockopt(fd_, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
}

int TcpSocket::Receive(std::uint8_t* buffer, std::size_t size) {
  if (closed_) throw SocketError("cannot receive on a closed socket", EBADF);
  ssize_t n;
  do {
    n = ::recv(fd_, buffer, size, 0);
  } while (n < 0 && errno == EINTR);
  if (n < 0) throw SocketError("receive failed", errno);
  // Zero can also follow a Close on another thread, since the shutdown ends the blocked receive.
  return static_cast<int>(n);
}

void TcpSocket::SendAll(const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    if (closed_) throw SocketError("cannot send on a closed socket", EBADF);
    // A blocking send may still take only part: of 1000 bytes it may accept 600, and the loop goes
    // on with the other 400.
    ssize_t n = ::send(fd_, data, size, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw SocketError("send failed", errno);
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

std::size_t TcpSocket::TrySend(const std::uint8_t* data, std::size_t size) {
  for (;;) {
    if (closed_) throw SocketError("cannot send on a closed socket", EBADF);
    // MSG_DONTWAIT applies to this call alone, so the socket stays blocking for Receive and
    // SendAll. The caller must keep whatever was not taken.
    ssize_t n = ::send(fd_, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    throw SocketError("send failed", errno);
  }
}

void TcpSocket::Close() {
  // The exchange lets just the first caller shut down. The flag is set before that, so a thread
  // woken by the shutdown already sees the socket as closed.
  if (closed_.exchange(true)) return;
  ::shutdown(fd_, SHUT_RDWR);
}

}  // namespace NetEngine::io
