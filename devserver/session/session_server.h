// devserver::SessionServer: a session server on real TCP for the demo, `orbhost serve` and the
// tests. It speaks the session frame format: a logon gets a reply with a user id (the same id for
// the same logon data), a request gets a response (the scripted answer for its opcode, else the
// echo of its data), a ping gets its pong, publications go to every connection subscribed to the
// topic, room messages are answered and relayed to the other connections; the server can push
// requests (and any frame) to every logged-on connection.
//
// A test scripts faults per connection, by the order connections are accepted: a short logon
// reply, a clean close, a close inside a body, an oversized length, silence, a server that stops
// reading, responses for another user. Every frame received is recorded.
//
// Its codec of the frame format is its own, written apart from the network engine's on purpose:
// a fault in the client's codec then shows up as a disagreement instead of hiding in both.
//
// It holds many clients at once on one thread: that thread waits on every connection, takes a
// frame once it has arrived whole (its length checked first; the buffer holds only what came) and
// answers it; answers the socket cannot take at once wait in the connection's queue. Connections
// past `maxConnections` are closed as soon as they are accepted (before any byte), and counted.
//
// Threads: one thread accepts, reads and answers; every public member may be called from any
// thread (pushes are queued and sent from the calling thread as far as the socket takes them).
// Listens (127.0.0.1 and an ephemeral port by default) from construction to destruction; the
// destructor closes every connection and joins its thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace devserver {

using SessionBytes = std::vector<std::uint8_t>;

enum class SessionFault {
  None,
  ShortLogonReply,  // answers the logon with 2 bytes, then closes
  LogonReplyLength, // answers the logon with the length `length` and nothing more, then closes
  CleanClose,       // logs on and answers the ping, then closes the connection
  CloseInsideBody,  // after the pong: a length of 20, 5 body bytes, then closes
  OversizedLength,  // after the pong: the length `length` (524288 unless given) and nothing more
  Silence,          // logs on and answers the ping, then reads everything and answers nothing
  StopReading,      // logs on and answers the ping, then reads nothing more (a small receive
                    // buffer), so the client's writes stall, until ResumeReading
  WrongUserId,      // responses carry the user id + 1
};

// A frame received by the server.
struct SessionFrame {
  int connection = 0;  // 1 for the first connection accepted
  std::uint8_t type = 0;
  std::int64_t userId = 0;
  std::int32_t msgIdx = 0;
  SessionBytes payload;
};

class SessionServer {
 public:
  struct Options {
    std::string host = "127.0.0.1";  // a numeric address or a name
    int port = 0;                    // 0: an ephemeral port
    int maxConnections = 2048;       // open at once; more are closed at once
  };

  SessionServer();
  explicit SessionServer(Options options);
  ~SessionServer();
  SessionServer(const SessionServer&) = delete;
  SessionServer& operator=(const SessionServer&) = delete;

  int port() const;
  // "127.0.0.1:<port>" ("[::1]:<port>" for IPv6).
  std::string address() const;

  // The fault of the `connection`-th connection accepted (1-based).
  void ScriptFault(int connection, SessionFault fault, int length = 524288);
  // Requests with `opCode` get `data` as their response (instead of the echo).
  void Answer(const std::string& opCode, SessionBytes data);
  // Requests with `opCode` are never answered.
  void Ignore(const std::string& opCode);

  // Sends a Request to every logged-on connection; returns the index it carries.
  int PushRequest(const std::string& opCode, const SessionBytes& message);
  // Sends `body` as one frame to every logged-on connection.
  void PushBody(const SessionBytes& body);
  // Connections stalled by StopReading read (and answer) again.
  void ResumeReading();

  // Connections accepted and served (refused ones are not numbered), open right now, and
  // closed at once because the cap was reached.
  int connectionsAccepted() const;
  int openConnections() const;
  int connectionsRefused() const;
  int logons() const;
  // Every frame received so far (the last 100 000), in arrival order; the logon data of every
  // logon, in order.
  std::vector<SessionFrame> received() const;
  std::vector<SessionBytes> logonData() const;
  // The frames of one type received so far.
  std::vector<SessionFrame> received(std::uint8_t type) const;
  // Every whole frame the server sent (the last 100 000: answers, pongs, pushes, relayed messages), in order;
  // `connection` is the one it went to. Bytes written on purpose by a fault are not frames.
  std::vector<SessionFrame> sent() const;

  // Polls `done` until it holds or `limit` passes (real time); returns done().
  static bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10));

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace devserver
