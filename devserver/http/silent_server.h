// devserver::SilentServer: a loopback TCP server that accepts connections, reads and discards
// whatever arrives and never answers: the server that never answers. It counts connections
// accepted and those still open (a connection closes when its peer closes it), so a test can
// see that a client gave up and freed its socket. Listens from construction to destruction;
// its one thread accepts and reads. The counters may be read from any thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace devserver {

class SilentServer {
 public:
  SilentServer();
  ~SilentServer();
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;

  int port() const;
  std::string url(std::string_view path) const;

  int connectionsAccepted() const;
  int connectionsOpen() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace devserver
