// devserver::RefusingPort: a loopback port that refuses every connection for as long as the
// object lives. The port is bound but never listened on, so connecting gets "connection
// refused" at once, and no other socket (of this process or another test's) can take the port
// meanwhile, as it could a port that was merely free a moment ago. Any thread.
#pragma once

namespace devserver {

class RefusingPort {
 public:
  // An ephemeral port nothing else can take. Throws std::runtime_error when none can be bound.
  RefusingPort();
  // 127.0.0.1:`port`, held with port reuse, so an HttpServer of this process may listen on it
  // while it is held (hand the port over: listen first, then drop the hold). Throws
  // std::runtime_error when the port cannot be bound.
  explicit RefusingPort(int port);
  ~RefusingPort();
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;

  int port() const { return port_; }

 private:
  void Bind(int port, bool reusable);

  int fd_ = -1;
  int port_ = 0;
};

}  // namespace devserver
