/*
 * Serves a length-prefixed binary session protocol over TCP, with one accept thread and one thread
 * per connection. AcceptLoop numbers each connection, attaches the fault scripted for that number
 * and starts Serve, which records each frame and passes it to Handle for the reply. Broadcasts and
 * pushes write to a connection from other threads, so each connection has its own write lock,
 * while Impl::mutex guards the shared records. A fault must be scripted before its connection is
 * accepted. Destruction ends the accept thread first, then the connections.
 */
#include "devserver/session/session_server.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

namespace devserver {
namespace {

// Message codes of the session format.
enum : std::uint8_t {
  kLogonRequest = 0,
  kLogonReply = 1,
  kRequest = 16,
  kResponse = 17,
  kSubscribe = 32,
  kPublish = 33,
  kUnsubscribe = 34,
  kRoomMsg = 48,
  kPing = 64,
  kPong = 65,
};

constexpr std::int32_t kMaxBody = 16 * 1024 * 1024;  // a client frame longer than this drops the connection

// Appends the low `size` bytes, most significant first: value 20 with size 4 becomes 00 00 00 14.
void PutBig(SessionBytes& out, std::uint64_t value, int size) {
  for (int i = size - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The reverse of PutBig: bytes 01 02 give 258. `at` throws when the input is too short, so callers
// check the size first.
std::uint64_t GetBig(const SessionBytes& in, std::size_t at, int size) {
  std::uint64_t v = 0;
  for (int i = 0; i < size; ++i) v = (v << 8) | in.at(at + static_cast<std::size_t>(i));
  return v;
}

// The layout is type at 0, user id at 1 to 8, message index at 9 to 12 and payload from 13. Serve
// decodes the same offsets, so change both together.
SessionBytes Body(std::uint8_t type, std::int64_t userId, std::int32_t msgIdx, const SessionBytes& payload) {
  SessionBytes body;
  body.reserve(13 + payload.size());
  body.push_back(type);
  PutBig(body, static_cast<std::uint64_t>(userId), 8);
  PutBig(body, static_cast<std::uint32_t>(msgIdx), 4);
  body.insert(body.end(), payload.begin(), payload.end());
  return body;
}

// The prefix counts the body only, not its own four bytes: a frame with no payload carries length
// 13 and takes 17 bytes.
SessionBytes Frame(const SessionBytes& body) {
  SessionBytes frame;
  frame.reserve(4 + body.size());
  PutBig(frame, static_cast<std::uint32_t>(body.size()), 4);
  frame.insert(frame.end(), body.begin(), body.end());
  return frame;
}

// Keeps zero bytes, so binary logon data and topics work as keys.
std::string Text(const SessionBytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Makes an eventfd readable for good (it is never read), waking every poll on it.
void Signal(int eventFd) {
  const std::uint64_t one = 1;
  [[maybe_unused]] ssize_t ignored = ::write(eventFd, &one, sizeof one);
}

struct Connection {
  int number = 0;
  int fd = -1;
  SessionFault fault = SessionFault::None;
  int faultLength = 0;
  // Guards writes and the closing of fd, so that no other thread writes to a descriptor number the
  // system has already given to something else.
  std::mutex writeMutex;
  std::atomic<bool> loggedOn{false};
  std::atomic<std::int64_t> userId{0};
  std::set<std::string> topics;  // guarded by Impl::mutex
  std::thread thread;

  // Holds the lock until the whole buffer is sent, so frames from different threads cannot
  // interleave. MSG_NOSIGNAL makes a write to a closed peer return an error instead of raising
  // SIGPIPE.
  bool Write(const SessionBytes& bytes) {
    std::lock_guard lock(writeMutex);
    if (fd < 0) return false;
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }
  // Wakes a recv blocked in the connection's thread but leaves the descriptor open, because only
  // that thread closes it.
  void Shutdown() {
    std::lock_guard lock(writeMutex);
    if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
  }
  // The connection's own thread, when it is done with it.
  void Close() {
    std::lock_guard lock(writeMutex);
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  // Reads exactly `size` bytes; false when the peer closed or the read failed.
  bool Read(std::uint8_t* into, std::size_t size) {
    // Takes no lock: it runs on the connection's own thread, the one that later closes fd.
    std::size_t got = 0;
    while (got < size) {
      ssize_t n = ::recv(fd, into + got, size - got, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      got += static_cast<std::size_t>(n);
    }
    return true;
  }
};

}  // namespace

struct SessionServer::Impl {
  int listenFd = -1;
  int wakeFd = -1;
  int resumeFd = -1;
  // Serve tests this flag, while resumeFd is what wakes its poll; ResumeReading sets both.
  std::atomic<bool> resumed{false};
  int port = 0;
  std::string address;
  std::thread acceptThread;
  std::atomic<bool> stopping{false};

  // Not held during socket writes: senders copy what they need, release it and then write, so a
  // slow client does not block the other threads on it.
  mutable std::mutex mutex;
  // Entries stay after their connection ends, so the destructor can join each thread.
  std::vector<std::shared_ptr<Connection>> connections;  // guarded by mutex
  // Keyed by connection number; the pair is the fault and its length argument.
  std::map<int, std::pair<SessionFault, int>> faults;    // guarded by mutex
  std::map<std::string, SessionBytes> answers;           // guarded by mutex
  std::set<std::string> ignored;                         // guarded by mutex
  const SessionBytes logonReply{'o', 'k'};
  std::map<std::string, std::int64_t> userIds;           // logon data -> id; guarded by mutex
  std::vector<SessionFrame> frames;                      // guarded by mutex
  std::vector<SessionBytes> logonData;                   // guarded by mutex
  int accepted = 0;                                      // guarded by mutex
  int logons = 0;                                        // guarded by mutex
  std::atomic<std::int32_t> pushIndex{0};

  void Listen(const SessionServer::Options& options);
  void AcceptLoop();
  void Serve(const std::shared_ptr<Connection>& c);
  bool Handle(const std::shared_ptr<Connection>& c, const SessionFrame& f, bool& pinged);
  void ApplyFault(const std::shared_ptr<Connection>& c);
  // Returns shared pointers so that callers can write after the mutex is released. A connection
  // that closes meanwhile just fails the write.
  std::vector<std::shared_ptr<Connection>> LoggedOn() {
    std::lock_guard lock(mutex);
    std::vector<std::shared_ptr<Connection>> out;
    for (auto& c : connections)
      if (c->loggedOn) out.push_back(c);
    return out;
  }
};

// Takes the first resolved address that both binds and listens, then fills in port and address
// from the socket itself.
void SessionServer::Impl::Listen(const SessionServer::Options& options) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE;
  addrinfo* list = nullptr;
  std::string service = std::to_string(options.port);
  int rc = getaddrinfo(options.host.c_str(), service.c_str(), &hints, &list);
  if (rc != 0) throw std::runtime_error("session server: cannot resolve '" + options.host + "': " + gai_strerror(rc));
  std::string why = "no address";
  for (addrinfo* a = list; a && listenFd < 0; a = a->ai_next) {
    int fd = ::socket(a->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) continue;
    int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, 64) == 0) {
      listenFd = fd;
      break;
    }
    // Read before close can change errno; if every address fails, the last reason kept here goes
    // into the exception.
    why = std::strerror(errno);
    ::close(fd);
  }
  freeaddrinfo(list);
  if (listenFd < 0)
    throw std::runtime_error("session server: cannot listen on " + options.host + ":" + service + ": " + why);
  // Asks the socket for its real address, since a requested port of 0 is replaced by one the
  // system picks.
  sockaddr_storage bound{};
  socklen_t length = sizeof bound;
  ::getsockname(listenFd, reinterpret_cast<sockaddr*>(&bound), &length);
  char text[INET6_ADDRSTRLEN] = {};
  if (bound.ss_family == AF_INET6) {
    auto* in6 = reinterpret_cast<sockaddr_in6*>(&bound);
    inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
    port = ntohs(in6->sin6_port);
    // IPv6 text contains colons, so brackets separate it from the port, as in "[::1]:4000".
    address = "[" + std::string(text) + "]:" + std::to_string(port);
  } else {
    auto* in4 = reinterpret_cast<sockaddr_in*>(&bound);
    inet_ntop(AF_INET, &in4->sin_addr, text, sizeof text);
    port = ntohs(in4->sin_port);
    address = std::string(text) + ":" + std::to_string(port);
  }
  wakeFd = ::eventfd(0, EFD_CLOEXEC);
  resumeFd = ::eventfd(0, EFD_CLOEXEC);
}

void SessionServer::Impl::AcceptLoop() {
  for (;;) {
    pollfd fds[2] = {{listenFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    int rc = ::poll(fds, 2, -1);
    // Tested before anything else, because the destructor sets the flag before it signals wakeFd.
    if (stopping) return;
    if (rc < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (!(fds[0].revents & POLLIN)) continue;
    int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    auto c = std::make_shared<Connection>();
    c->fd = fd;
    std::lock_guard lock(mutex);
    if (stopping) {
      ::close(fd);
      return;
    }
    // Numbers start at 1, so ScriptFault(1, ...) targets the first connection. The lookup happens
    // once, here; a fault scripted later does not reach this connection.
    c->number = ++accepted;
    if (auto it = faults.find(c->number); it != faults.end()) {
      c->fault = it->second.first;
      c->faultLength = it->second.second;
    }
    if (c->fault == SessionFault::StopReading) {
      int small = 64 * 1024;  // the client's writes stall after its own buffer and this much
      ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    }
    connections.push_back(c);
    // The raw `this` stays valid because the destructor joins the thread before it releases Impl;
    // the captured pointer keeps the connection alive.
    c->thread = std::thread([this, c] { Serve(c); });
  }
}

// Reads frames until the peer closes, a length is out of range or Handle returns false.
void SessionServer::Impl::Serve(const std::shared_ptr<Connection>& c) {
  bool pinged = false;
  for (;;) {
    std::uint8_t lengthBytes[4];
    if (!c->Read(lengthBytes, 4)) break;
    const auto length = static_cast<std::int32_t>(GetBig(SessionBytes(lengthBytes, lengthBytes + 4), 0, 4));
    // 13 is the fixed part of a body with no payload. The length is signed, so a prefix of FF FF
    // FF FF reads as -1 and fails here too, before any body is allocated.
    if (length < 13 || length > kMaxBody) break;
    SessionBytes body(static_cast<std::size_t>(length));
    if (!c->Read(body.data(), body.size())) break;
    SessionFrame f;
    f.connection = c->number;
    f.type = body[0];
    f.userId = static_cast<std::int64_t>(GetBig(body, 1, 8));
    f.msgIdx = static_cast<std::int32_t>(GetBig(body, 9, 4));
    f.payload.assign(body.begin() + 13, body.end());
    {
      std::lock_guard lock(mutex);
      // Recorded before Handle answers, so a client that has seen a reply can rely on its request
      // being in received().
      frames.push_back(f);
    }
    if (!Handle(c, f, pinged)) break;
    // The stop begins once the first ping has been answered, so the logon and that pong still
    // work. After ResumeReading the condition is false and reading goes on as usual.
    if (pinged && c->fault == SessionFault::StopReading && !resumed) {
      // Both descriptors stay readable once written: the server is being destroyed, or resumed.
      pollfd wait[2] = {{wakeFd, POLLIN, 0}, {resumeFd, POLLIN, 0}};
      // Repeats only when a signal interrupts poll; the flags are tested first in case they were
      // set before the wait began.
      while (!stopping && !resumed && ::poll(wait, 2, -1) < 0 && errno == EINTR) {
      }
      if (stopping) break;
    }
  }
  // Cleared before the close so that new pushes skip this connection; a push that already picked
  // it finds fd at -1 and Write returns false.
  c->loggedOn = false;
  c->Close();
}

// Answers one frame; false ends the connection.
bool SessionServer::Impl::Handle(const std::shared_ptr<Connection>& c, const SessionFrame& f, bool& pinged) {
  // The first ping still sees `pinged` false and is answered; silence covers what comes after it.
  const bool silent = pinged && c->fault == SessionFault::Silence;
  switch (f.type) {
    case kLogonRequest: {
      if (c->fault == SessionFault::ShortLogonReply) {
        // Half of a four-byte length prefix; returning false then closes the connection.
        c->Write(SessionBytes{0x00, 0x00});
        return false;
      }
      if (c->fault == SessionFault::LogonReplyLength) {
        // Sends a prefix holding the scripted length with no body behind it, then closes.
        SessionBytes length;
        PutBig(length, static_cast<std::uint32_t>(c->faultLength), 4);
        c->Write(length);
        return false;
      }
      SessionBytes reply;
      std::int64_t id;
      {
        std::lock_guard lock(mutex);
        // Repeated logon data keeps its first id, because emplace does not replace an entry. The
        // first distinct data gets 1001, the second 1002.
        auto [it, added] = userIds.emplace(Text(f.payload), 1001 + static_cast<std::int64_t>(userIds.size()));
        id = it->second;
        reply = logonReply;
        logonData.push_back(f.payload);
        ++logons;
      }
      // Stored before loggedOn, since other threads read userId as soon as they see that flag.
      c->userId = id;
      c->loggedOn = true;
      return c->Write(Frame(Body(kLogonReply, id, 0, reply)));
    }
    case kPing: {
      if (silent) return true;
      pinged = true;
      if (!c->Write(Frame(Body(kPong, c->userId, 0, f.payload)))) return false;
      // These faults start only after the pong has gone out. WrongUserId and Silence are left out
      // because they act in the other cases.
      if (c->fault != SessionFault::None && c->fault != SessionFault::WrongUserId && c->fault != SessionFault::Silence)
        ApplyFault(c);
      // Both closing faults end the connection here; after OversizedLength it stays open.
      return c->fault != SessionFault::CleanClose && c->fault != SessionFault::CloseInsideBody;
    }
    case kRequest: {
      // An empty request is ignored, while one whose operation code is cut short drops the
      // connection.
      if (silent || f.payload.empty()) return true;
      const std::size_t opLength = f.payload[0];
      if (f.payload.size() < 1 + opLength) return false;
      const std::string opCode(f.payload.begin() + 1, f.payload.begin() + 1 + static_cast<long>(opLength));
      // By default the data after the operation code is echoed: payload 03 "foo" "hi" has code
      // "foo" and answer "hi".
      SessionBytes answer(f.payload.begin() + 1 + static_cast<long>(opLength), f.payload.end());
      {
        std::lock_guard lock(mutex);
        // Checked first, so an ignored code gets no reply even if Answer was also set for it.
        if (ignored.count(opCode)) return true;
        if (auto it = answers.find(opCode); it != answers.end()) answer = it->second;
      }
      // Only the id in the outgoing frame is off by one; the connection keeps its real id.
      const std::int64_t id = c->userId + (c->fault == SessionFault::WrongUserId ? 1 : 0);
      return c->Write(Frame(Body(kResponse, id, f.msgIdx, answer)));
    }
    case kRoomMsg: {
      if (silent) return true;
      if (f.payload.size() < 13) return false;
      // The operation code length sits at byte 12, so at least 13 bytes are needed; the 12 bytes
      // before it are passed on unread.
      const std::size_t opLength = f.payload[12];
      if (f.payload.size() < 13 + opLength) return false;
      // The sender gets only this part, as a response under its own message index. The other
      // logged-on connections get the whole payload.
      SessionBytes message(f.payload.begin() + 13 + static_cast<long>(opLength), f.payload.end());
      const std::int64_t id = c->userId + (c->fault == SessionFault::WrongUserId ? 1 : 0);
      if (!c->Write(Frame(Body(kResponse, id, f.msgIdx, message)))) return false;
      for (auto& other : LoggedOn())
        if (other != c) other->Write(Frame(Body(kRoomMsg, other->userId, 0, f.payload)));
      return true;
    }
    case kSubscribe:
    case kUnsubscribe: {
      // Publish reads topics from other connections' threads, hence the lock. Topics form a set,
      // so subscribing twice still needs just one unsubscribe.
      std::lock_guard lock(mutex);
      if (f.type == kSubscribe)
        c->topics.insert(Text(f.payload));
      else
        c->topics.erase(Text(f.payload));
      return true;
    }
    case kPublish: {
      if (silent) return true;
      if (f.payload.size() < 10) return false;
      // Bytes 8 and 9 hold the topic length and the topic follows: a length of 3 needs at least 13
      // bytes.
      const auto topicLength = static_cast<std::size_t>(GetBig(f.payload, 8, 2));
      if (f.payload.size() < 10 + topicLength) return false;
      const std::string topic(f.payload.begin() + 10, f.payload.begin() + 10 + static_cast<long>(topicLength));
      std::vector<std::shared_ptr<Connection>> targets;
      {
        std::lock_guard lock(mutex);
        // The publisher is not excluded, so it receives its own message when subscribed to that
        // exact topic.
        for (auto& other : connections)
          if (other->loggedOn && other->topics.count(topic)) targets.push_back(other);
      }
      for (auto& other : targets) other->Write(Frame(Body(kPublish, other->userId, 0, f.payload)));
      return true;
    }
    default:
      return true;  // acknowledgements of pushed requests and anything else: recorded only
  }
}

void SessionServer::Impl::ApplyFault(const std::shared_ptr<Connection>& c) {
  switch (c->fault) {
    case SessionFault::CloseInsideBody: {
      SessionBytes partial;
      // Promises 20 bytes but sends 5, the type and half of the user id, before Handle closes the
      // connection.
      PutBig(partial, 20, 4);
      partial.insert(partial.end(), {kPong, 0, 0, 0, 0});
      c->Write(partial);
      break;
    }
    case SessionFault::OversizedLength: {
      SessionBytes length;
      // Only the prefix is sent, so the client has to judge the length without any body arriving.
      PutBig(length, static_cast<std::uint32_t>(c->faultLength), 4);
      c->Write(length);
      break;
    }
    default:
      break;
  }
}

SessionServer::SessionServer() : SessionServer(Options{}) {}

SessionServer::SessionServer(Options options) : impl_(std::make_shared<Impl>()) {
  impl_->Listen(options);
  // Started after Listen succeeds, so a failed Listen throws with no thread left to join.
  impl_->acceptThread = std::thread([impl = impl_.get()] { impl->AcceptLoop(); });
}

// The order matters. Joining the accept thread first means no connection can be added after the
// copy below, and wakeFd also frees threads held by StopReading. The descriptors are closed last
// because those threads poll them.
SessionServer::~SessionServer() {
  impl_->stopping = true;
  Signal(impl_->wakeFd);
  impl_->acceptThread.join();
  std::vector<std::shared_ptr<Connection>> all;
  {
    // Copied so that the joins run without the mutex; a connection thread may need it to finish
    // its current frame.
    std::lock_guard lock(impl_->mutex);
    all = impl_->connections;
  }
  for (auto& c : all) c->Shutdown();
  for (auto& c : all)
    if (c->thread.joinable()) c->thread.join();
  ::close(impl_->listenFd);
  ::close(impl_->wakeFd);
  ::close(impl_->resumeFd);
}

int SessionServer::port() const { return impl_->port; }
std::string SessionServer::address() const { return impl_->address; }

void SessionServer::ScriptFault(int connection, SessionFault fault, int length) {
  std::lock_guard lock(impl_->mutex);
  // A second call for the same number replaces the first; `length` matters only to
  // LogonReplyLength and OversizedLength.
  impl_->faults[connection] = {fault, length};
}

void SessionServer::Answer(const std::string& opCode, SessionBytes data) {
  std::lock_guard lock(impl_->mutex);
  impl_->answers[opCode] = std::move(data);
}

void SessionServer::Ignore(const std::string& opCode) {
  std::lock_guard lock(impl_->mutex);
  impl_->ignored.insert(opCode);
}

// Sends one request to every logged-on connection under the same index, which counts up from 1
// even when nobody is logged on. The code's length goes into a single byte, so opCode must not
// exceed 255 bytes.
int SessionServer::PushRequest(const std::string& opCode, const SessionBytes& message) {
  const std::int32_t index = ++impl_->pushIndex;
  SessionBytes payload(1 + opCode.size());
  payload[0] = static_cast<std::uint8_t>(opCode.size());
  std::copy(opCode.begin(), opCode.end(), payload.begin() + 1);
  payload.insert(payload.end(), message.begin(), message.end());
  for (auto& c : impl_->LoggedOn()) c->Write(Frame(Body(kRequest, c->userId, index, payload)));
  return index;
}

// Adds a correct length prefix but leaves the body as given, so it may be malformed or of an
// unknown type.
void SessionServer::PushBody(const SessionBytes& body) {
  for (auto& c : impl_->LoggedOn()) c->Write(Frame(body));
}

void SessionServer::ResumeReading() {
  // Never reset, so connections accepted later do not stop reading either.
  impl_->resumed = true;
  Signal(impl_->resumeFd);
}

int SessionServer::connectionsAccepted() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->accepted;
}

int SessionServer::logons() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->logons;
}

std::vector<SessionFrame> SessionServer::received() const {
  std::lock_guard lock(impl_->mutex);
  // Returns a copy, so the caller's list does not change as more frames arrive.
  return impl_->frames;
}

std::vector<SessionFrame> SessionServer::received(std::uint8_t type) const {
  std::lock_guard lock(impl_->mutex);
  std::vector<SessionFrame> out;
  for (const auto& f : impl_->frames)
    if (f.type == type) out.push_back(f);
  return out;
}

std::vector<SessionBytes> SessionServer::logonData() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->logonData;
}

// Checks `done` before the deadline, so it runs at least once even with a zero limit, and a
// condition met during the last sleep still counts. No lock is held, so `done` may call the
// accessors above.
bool SessionServer::WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace devserver
