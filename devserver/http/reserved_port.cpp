/*
 * Binds a socket to the given loopback port and keeps it, without listening, until the destructor
 * closes it.
 */
#include "devserver/http/reserved_port.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace devserver {

ReservedPort::ReservedPort(int port) {
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) throw std::runtime_error("cannot create a socket to hold port " + std::to_string(port));
  int yes = 1;
  // Has to come before bind: two sockets can share the port only if both set this option first.
  setsockopt(fd_, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes);  // as the HTTP server's listener
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    // The destructor does not run when a constructor throws, so the descriptor is closed here.
    close(fd_);
    throw std::runtime_error("cannot hold 127.0.0.1:" + std::to_string(port) + " (is the port taken?)");
  }
}

ReservedPort::~ReservedPort() { close(fd_); }

}  // namespace devserver
