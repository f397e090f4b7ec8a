/*
 * Serves the session format over TCP from one epoll thread that runs Impl::Run. A new socket goes
 * through Accept, its bytes through OnEvent into Take, which cuts out whole frames, records them
 * and hands them to Handle; replies go back through Impl::Send and Connection::Write. Pushing
 * threads share only that last stretch with the loop. Impl::mutex guards the tables and
 * recordings, each connection's writeMutex guards its descriptor and outgoing queue, and the two
 * are never held together. Sockets in service are closed by the loop thread, or by the destructor
 * once that thread has been joined.
 */
#include "devserver/session/session_server.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <stdexcept>
#include <thread>
#include "engine/mutex.h"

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

// Appends the low `size` bytes of `value`, highest first: PutBig(out, 20, 4) appends 00 00 00 14.
void PutBig(SessionBytes& out, std::uint64_t value, int size) {
  for (int i = size - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The inverse of PutBig, starting at offset `at`. Reading past the end throws through at(), so
// callers check the length first.
std::uint64_t GetBig(const SessionBytes& in, std::size_t at, int size) {
  std::uint64_t v = 0;
  for (int i = 0; i < size; ++i) v = (v << 8) | in.at(at + static_cast<std::size_t>(i));
  return v;
}

// Lays out a frame body: type at byte 0, user id at 1 to 8, message index at 9 to 12, payload from
// 13. Take reads the same offsets, so the two must change together. The index goes through uint32
// so that a negative one keeps its 32-bit pattern.
SessionBytes Body(std::uint8_t type, std::int64_t userId, std::int32_t msgIdx, const SessionBytes& payload) {
  SessionBytes body;
  body.reserve(13 + payload.size());
  body.push_back(type);
  PutBig(body, static_cast<std::uint64_t>(userId), 8);
  PutBig(body, static_cast<std::uint32_t>(msgIdx), 4);
  body.insert(body.end(), payload.begin(), payload.end());
  return body;
}

// Puts the 4-byte length in front; it counts the body alone, so a body with an empty payload has
// length 13 and takes 17 bytes on the wire.
SessionBytes Frame(const SessionBytes& body) {
  SessionBytes frame;
  frame.reserve(4 + body.size());
  PutBig(frame, static_cast<std::uint32_t>(body.size()), 4);
  frame.insert(frame.end(), body.begin(), body.end());
  return frame;
}

std::string Text(const SessionBytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Makes an eventfd readable for good (it is never read), waking every poll on it.
void Signal(int eventFd) {
  const std::uint64_t one = 1;
  [[maybe_unused]] ssize_t ignored = ::write(eventFd, &one, sizeof one);
}

// Keys that tell epoll events apart. Connections use their accept number, a positive int starting
// at 1, so 0 and the two highest 64-bit values cannot clash with one.
constexpr std::uint64_t kListenKey = 0;
constexpr std::uint64_t kWakeKey = ~std::uint64_t{0};
constexpr std::uint64_t kResumeKey = kWakeKey - 1;
constexpr std::size_t kReadChunk = 64u << 10;
// Answers queued for a client that reads none of them: past this its connection is dropped.
constexpr std::size_t kMaxQueued = 64u << 20;

// One accepted socket. It is held by shared_ptr, so a thread that is pushing to it can finish
// after the loop has closed it: Write then finds fd at -1 and returns false.
struct Connection {
  int number = 0;
  SessionFault fault = SessionFault::None;
  int faultLength = 0;
  // This and userId are atomic because pushes read them from other threads while the loop thread
  // sets them.
  std::atomic<bool> loggedOn{false};
  std::atomic<std::int64_t> userId{0};
  std::set<std::string> topics;  // guarded by the server's Impl::mutex (another object: no attribute)

  // The loop thread's alone.
  SessionBytes in;       // read and not yet taken as frames
  bool pinged = false;   // the first ping was answered
  std::atomic<bool> paused{false};  // StopReading: nothing more is read until resumed (set by the loop)

  engine::Mutex writeMutex;
  int fd ORB_GUARDED_BY(writeMutex) = -1;            // -1 once closed
  int epollFd ORB_GUARDED_BY(writeMutex) = -1;
  SessionBytes out ORB_GUARDED_BY(writeMutex);       // queued, from `sent` on
  std::size_t sent ORB_GUARDED_BY(writeMutex) = 0;
  bool closing ORB_GUARDED_BY(writeMutex) = false;   // closes once `out` is sent; nothing more is read
  // The epoll mask last registered for fd; WatchLocked compares against it to skip system calls
  // that would change nothing.
  std::uint32_t events ORB_GUARDED_BY(writeMutex) = 0;

  // Any thread: queues `bytes` behind what is queued and sends what the socket takes now.
  bool Write(const SessionBytes& bytes) {
    engine::MutexLock lock(writeMutex);
    if (fd < 0 || closing) return false;
    // Only unsent bytes count towards the limit: with 10 MiB unsent, an addition of up to 54 MiB
    // still fits.
    if (out.size() - sent + bytes.size() > kMaxQueued) {
      ::shutdown(fd, SHUT_RDWR);  // a client that reads nothing; the loop closes it
      return false;
    }
    out.insert(out.end(), bytes.begin(), bytes.end());
    return SendLocked();
  }
  // Sends what the socket takes; false when the connection failed.
  bool SendLocked() ORB_REQUIRES(writeMutex) {
    while (sent < out.size()) {
      const ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      // The socket's buffer is full: the rest stays queued, and WatchLocked below asks for
      // EPOLLOUT so that the loop carries on from `sent`.
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      if (n <= 0) {
        ::shutdown(fd, SHUT_RDWR);
        return false;
      }
      sent += static_cast<std::size_t>(n);
    }
    // Sent bytes stay at the front of `out` until the whole queue has gone, so an empty `out`
    // means that nothing is pending. WatchLocked, OnEvent and Take rely on that.
    if (sent == out.size()) {
      out.clear();
      sent = 0;
    }
    WatchLocked();
    return true;
  }
  // Brings the epoll mask in line with the state: reading unless paused or closing, writing only
  // while something is queued. Epoll is level-triggered here, so asking for EPOLLOUT with an empty
  // queue would wake the loop without end. Call it after any change to `paused`, `closing` or
  // `out`.
  void WatchLocked() ORB_REQUIRES(writeMutex) {
    const std::uint32_t wanted = (paused || closing ? 0u : std::uint32_t{EPOLLIN}) | (out.empty() ? 0u : std::uint32_t{EPOLLOUT});
    if (wanted == events || fd < 0) return;
    epoll_event event{};
    event.events = wanted;
    event.data.u64 = static_cast<std::uint64_t>(number);
    ::epoll_ctl(epollFd, EPOLL_CTL_MOD, fd, &event);
    events = wanted;
  }
  void Watch() {
    engine::MutexLock lock(writeMutex);
    WatchLocked();
  }
};

}  // namespace

struct SessionServer::Impl {
  int maxConnections = 0;
  int listenFd = -1;
  int wakeFd = -1;
  int resumeFd = -1;
  int epollFd = -1;
  // Set once by ResumeReading and not cleared, so connections that reach the StopReading point
  // afterwards do not pause at all.
  std::atomic<bool> resumed{false};
  int port = 0;
  std::string address;
  std::thread loop;
  std::atomic<bool> stopping{false};
  std::atomic<int> open{0};
  std::atomic<int> refused{0};

  mutable engine::Mutex mutex;
  std::map<int, std::shared_ptr<Connection>> connections ORB_GUARDED_BY(mutex);  // open ones, by number
  // Scripted faults by accept number. Accept copies the entry into the connection, so a fault has
  // to be scripted before its connection is accepted.
  std::map<int, std::pair<SessionFault, int>> faults ORB_GUARDED_BY(mutex);
  std::map<std::string, SessionBytes> answers ORB_GUARDED_BY(mutex);
  std::set<std::string> ignored ORB_GUARDED_BY(mutex);
  const SessionBytes logonReply{'o', 'k'};
  std::map<std::string, std::int64_t> userIds ORB_GUARDED_BY(mutex);           // logon data -> id
  // The frames received and sent, the last kMaxRecorded of each (a swarm's long run sends many).
  static constexpr std::size_t kMaxRecorded = 100000;
  std::deque<SessionFrame> frames ORB_GUARDED_BY(mutex);
  std::deque<SessionFrame> sentFrames ORB_GUARDED_BY(mutex);
  // Appends and drops the oldest frame past the limit. Both lists are guarded, so the caller holds
  // `mutex`.
  static void Record(std::deque<SessionFrame>& list, SessionFrame frame) {
    list.push_back(std::move(frame));
    if (list.size() > kMaxRecorded) list.pop_front();
  }
  std::vector<SessionBytes> logonData ORB_GUARDED_BY(mutex);
  int accepted ORB_GUARDED_BY(mutex) = 0;
  int logons ORB_GUARDED_BY(mutex) = 0;
  std::atomic<std::int32_t> pushIndex{0};

  void Listen(const SessionServer::Options& options);
  void Run();
  void Accept();
  void OnEvent(const std::shared_ptr<Connection>& c, std::uint32_t events);
  void Take(const std::shared_ptr<Connection>& c);
  void Close(const std::shared_ptr<Connection>& c);
  bool Handle(const std::shared_ptr<Connection>& c, const SessionFrame& f);
  void ApplyFault(const std::shared_ptr<Connection>& c);
  // Writes one whole frame to `to` and records it among the frames sent.
  bool Send(const std::shared_ptr<Connection>& to, std::uint8_t type, std::int64_t user, std::int32_t index,
            const SessionBytes& payload) {
    {
      // Recorded before it is written, so a test whose client has received the frame also finds it
      // in sent(). The lock is released before Write, which may make system calls.
      engine::MutexLock lock(mutex);
      Record(sentFrames, {to->number, type, user, index, payload});
    }
    return to->Write(Frame(Body(type, user, index, payload)));
  }
  // Takes a snapshot, so callers send without holding `mutex`, which Send needs for itself.
  std::vector<std::shared_ptr<Connection>> LoggedOn() {
    engine::MutexLock lock(mutex);
    std::vector<std::shared_ptr<Connection>> out;
    for (auto& [number, c] : connections)
      if (c->loggedOn) out.push_back(c);
    return out;
  }
};

// Opens the listener and the poll descriptors, or throws. It runs before the loop thread exists,
// so the plain fields it sets need no lock.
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
  // Tries the resolved addresses in turn and keeps the first that can be bound and listened on;
  // `why` keeps the last failure for the exception.
  for (addrinfo* a = list; a && listenFd < 0; a = a->ai_next) {
    // Non-blocking, because Accept calls accept4 until nothing is waiting and must then get an
    // error instead of blocking the loop.
    int fd = ::socket(a->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) continue;
    int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, SOMAXCONN) == 0) {
      listenFd = fd;
      break;
    }
    // Taken before close, which may overwrite errno.
    why = std::strerror(errno);
    ::close(fd);
  }
  freeaddrinfo(list);
  if (listenFd < 0)
    throw std::runtime_error("session server: cannot listen on " + options.host + ":" + service + ": " + why);
  // Asks the socket what it was really bound to: with port 0 the system has picked the port only
  // now.
  sockaddr_storage bound{};
  socklen_t length = sizeof bound;
  ::getsockname(listenFd, reinterpret_cast<sockaddr*>(&bound), &length);
  char text[INET6_ADDRSTRLEN] = {};
  if (bound.ss_family == AF_INET6) {
    auto* in6 = reinterpret_cast<sockaddr_in6*>(&bound);
    inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
    port = ntohs(in6->sin6_port);
    address = "[" + std::string(text) + "]:" + std::to_string(port);
  } else {
    auto* in4 = reinterpret_cast<sockaddr_in*>(&bound);
    inet_ntop(AF_INET, &in4->sin_addr, text, sizeof text);
    port = ntohs(in4->sin_port);
    address = std::string(text) + ":" + std::to_string(port);
  }
  maxConnections = options.maxConnections;
  wakeFd = ::eventfd(0, EFD_CLOEXEC);
  // Non-blocking because the loop reads this one to reset it; wakeFd is only ever written.
  resumeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  epollFd = ::epoll_create1(EPOLL_CLOEXEC);
  if (wakeFd < 0 || resumeFd < 0 || epollFd < 0) {
    for (int fd : {listenFd, wakeFd, resumeFd, epollFd})
      if (fd >= 0) ::close(fd);
    throw std::runtime_error(std::string("session server: cannot poll: ") + std::strerror(errno));
  }
  for (auto [fd, key] : {std::pair{listenFd, kListenKey}, {wakeFd, kWakeKey}, {resumeFd, kResumeKey}}) {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = key;
    ::epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &event);
  }
}

