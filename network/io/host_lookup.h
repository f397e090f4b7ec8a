// NetEngine::io::LookupHost: every address of a host name for TCP, from the system resolver
// (getaddrinfo), and the text form of an address. Any thread.
//
// Test seam: SetHostTableForTests answers chosen names with chosen numeric addresses before the
// resolver is asked (a name with three loopback addresses, say), so address rotation can be
// shown on one machine. Production code never sets it.
#pragma once

#include <sys/socket.h>

#include <map>
#include <string>
#include <vector>

namespace NetEngine::io {

struct SocketAddress {
  sockaddr_storage storage{};
  socklen_t length = 0;

  int family() const { return storage.ss_family; }
  // "127.0.0.1", "::1".
  std::string ToString() const;
  // The address with `port`, for URLs: "127.0.0.1:80", "[::1]:80".
  std::string ToString(int port) const;
};

// Fails with a HostError naming the host and the resolver's reason.
std::vector<SocketAddress> LookupHost(const std::string& host);

// Parses a numeric address ("127.0.0.2", "::1"); fails with a HostError otherwise.
SocketAddress ParseNumericAddress(const std::string& text);

void SetHostTableForTests(std::map<std::string, std::vector<std::string>> table);

}  // namespace NetEngine::io
