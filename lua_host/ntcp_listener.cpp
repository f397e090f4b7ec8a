/*
 * Opens, binds and listens on an IPv4 TCP socket, keeping the descriptor in fd_ until the
 * destructor closes it. A negative fd_ means not listening, and a failed Start leaves it so, which
 * lets a later Start try again.
 */
#include "lua_host/ntcp_listener.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/debug.h"
#include "engine/error.h"

namespace {

constexpr int kBacklog = 128;

}  // namespace

NTCPListener::~NTCPListener() {
  if (fd_ >= 0) close(fd_);
}

void NTCPListener::Start() {
  engine::Debug::Log("start");
  if (fd_ >= 0) return;
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    throw engine::HostError("NTCPListener cannot open a socket: " + std::string(std::strerror(errno)));
  int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);  // a restart may find old connections in TIME_WAIT
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  address.sin_port = htons(static_cast<std::uint16_t>(port_));
  socklen_t size = sizeof address;
  // getsockname overwrites address with the port really bound, which matters when port_ is 0.
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(fd, kBacklog) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    // Saved first, as close may change errno.
    int error = errno;
    close(fd);
    std::string why = error == EADDRINUSE ? "it is already in use (stop the program holding it)" : std::strerror(error);
    throw engine::HostError("NTCPListener cannot listen on TCP port " + std::to_string(port_) + ": " + why);
  }
  fd_ = fd;
  listeningPort_ = ntohs(address.sin_port);
}