// One thread waits on every connection: frames are answered as they arrive, answers too large
// for the socket wait in the connection's queue.
void SessionServer::Impl::Run() {
  epoll_event events[64];
  bool resting = false;  // accept failed for want of descriptors: the listener rests a moment
  for (;;) {
    const int count = ::epoll_wait(epollFd, events, 64, resting ? 100 : -1);
    // Checked before any event is handled, so after the destructor's signal no further frame is
    // answered.
    if (stopping) return;
    if (count < 0 && errno != EINTR) return;
    // Puts the listener back after its rest, which lasts at most 100 ms and ends sooner if another
    // event arrives. If descriptors are still short, the next Accept fails and it rests again.
    if (resting) {
      epoll_event event{};
      event.events = EPOLLIN;
      event.data.u64 = kListenKey;
      ::epoll_ctl(epollFd, EPOLL_CTL_ADD, listenFd, &event);
      resting = false;
    }
    for (int i = 0; i < count; ++i) {
      const std::uint64_t key = events[i].data.u64;
      if (key == kListenKey) {
        Accept();
        // Reads the errno left by the accept4 that made Accept return, so nothing that could
        // change errno may come between. The waiting connection would keep the level-triggered
        // listener ready and spin the loop, hence its removal from epoll for a while.
        if (errno == EMFILE || errno == ENFILE) {
          ::epoll_ctl(epollFd, EPOLL_CTL_DEL, listenFd, nullptr);
          resting = true;
        }
      } else if (key == kResumeKey) {
        std::uint64_t value;
        // Resets the eventfd; left unread, it would be reported on every wait.
        [[maybe_unused]] ssize_t ignored = ::read(resumeFd, &value, sizeof value);
        std::vector<std::shared_ptr<Connection>> paused;
        {
          engine::MutexLock lock(mutex);
          for (auto& [number, c] : connections)
            if (c->paused) paused.push_back(c);
        }
        for (auto& c : paused) {
          c->paused = false;
          c->Watch();
          // Frames already in `in` cause no new socket event, so they are taken here. Without this
          // call they would wait until the client sent something more.
          Take(c);
        }
      } else if (key != kWakeKey) {
        std::shared_ptr<Connection> c;
        {
          engine::MutexLock lock(mutex);
          // Looked up by number, not by descriptor: a connection closed earlier in this batch is
          // simply not found, and since numbers are not reused, a stale event cannot reach a newer
          // connection that got the same descriptor.
          if (auto it = connections.find(static_cast<int>(key)); it != connections.end()) c = it->second;
        }
        if (c) OnEvent(c, events[i].events);
      }
    }
  }
}

