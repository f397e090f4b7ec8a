// Test helpers: an HTTP client on a plain blocking socket, which sends exactly what a test
// writes (a part of a request, a lie about its length) and reads answers as they come; and the
// number of threads of this process.
#pragma once

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace devserver::testing {

// Generous: only a broken server waits this long.
inline constexpr std::chrono::seconds kPatience{10};

inline int ThreadCount() {
  int count = 0;
  if (DIR* dir = opendir("/proc/self/task")) {
    while (dirent* entry = readdir(dir))
      if (entry->d_name[0] != '.') ++count;
    closedir(dir);
  }
  return count;
}

struct RawAnswer {
  int status = 0;  // 0: the connection closed (or nothing came in time) before a whole answer
  std::string head;
  std::string body;
};

// A client on a plain blocking socket.
class RawClient {
 public:
  explicit RawClient(int port) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~RawClient() { close(fd_); }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool connected() const { return connected_; }
  bool Send(const std::string& bytes) {
    return send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  bool Get(const std::string& path) { return Send("GET " + path + " HTTP/1.1\r\nHost: test\r\n\r\n"); }

  // The next whole answer (a body by its Content-Length).
  RawAnswer Read(bool hasBody = true) {
    RawAnswer answer;
    std::size_t end;
    while ((end = buffer_.find("\r\n\r\n")) == std::string::npos)
      if (!Fill()) return answer;
    answer.head = buffer_.substr(0, end);
    buffer_.erase(0, end + 4);
    std::size_t length = 0;
    if (auto at = answer.head.find("Content-Length: "); at != std::string::npos && hasBody)
      length = std::stoul(answer.head.substr(at + 16));
    while (buffer_.size() < length)
      if (!Fill()) return answer;
    answer.body = buffer_.substr(0, length);
    buffer_.erase(0, length);
    answer.status = std::stoi(answer.head.substr(9, 3));
    return answer;
  }
  // Whether the server closed the connection (reading and dropping what it still sends).
  bool Closed() {
    while (Fill()) buffer_.clear();
    return closed_;
  }

 private:
  bool Fill() {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(std::chrono::milliseconds(kPatience).count())) != 1) return false;
    char chunk[4096];
    const ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0) {
      closed_ = true;
      return false;
    }
    buffer_.append(chunk, static_cast<std::size_t>(n));
    return true;
  }

  int fd_ = -1;
  bool connected_ = false;
  bool closed_ = false;
  std::string buffer_;
};

}  // namespace devserver::testing
