// NetEngine::io::TcpSocket: one TCP connection (POSIX socket), shared by the channel worker
// (reads) and the writer of that connection (writes). `close` may be called from any thread:
// it shuts the connection down, which ends a receive or send blocked on another thread; the
// descriptor itself is released when the last holder lets go, so it is never reused under a
// thread still using it. Sends never raise SIGPIPE.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/error.h"
#include "network/io/host_lookup.h"

namespace NetEngine::io {

// A failed socket call; `code` is the errno value.
class SocketError : public engine::HostError {
 public:
  SocketError(const std::string& what, int code);
  int code;
};

class TcpSocket {
 public:
  // A blocking connect to `address`:`port` with no-delay on; fails with a SocketError.
  static std::shared_ptr<TcpSocket> Connect(const SocketAddress& address, int port);
  explicit TcpSocket(int fd) : fd_(fd) {}
  ~TcpSocket();
  TcpSocket(const TcpSocket&) = delete;
  TcpSocket& operator=(const TcpSocket&) = delete;

  bool Connected() const;
  void SetKeepAlive();
  // One receive of up to `size` bytes: the count (0 when the peer closed); a SocketError on failure.
  int Receive(std::uint8_t* buffer, std::size_t size);
  // Sends every byte; a SocketError on failure.
  void SendAll(const std::uint8_t* data, std::size_t size);
  // Sends what the socket takes now without waiting: the count (0 when it would wait).
  std::size_t TrySend(const std::uint8_t* data, std::size_t size);
  void Close();
  bool closed() const { return closed_; }

 private:
  int fd_;
  std::atomic<bool> closed_{false};
};

}  // namespace NetEngine::io