// Accepts until the queue is empty. A connection over the cap gets no number, so it does not shift
// the numbering that faults are scripted by.
void SessionServer::Impl::Accept() {
  for (;;) {
    errno = 0;
    int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;
    }
    if (open.load() >= maxConnections) {
      // Past the cap: closed before any byte, which the client sees as a refused logon. Counted
      // first, so whoever sees the close also sees the count.
      ++refused;
      ::close(fd);
      continue;
    }
    int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    auto c = std::make_shared<Connection>();
    {
      engine::MutexLock own(c->writeMutex);  // not shared yet: uncontended
      c->fd = fd;
      c->epollFd = epollFd;
      // Must match the mask registered with epoll below, as WatchLocked trusts it.
      c->events = EPOLLIN;
    }
    // Held until the connection is in the map and counted as open, so connectionsAccepted() does
    // not show the new number before its fault is settled.
    engine::MutexLock lock(mutex);
    c->number = ++accepted;
    if (auto it = faults.find(c->number); it != faults.end()) {
      c->fault = it->second.first;
      c->faultLength = it->second.second;
    }
    if (c->fault == SessionFault::StopReading) {
      int small = 64 * 1024;  // the client's writes stall after its own buffer and this much
      ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    }
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = static_cast<std::uint64_t>(c->number);
    if (::epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &event) != 0) {
      ::close(fd);
      continue;
    }
    connections.emplace(c->number, c);
    ++open;
  }
}

