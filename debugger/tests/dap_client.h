// A client of the debug adapter protocol for the tests, written apart from the server's code:
// its own socket, framing and JSON handling, waiting on the socket with a deadline.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace debugger_test {

using nlohmann::json;

class DapClient {
 public:
  static constexpr auto kDeadline = std::chrono::seconds(20);

  explicit DapClient(int port) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) throw std::runtime_error("connect failed");
  }
  ~DapClient() {
    if (fd_ >= 0) close(fd_);
  }
  DapClient(const DapClient&) = delete;
  DapClient& operator=(const DapClient&) = delete;

  void SendRaw(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return;  // the server closed: what follows shows it
      done += static_cast<std::size_t>(n);
    }
  }
  // Ends what the client sends; the server then closes its side, which Closed() sees.
  void HalfClose() { shutdown(fd_, SHUT_WR); }
  void SendBody(const std::string& body) { SendRaw("Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body); }

  int Request(const std::string& command, json arguments = json::object()) {
    int seq = nextSeq_++;
    SendBody(json{{"seq", seq}, {"type", "request"}, {"command", command}, {"arguments", std::move(arguments)}}.dump());
    return seq;
  }

  // The next message (kept ones first), or none once the server closed the connection.
  std::optional<json> Next() {
    if (!kept_.empty()) {
      json m = std::move(kept_.front());
      kept_.pop_front();
      return m;
    }
    return Read();
  }

  // The response to `seq`; the events and other messages before it are kept for later.
  json Response(int seq) {
    std::deque<json> passed;
    for (;;) {
      auto m = Read();
      if (!m) throw std::runtime_error("connection closed before the response to " + std::to_string(seq));
      if ((*m)["type"] == "response" && (*m)["request_seq"] == seq) {
        for (auto& p : passed) kept_.push_back(std::move(p));
        return *m;
      }
      passed.push_back(std::move(*m));
    }
  }
  json Call(const std::string& command, json arguments = json::object()) { return Response(Request(command, std::move(arguments))); }

  // The next event called `name`, kept messages included; others before it are dropped.
  json Event(const std::string& name) {
    for (;;) {
      auto m = Next();
      if (!m) throw std::runtime_error("connection closed before the event " + name);
      if ((*m)["type"] == "event" && (*m)["event"] == name) return *m;
    }
  }

  // Whether the server closed the connection (reading past whatever it still sent).
  bool Closed() {
    kept_.clear();
    for (;;) {
      auto m = Read();
      if (!m) return true;
    }
  }

  json Initialize() {
    json r = Call("initialize", {{"clientID", "test"}, {"adapterID", "orbhost"}, {"linesStartAt1", true}});
    Event("initialized");
    return r;
  }

 private:
  std::optional<json> Read() {
    auto deadline = std::chrono::steady_clock::now() + kDeadline;
    for (;;) {
      std::size_t end = buffer_.find("\r\n\r\n");
      if (end != std::string::npos) {
        std::size_t at = buffer_.find("Content-Length: ");
        if (at == std::string::npos || at > end) throw std::runtime_error("server sent a header without Content-Length");
        std::size_t length = std::stoul(buffer_.substr(at + 16, end - at - 16));
        if (buffer_.size() >= end + 4 + length) {
          json m = json::parse(buffer_.substr(end + 4, length));
          buffer_.erase(0, end + 4 + length);
          return m;
        }
      }
      if (eof_) return std::nullopt;
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) throw std::runtime_error("no message from the server within the deadline");
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      char chunk[65536];
      ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
      if (n <= 0) eof_ = true;
      else buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }

  int fd_ = -1;
  int nextSeq_ = 1;
  bool eof_ = false;
  std::string buffer_;
  std::deque<json> kept_;
};

}  // namespace debugger_test
