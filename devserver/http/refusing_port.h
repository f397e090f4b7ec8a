// devserver::RefusingPort: a loopback port that refuses every connection for as long as the
// object lives. The port is bound but never listened on, so connecting gets "connection
// refused" at once, and no other socket (of this process or another test's) can take the port
// meanwhile, as it could a port that was merely free a moment ago. Any thread.
#pragma once

namespace devserver {

class RefusingPort {
 public:
  RefusingPort();  // throws std::runtime_error when no loopback port can be bound
  ~RefusingPort();
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;

  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace devserver
