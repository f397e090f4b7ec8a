// NTCPListener: a small TCP listener scripts can create. The constructor only names the port
// (12345 by default, on every local IPv4 address); Start() logs "start", binds and listens.
// Nothing accepts: incoming connections wait in the listen backlog. There is no stop; the socket
// closes when the last holder lets go. A port that cannot be taken (one already in use, say) is a
// HostError naming the port and the reason. Main thread only.
#pragma once

class NTCPListener {
 public:
  static constexpr int kPort = 12345;

  explicit NTCPListener(int port = kPort) : port_(port) {}
  ~NTCPListener();
  NTCPListener(const NTCPListener&) = delete;
  NTCPListener& operator=(const NTCPListener&) = delete;

  // Starts listening; a second Start on a listening listener does nothing.
  void Start();
  // The port listened on (the one the system chose when constructed with 0), or 0 before Start.
  int listeningPort() const { return listeningPort_; }

 private:
  int port_;
  int fd_ = -1;
  int listeningPort_ = 0;
};