// Handles the events of one connection: errors first, then queued output, then input. Each path
// that calls Close returns at once, as the descriptor is gone after it.
void SessionServer::Impl::OnEvent(const std::shared_ptr<Connection>& c, std::uint32_t events) {
  if (events & EPOLLERR) return Close(c);
  if (events & EPOLLOUT) {
    engine::UniqueLock lock(c->writeMutex);
    if (!c->SendLocked()) {
      lock.unlock();
      return Close(c);
    }
    // The last bytes of an ending connection have now gone out, so the close that Take put off
    // happens here.
    if (c->closing && c->out.empty()) {
      lock.unlock();
      return Close(c);
    }
  }
  // EPOLLHUP also leads to a read, so that data which arrived before the hang-up is still taken;
  // the close follows when recv returns 0 or fails. A paused connection does not read and is
  // closed by the branch below.
  if ((events & (EPOLLIN | EPOLLHUP)) && !c->paused) {
    int fd;
    {
      engine::MutexLock lock(c->writeMutex);
      if (c->closing) return;
      fd = c->fd;
    }
    // A frame is taken whole once it has arrived; its length is checked before its body is
    // waited for, and the buffer only ever holds what came.
    std::uint8_t chunk[kReadChunk];
    // One read of at most 64 KiB per event. Whatever remains is reported again by the next wait,
    // so one busy client does not hold up the others.
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
    if (n <= 0) return Close(c);
    c->in.insert(c->in.end(), chunk, chunk + n);
    Take(c);
  } else if (events & EPOLLHUP) {
    Close(c);
  }
}

