/*
 * Accepts loopback connections on one thread that polls the wake eventfd, the listener and every
 * open connection, throwing away what it reads. The constructor prepares the descriptors and then
 * starts Run; the destructor writes to wake, which ends Run. The atomic counters are the state
 * other threads read while Run works.
 */
#include "devserver/http/silent_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <thread>
#include <vector>

namespace devserver {

struct SilentServer::Impl {
  int listener = -1;
  int wake = -1;  // eventfd: the destructor's signal to the thread
  int port = 0;
  std::atomic<int> accepted{0};
  std::atomic<int> open{0};
  std::thread thread;

  void Run() {
    std::vector<int> connections;
    std::vector<pollfd> fds;
    char discard[4096];
    for (;;) {
      // Rebuilt each round: wake is index 0, the listener index 1, and the connections start at
      // index 2.
      fds.assign({{wake, POLLIN, 0}, {listener, POLLIN, 0}});
      for (int fd : connections) fds.push_back({fd, POLLIN, 0});
      if (poll(fds.data(), fds.size(), -1) < 0) continue;
      if (fds[0].revents != 0) break;
      if (fds[1].revents & POLLIN) {
        int fd = accept(listener, nullptr, nullptr);
        if (fd >= 0) {
          connections.push_back(fd);
          accepted.fetch_add(1);
          open.fetch_add(1);
        }
      }
      // Walks the polled snapshot, so erasing from connections below does not disturb the loop,
      // and a connection accepted just above waits for the next round.
      for (std::size_t i = 2; i < fds.size(); ++i) {
        if (fds[i].revents == 0) continue;
        if (recv(fds[i].fd, discard, sizeof discard, 0) > 0) continue;
        close(fds[i].fd);  // the peer hung up (or the connection failed)
        std::erase(connections, fds[i].fd);
        open.fetch_sub(1);
      }
    }
    for (int fd : connections) close(fd);
  }
};

SilentServer::SilentServer() : impl_(std::make_unique<Impl>()) {
  auto& impl = *impl_;
  impl.listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (impl.listener < 0 || bind(impl.listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      listen(impl.listener, 64) != 0 ||
      getsockname(impl.listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    // Impl holds plain descriptor numbers, so destroying it would not close the listener.
    if (impl.listener >= 0) close(impl.listener);
    throw std::runtime_error("SilentServer: cannot listen on a loopback port");
  }
  impl.port = ntohs(address.sin_port);
  impl.wake = eventfd(0, EFD_CLOEXEC);
  // Started last, since Run reads listener and wake without a lock.
  impl.thread = std::thread([&impl] { impl.Run(); });
}

SilentServer::~SilentServer() {
  // The thread polls both descriptors until it exits, so the order is signal, join, then close.
  std::uint64_t one = 1;
  [[maybe_unused]] auto written = write(impl_->wake, &one, sizeof one);
  impl_->thread.join();
  close(impl_->listener);
  close(impl_->wake);
}

int SilentServer::port() const { return impl_->port; }

std::string SilentServer::url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(impl_->port) + std::string(path);
}

int SilentServer::connectionsAccepted() const { return impl_->accepted.load(); }
int SilentServer::connectionsOpen() const { return impl_->open.load(); }

}  // namespace devserver
