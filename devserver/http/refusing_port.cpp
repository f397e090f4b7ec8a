#include "devserver/http/refusing_port.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace devserver {

RefusingPort::RefusingPort() { Bind(0, false); }

RefusingPort::RefusingPort(int port) { Bind(port, true); }

RefusingPort::~RefusingPort() { ::close(fd_); }

void RefusingPort::Bind(int port, bool reusable) {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) throw std::runtime_error(std::string("RefusingPort: cannot create a socket: ") + std::strerror(errno));
  if (reusable) {
    int yes = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes);  // as the HTTP server's listener
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    const int error = errno;
    ::close(fd_);
    throw std::runtime_error("RefusingPort: cannot bind 127.0.0.1:" + std::to_string(port) + ": " +
                             std::strerror(error) + (port ? " (is the port taken?)" : ""));
  }
  port_ = ntohs(address.sin_port);
}

}  // namespace devserver