// Answers the whole frames that have arrived, as far as the connection's fault allows.
void SessionServer::Impl::Take(const std::shared_ptr<Connection>& c) {
  std::size_t at = 0;
  bool end = false;
  while (!end && !c->paused && c->in.size() - at >= 4) {
    // The cast to signed turns lengths from 2^31 up into negative numbers, which the check below
    // rejects together with bodies too short for the 13-byte header.
    const auto length = static_cast<std::int32_t>(GetBig(c->in, at, 4));
    if (length < 13 || length > kMaxBody) {
      end = true;
      break;
    }
    // The frame is incomplete: `at` still points to its length, so the next Take starts over from
    // there once more bytes are in.
    if (c->in.size() - at - 4 < static_cast<std::size_t>(length)) break;
    const SessionBytes body(c->in.begin() + static_cast<long>(at + 4), c->in.begin() + static_cast<long>(at + 4) + length);
    at += 4 + static_cast<std::size_t>(length);
    SessionFrame f;
    f.connection = c->number;
    f.type = body[0];
    f.userId = static_cast<std::int64_t>(GetBig(body, 1, 8));
    f.msgIdx = static_cast<std::int32_t>(GetBig(body, 9, 4));
    f.payload.assign(body.begin() + 13, body.end());
    {
      // Recorded before it is answered, so a client that holds the answer can count on the request
      // being in received().
      engine::MutexLock lock(mutex);
      Record(frames, f);
    }
    if (!Handle(c, f)) end = true;
    // The pause starts after the first pong and leaves later frames unhandled in `in`. If
    // ResumeReading runs between this check and the assignment, nothing is lost: its signal is
    // handled by this same thread after Take returns, when `paused` is already set.
    if (!end && c->pinged && c->fault == SessionFault::StopReading && !resumed) {
      c->paused = true;  // until ResumeReading, or the server goes away
      // Drops EPOLLIN; unread data would otherwise wake the loop again and again.
      c->Watch();
    }
  }
  // Removes all the frames taken in one go, so a batch of small frames moves the remaining bytes
  // only once.
  c->in.erase(c->in.begin(), c->in.begin() + static_cast<long>(at));
  if (!end) return;
  // The connection ends once what it was sent has gone out.
  engine::UniqueLock lock(c->writeMutex);
  // From here Write refuses new bytes, so nothing can follow the final ones.
  c->closing = true;
  c->loggedOn = false;
  if (c->out.empty()) {
    lock.unlock();
    return Close(c);
  }
  c->WatchLocked();
}

