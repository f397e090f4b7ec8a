// devserver::ReservedPort: a loopback port held by a socket that is bound but never listens,
// so every connection to it is refused while nothing else can take it. The socket allows port
// reuse, so an HttpServer of this process may listen on the same port while it is held (hand
// the port over: listen first, then drop the reservation). Any thread.
#pragma once

namespace devserver {

class ReservedPort {
 public:
  // Fails with a std::runtime_error when 127.0.0.1:`port` cannot be bound.
  explicit ReservedPort(int port);
  ~ReservedPort();
  ReservedPort(const ReservedPort&) = delete;
  ReservedPort& operator=(const ReservedPort&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace devserver
