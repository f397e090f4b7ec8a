/*
 * Turns a host name into socket addresses, trying a replaceable in-memory name table first and the
 * system resolver for names it lacks. Both paths go through one getaddrinfo wrapper, which throws
 * HostError on failure. No service is passed to it, so the results carry no usable port.
 */
#include "network/io/host_lookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>

#include <cstring>

#include "engine/error.h"
#include "engine/mutex.h"

namespace NetEngine::io {
namespace {

// Never destroyed: worker threads may look names up while the process exits.
struct HostTable {
  engine::Mutex mutex;
  std::map<std::string, std::vector<std::string>> names ORB_GUARDED_BY(mutex);
};
HostTable& Table() {
  static HostTable* table = new HostTable;
  return *table;
}

std::vector<SocketAddress> Resolve(const std::string& host, int flags) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  hints.ai_flags = flags;
  addrinfo* list = nullptr;
  int rc = getaddrinfo(host.c_str(), nullptr, &hints, &list);
  if (rc != 0) {
    // EAI_SYSTEM means the real cause is in errno; other codes have their own text.
    std::string why = rc == EAI_SYSTEM ? std::strerror(errno) : gai_strerror(rc);
    throw engine::HostError("cannot resolve host '" + host + "': " + why);
  }
  std::vector<SocketAddress> out;
  for (addrinfo* a = list; a; a = a->ai_next) {
    if (a->ai_family != AF_INET && a->ai_family != AF_INET6) continue;
    SocketAddress address;
    // Copied by value because freeaddrinfo releases the list below.
    std::memcpy(&address.storage, a->ai_addr, a->ai_addrlen);
    address.length = a->ai_addrlen;
    out.push_back(address);
  }
  freeaddrinfo(list);
  // A normal return therefore holds at least one address, which ParseNumericAddress relies on for
  // front().
  if (out.empty()) throw engine::HostError("cannot resolve host '" + host + "': no IPv4 or IPv6 address");
  return out;
}

}  // namespace

std::string SocketAddress::ToString() const {
  char text[INET6_ADDRSTRLEN] = {};
  if (family() == AF_INET)
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&storage)->sin_addr, text, sizeof text);
  else if (family() == AF_INET6)
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&storage)->sin6_addr, text, sizeof text);
  return text;
}

std::string SocketAddress::ToString(int port) const {
  // Brackets keep IPv6 colons apart from the port: ::1 with port 80 gives [::1]:80.
  std::string host = family() == AF_INET6 ? "[" + ToString() + "]" : ToString();
  return host + ":" + std::to_string(port);
}

SocketAddress ParseNumericAddress(const std::string& text) { return Resolve(text, AI_NUMERICHOST).front(); }

std::vector<SocketAddress> LookupHost(const std::string& host) {
  {
    HostTable& table = Table();
    engine::MutexLock lock(table.mutex);
    auto it = table.names.find(host);
    // A listed name with no entries returns an empty vector instead of throwing.
    if (it != table.names.end()) {
      std::vector<SocketAddress> out;
      for (const std::string& a : it->second) out.push_back(ParseNumericAddress(a));
      return out;
    }
  }
  // The table lock is released by now, so a slow lookup does not hold up other threads.
  return Resolve(host, 0);
}

void SetHostTableForTests(std::map<std::string, std::vector<std::string>> table) {
  HostTable& t = Table();
  engine::MutexLock lock(t.mutex);
  t.names = std::move(table);
}

}  // namespace NetEngine::io
