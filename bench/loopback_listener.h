// A listening TCP socket on 127.0.0.1 at an ephemeral port, for the benchmarks' own minimal
// servers (bench/ links only the libraries, so their servers live here).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace bench {

struct LoopbackListener {
  int fd = -1;
  int port = 0;
};

inline LoopbackListener ListenOnLoopback(int backlog) {
  LoopbackListener l;
  l.fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (l.fd < 0 || bind(l.fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(l.fd, backlog) != 0 ||
      getsockname(l.fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    if (l.fd >= 0) close(l.fd);
    throw std::runtime_error("bench server: cannot listen on loopback");
  }
  l.port = ntohs(address.sin_port);
  return l;
}

}  // namespace bench
