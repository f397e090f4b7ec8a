// engine::testing::PacedHttpServer: a loopback HTTP server with one scripted answer, for tests
// of the transfer limits. Every request (any method; its body is read and dropped) gets status
// 200, with or without a Content-Length, then `bodyBytes` of body in pieces of `pieceBytes`,
// one piece every `interval`, until the body is sent or the client goes away. A server that
// trickles, or one that never stops sending, without holding the body in memory.
//
// Threads: one thread accepts and serves connections one at a time, from construction until
// destruction (which ends a paced answer at once and joins). The counters may be read from any
// thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine::testing {

struct PacedReply {
  std::uint64_t bodyBytes = 0;
  std::size_t pieceBytes = 64 << 10;
  std::chrono::milliseconds interval{0};
  bool announceLength = true;  // false: the body ends when the connection closes
  char fill = 'x';
};

class PacedHttpServer {
 public:
  explicit PacedHttpServer(PacedReply reply);
  ~PacedHttpServer();
  PacedHttpServer(const PacedHttpServer&) = delete;
  PacedHttpServer& operator=(const PacedHttpServer&) = delete;

  int port() const;
  // "http://127.0.0.1:<port>" followed by `path`.
  std::string url(std::string_view path) const;

  // Body bytes written so far, over every connection.
  std::uint64_t bodyBytesSent() const;
  int connectionsAccepted() const;
  // Connections whose answer ended: sent whole, or cut because the client went away.
  int connectionsDone() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::testing