// Safe to call twice: fd at -1 marks a closed connection, so the second call returns early and
// `open` goes down only once.
void SessionServer::Impl::Close(const std::shared_ptr<Connection>& c) {
  {
    engine::MutexLock lock(c->writeMutex);
    if (c->fd < 0) return;
    ::epoll_ctl(epollFd, EPOLL_CTL_DEL, c->fd, nullptr);
    ::close(c->fd);
    c->fd = -1;
    c->out.clear();
  }
  c->loggedOn = false;
  engine::MutexLock lock(mutex);
  connections.erase(c->number);
  --open;
}

// Answers one frame; false ends the connection.
bool SessionServer::Impl::Handle(const std::shared_ptr<Connection>& c, const SessionFrame& f) {
  // A reference, so the ping case below updates the connection itself. `silent` is computed before
  // that, which is why the first ping is still answered under Silence.
  bool& pinged = c->pinged;
  const bool silent = pinged && c->fault == SessionFault::Silence;
  switch (f.type) {
    case kLogonRequest: {
      if (c->fault == SessionFault::ShortLogonReply) {
        // Half of the 4-byte length prefix; returning false makes Take close once these bytes are
        // out.
        c->Write(SessionBytes{0x00, 0x00});
        return false;
      }
      if (c->fault == SessionFault::LogonReplyLength) {
        SessionBytes length;
        PutBig(length, static_cast<std::uint32_t>(c->faultLength), 4);
        c->Write(length);
        return false;
      }
      SessionBytes reply;
      std::int64_t id;
      {
        engine::MutexLock lock(mutex);
        // The id comes from the number of distinct logon data seen so far: the first gets 1001,
        // the second 1002, and a repeat of the first finds its entry and gets 1001 again.
        auto [it, added] = userIds.emplace(Text(f.payload), 1001 + static_cast<std::int64_t>(userIds.size()));
        id = it->second;
        reply = logonReply;
        logonData.push_back(f.payload);
        ++logons;
      }
      c->userId = id;
      // Set before the reply goes out, so a client that has its reply is already included in
      // pushes and relays.
      c->loggedOn = true;
      return Send(c, kLogonReply, id, 0, reply);
    }
    case kPing: {
      if (silent) return true;
      pinged = true;
      if (!Send(c, kPong, c->userId, 0, f.payload)) return false;
      // The three faults left out here act elsewhere or not at all; StopReading passes through
      // ApplyFault without effect, since Take does the pausing.
      if (c->fault != SessionFault::None && c->fault != SessionFault::WrongUserId && c->fault != SessionFault::Silence)
        ApplyFault(c);
      return c->fault != SessionFault::CleanClose && c->fault != SessionFault::CloseInsideBody;
    }
    case kRequest: {
      if (silent || f.payload.empty()) return true;
      // The payload is one length byte, the opcode, then the data: 02 'a' 'b' 'x' 'y' has opcode
      // "ab" and echoes "xy". An opcode running past the end of the payload ends the connection.
      const std::size_t opLength = f.payload[0];
      if (f.payload.size() < 1 + opLength) return false;
      const std::string opCode(f.payload.begin() + 1, f.payload.begin() + 1 + static_cast<long>(opLength));
      SessionBytes answer(f.payload.begin() + 1 + static_cast<long>(opLength), f.payload.end());
      {
        engine::MutexLock lock(mutex);
        // Checked before the scripted answers, so an opcode that is both ignored and answered gets
        // no response.
        if (ignored.count(opCode)) return true;
        if (auto it = answers.find(opCode); it != answers.end()) answer = it->second;
      }
      const std::int64_t id = c->userId + (c->fault == SessionFault::WrongUserId ? 1 : 0);
      return Send(c, kResponse, id, f.msgIdx, answer);
    }
    case kRoomMsg: {
      if (silent) return true;
      if (f.payload.size() < 13) return false;
      // Byte 12 holds the opcode's length and the message follows the opcode. The sender gets only
      // the message back, while the others get the whole payload.
      const std::size_t opLength = f.payload[12];
      if (f.payload.size() < 13 + opLength) return false;
      SessionBytes message(f.payload.begin() + 13 + static_cast<long>(opLength), f.payload.end());
      const std::int64_t id = c->userId + (c->fault == SessionFault::WrongUserId ? 1 : 0);
      if (!Send(c, kResponse, id, f.msgIdx, message)) return false;
      for (auto& other : LoggedOn())
        if (other != c) Send(other, kRoomMsg, other->userId, 0, f.payload);
      return true;
    }
    case kSubscribe:
    case kUnsubscribe: {
      // `topics` is read by publications under this mutex, so it is changed under it too. No reply
      // is sent.
      engine::MutexLock lock(mutex);
      if (f.type == kSubscribe)
        c->topics.insert(Text(f.payload));
      else
        c->topics.erase(Text(f.payload));
      return true;
    }
    case kPublish: {
      if (silent) return true;
      if (f.payload.size() < 10) return false;
      // The topic's length is in bytes 8 and 9, and the topic starts at byte 10. The publisher
      // gets its own publication back if it is subscribed.
      const auto topicLength = static_cast<std::size_t>(GetBig(f.payload, 8, 2));
      if (f.payload.size() < 10 + topicLength) return false;
      const std::string topic(f.payload.begin() + 10, f.payload.begin() + 10 + static_cast<long>(topicLength));
      std::vector<std::shared_ptr<Connection>> targets;
      {
        engine::MutexLock lock(mutex);
        for (auto& [number, other] : connections)
          if (other->loggedOn && other->topics.count(topic)) targets.push_back(other);
      }
      for (auto& other : targets) Send(other, kPublish, other->userId, 0, f.payload);
      return true;
    }
    default:
      return true;  // acknowledgements of pushed requests and anything else: recorded only
  }
}

// Writes the raw bytes of a fault after the pong. They go through Write and not Send, so they are
// not recorded as frames.
void SessionServer::Impl::ApplyFault(const std::shared_ptr<Connection>& c) {
  switch (c->fault) {
    case SessionFault::CloseInsideBody: {
      SessionBytes partial;
      // Announces 20 body bytes and delivers 5, leaving the client waiting for 15 when the close
      // comes; Handle returns false for this fault to bring that about.
      PutBig(partial, 20, 4);
      partial.insert(partial.end(), {kPong, 0, 0, 0, 0});
      c->Write(partial);
      break;
    }
    case SessionFault::OversizedLength: {
      SessionBytes length;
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
  // Started after Listen has succeeded, so a throwing constructor leaves no thread behind. The raw
  // pointer stays valid because the destructor joins the thread before impl_ is released.
  impl_->loop = std::thread([impl = impl_.get()] { impl->Run(); });
}

SessionServer::~SessionServer() {
  // The order matters: the flag is set before the wake-up so the loop sees it, and the join comes
  // before any descriptor is closed. The connections are copied out first because Close locks
  // `mutex` and erases from the map being walked.
  impl_->stopping = true;
  Signal(impl_->wakeFd);
  impl_->loop.join();
  std::vector<std::shared_ptr<Connection>> all;
  {
    engine::MutexLock lock(impl_->mutex);
    for (auto& [number, c] : impl_->connections) all.push_back(c);
  }
  for (auto& c : all) impl_->Close(c);
  ::close(impl_->listenFd);
  ::close(impl_->wakeFd);
  ::close(impl_->resumeFd);
  ::close(impl_->epollFd);
}

int SessionServer::port() const { return impl_->port; }
std::string SessionServer::address() const { return impl_->address; }

void SessionServer::ScriptFault(int connection, SessionFault fault, int length) {
  engine::MutexLock lock(impl_->mutex);
  impl_->faults[connection] = {fault, length};
}

void SessionServer::Answer(const std::string& opCode, SessionBytes data) {
  engine::MutexLock lock(impl_->mutex);
  impl_->answers[opCode] = std::move(data);
}

void SessionServer::Ignore(const std::string& opCode) {
  engine::MutexLock lock(impl_->mutex);
  impl_->ignored.insert(opCode);
}

int SessionServer::PushRequest(const std::string& opCode, const SessionBytes& message) {
  // Indexes start at 1 and are shared by all connections: one push carries the same index to each
  // of them, and it is used up even if nobody is logged on.
  const std::int32_t index = ++impl_->pushIndex;
  SessionBytes payload(1 + opCode.size());
  payload[0] = static_cast<std::uint8_t>(opCode.size());
  std::copy(opCode.begin(), opCode.end(), payload.begin() + 1);
  payload.insert(payload.end(), message.begin(), message.end());
  for (auto& c : impl_->LoggedOn()) impl_->Send(c, kRequest, c->userId, index, payload);
  return index;
}

// Sends the body as given, without checking its header, and without recording it in sent().
void SessionServer::PushBody(const SessionBytes& body) {
  for (auto& c : impl_->LoggedOn()) c->Write(Frame(body));
}

void SessionServer::ResumeReading() {
  // Set before the signal, so the loop cannot pause another connection once it has handled the
  // wake-up.
  impl_->resumed = true;
  Signal(impl_->resumeFd);
}

int SessionServer::openConnections() const { return impl_->open.load(); }
int SessionServer::connectionsRefused() const { return impl_->refused.load(); }

int SessionServer::connectionsAccepted() const {
  engine::MutexLock lock(impl_->mutex);
  return impl_->accepted;
}

int SessionServer::logons() const {
  engine::MutexLock lock(impl_->mutex);
  return impl_->logons;
}

std::vector<SessionFrame> SessionServer::received() const {
  engine::MutexLock lock(impl_->mutex);
  return {impl_->frames.begin(), impl_->frames.end()};
}

std::vector<SessionFrame> SessionServer::sent() const {
  engine::MutexLock lock(impl_->mutex);
  return {impl_->sentFrames.begin(), impl_->sentFrames.end()};
}

std::vector<SessionFrame> SessionServer::received(std::uint8_t type) const {
  engine::MutexLock lock(impl_->mutex);
  std::vector<SessionFrame> out;
  for (const auto& f : impl_->frames)
    if (f.type == type) out.push_back(f);
  return out;
}

std::vector<SessionBytes> SessionServer::logonData() const {
  engine::MutexLock lock(impl_->mutex);
  return impl_->logonData;
}

// Tests `done` at least once, even with a limit of zero, and once more after the last sleep before
// giving up. It runs on the calling thread with no server lock held, so `done` may call the
// counters and received().
bool SessionServer::WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace devserver
