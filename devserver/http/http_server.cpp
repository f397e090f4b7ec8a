/*
 * Serves HTTP/1.x on the loopback interface with one epoll loop thread that owns every socket and
 * a pool of handler threads that never touch one. The loop reads bytes into a Connection, parses a
 * request, and queues it as a Job. A handler thread runs the route, waits out any delay, and
 * queues a Done, then wakes the loop through an eventfd so the loop can send the answer. Queues,
 * routes and recorded requests are shared under one mutex, while connection state and deadlines
 * need no lock because they stay on the loop thread. Shutdown must stop the loop before it
 * collects the handler threads, since the loop is what starts them.
 */
#include "devserver/http/http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <strings.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_map>

namespace devserver {
namespace {

using Clock = std::chrono::steady_clock;

// The most one connection takes per readiness event. What is left in the socket is reported again
// by epoll, so a large upload takes turns with the other connections.
constexpr std::size_t kReadChunk = 16u << 10;
// A connection answered with a refusal is read (and what it sends dropped) this long at most
// before it closes, so the client reads the answer instead of a reset.
constexpr std::chrono::milliseconds kLinger{2000};
// After accept fails for want of descriptors, the listener rests this long.
constexpr std::chrono::milliseconds kAcceptRest{100};

// Writes use MSG_NOSIGNAL; the process-wide setting stays for the clients of the tests.
void IgnoreBrokenPipes() {
  static std::once_flag once;
  std::call_once(once, [] { signal(SIGPIPE, SIG_IGN); });
}

// Sizes are compared first because string_views are not NUL-terminated; strncasecmp then stays
// within both.
bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// A carriage return is stripped only at the back, which is what turns a line split at '\n' ("Host:
// a\r") into its clean text.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// Whether a comma-separated header value names `token` (case-insensitive).
bool HasToken(std::string_view value, std::string_view token) {
  while (!value.empty()) {
    const auto comma = value.find(',');
    if (SameText(Trim(value.substr(0, comma)), token)) return true;
    // Without this break, npos + 1 wraps to 0, nothing would be removed, and the loop would never
    // end on the last token.
    if (comma == std::string_view::npos) break;
    value.remove_prefix(comma + 1);
  }
  return false;
}

// Gives 0 to 15, or -1 for a character that is no hex digit; DecodePath relies on the sign to
// leave a malformed escape as it is.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A path with its %XX escapes decoded ('+' stays: it is a plus in a path).
std::string DecodePath(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    // Needs two characters after the '%'. "%2F" becomes 2 * 16 + 15 = 47, which is '/'; "%4" and
    // "%zz" are copied unchanged. The output is not scanned again, so "%2541" gives "%41", not
    // "A".
    if (path[i] == '%' && i + 2 < path.size()) {
      const int high = HexDigit(path[i + 1]), low = HexDigit(path[i + 2]);
      if (high >= 0 && low >= 0) {
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    out.push_back(path[i]);
  }
  return out;
}

// An unlisted status still gets a phrase, so a route may answer with any number and the status
// line keeps its three parts.
const char* Reason(int status) {
  switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    case 505: return "HTTP Version Not Supported";
    default: return "Status";
  }
}

// Whole seconds read as seconds, anything else as milliseconds: 5000 gives "5 s", 1500 gives "1500
// ms".
std::string Duration(std::chrono::milliseconds time) {
  if (time.count() % 1000 == 0) return std::to_string(time.count() / 1000) + " s";
  return std::to_string(time.count()) + " ms";
}

// The bytes of an answer. A HEAD answer carries the GET answer's headers and no body.
std::string Answer(const HttpReply& reply, bool head, bool close, std::chrono::milliseconds idle) {
  std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) + "\r\n";
  // Remember which headers the reply brought itself, so the defaults below do not repeat them.
  bool typed = false, connection = false;
  for (const auto& [key, value] : reply.headers) {
    out += key + ": " + value + "\r\n";
    typed = typed || SameText(key, "Content-Type");
    connection = connection || SameText(key, "Connection");
  }
  // These statuses have no body in HTTP. Sending a length or body bytes would make a kept-alive
  // client take them for the start of the next answer.
  const bool bodyless = (reply.status >= 100 && reply.status < 200) || reply.status == 204 || reply.status == 304;
  if (!bodyless) {
    if (!typed) out += "Content-Type: " + reply.contentType + "\r\n";
    // On a connection that stays open, this length is how the client knows where the answer ends.
    // It is written for HEAD too, where the body is then left out.
    out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
  }
  // The timeout is told in whole seconds and at least 1: 5000 ms gives 5, and a test's 200 ms
  // gives 1 rather than 0.
  if (!connection) {
    if (close)
      out += "Connection: close\r\n";
    else
      out += "Keep-Alive: timeout=" + std::to_string(std::max<long long>(1, idle.count() / 1000)) + "\r\n";
  }
  out += "\r\n";
  if (!head && !bodyless) out += reply.body;
  return out;
}

// Builds the plain-text reply for requests the server turns down itself, before any route is
// looked up.
HttpReply Refusal(int status, std::string text) {
  HttpReply reply;
  reply.status = status;
  reply.body = std::move(text) + "\n";
  return reply;
}

// One client socket and its place in the cycle Headers, Body, Handling, Writing, then Headers
// again or Lingering. Only the loop thread reads or changes it while the server runs; handler
// threads merely carry the shared_ptr, which keeps the object alive after its socket has closed.
struct Connection {
  enum class State {
    Headers,   // waiting for a request, or reading its headers
    Body,      // reading the body of `request`
    Handling,  // a handler has the request; nothing is read meanwhile
    Writing,   // sending `out`
    Lingering  // answered and shut for writing: reading and dropping until the client closes
  };
  int fd = -1;  // -1 once closed
  State state = State::Headers;
  bool started = false;     // Headers: a byte of the next request has arrived
  bool refusal = false;     // accepted past the cap: not one of the open connections
  bool closeAfter = false;  // Writing: linger and close once `out` is sent
  // The single timer of the connection; what its expiry means depends on `state`. The maximum
  // value means no limit.
  Clock::time_point deadline = Clock::time_point::max();
  std::string in;  // read and not yet taken by a request
  std::string out;
  // How much of `out` the socket has taken so far; Flush resumes from here after a partial send.
  std::size_t sent = 0;
  std::uint32_t events = 0;  // registered with epoll
  // The request being read (Body) or handled.
  HttpRequest request;
  std::size_t bodyLength = 0;
  bool head = false;
  bool close = false;  // the client asked for the connection to close after the answer
};

// A complete request on its way from the loop to a handler thread. It has its own copies of the
// flags, so the handler need not read the Connection.
struct Job {
  std::shared_ptr<Connection> connection;
  HttpRequest request;
  bool head = false;
  bool close = false;
};

// A handler's result on its way back to the loop. With `cut` set, the connection is dropped and
// `bytes` is not sent.
struct Done {
  std::shared_ptr<Connection> connection;
  bool cut = false;
  bool close = false;
  std::string bytes;
};

}  // namespace

// A missing header and one sent with an empty value look the same to the caller.
std::string HttpRequest::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (SameText(key, name)) return value;
  }
  return {};
}

// State of the server in three groups: descriptors and limits set before the loop starts, fields
// of the loop thread alone, and fields shared under `mutex`. The two counters are atomic so the
// accessors can read them from any thread without the lock.
struct HttpServer::Impl {
  HttpLimits limits;
  int listenFd = -1;
  int epollFd = -1;
  int wakeFd = -1;
  int port = 0;
  std::thread loop;
  std::atomic<int> open{0};
  std::atomic<int> refused{0};

  // Loop thread only.
  std::unordered_map<int, std::shared_ptr<Connection>> connections;
  // No later than the earliest deadline of any connection. It may be too early, because extending
  // a deadline does not move it back; the cost is one sweep that finds nothing late and computes
  // it anew.
  Clock::time_point nextSweep = Clock::time_point::max();
  Clock::time_point listenRest = Clock::time_point::max();  // accept rests until then
  int refusals = 0;                                         // refusal connections open

  mutable std::mutex mutex;  // guards everything below
  std::condition_variable stopped;  // ends delays
  std::condition_variable work;     // wakes idle handler threads
  bool stopping = false;
  std::map<std::pair<std::string, std::string>, Handler> routes;
  std::vector<HttpRequest> received;
  std::deque<Job> jobs;
  std::deque<Done> done;
  // Grows in Dispatch up to the limit and does not shrink before the destructor.
  std::vector<std::thread> handlers;
  int idleHandlers = 0;

  // Also runs when the HttpServer constructor throws half way, so descriptors not yet opened are
  // still -1 and skipped.
  ~Impl() {
    for (int fd : {listenFd, epollFd, wakeFd})
      if (fd >= 0) ::close(fd);
  }

  // An eventfd adds up its writes, so several wakes may reach the loop as one. No result is lost
  // by that, because the loop takes the whole `done` queue each time.
  void Wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t ignored = ::write(wakeFd, &one, sizeof one);
  }

  // Deadlines go through here when they are to fire, since epoll_wait sleeps by `nextSweep`; a
  // deadline written directly could pass unnoticed.
  void SetDeadline(Connection& c, Clock::time_point when) {
    c.deadline = when;
    nextSweep = std::min(nextSweep, when);
  }

  void Watch(Connection& c, std::uint32_t events) {
    // Saves a system call when the interest is already registered, as when an answer went out
    // without waiting.
    if (c.events == events) return;
    epoll_event event{};
    event.events = events;
    event.data.fd = c.fd;
    ::epoll_ctl(epollFd, EPOLL_CTL_MOD, c.fd, &event);
    c.events = events;
  }

  // May be called twice: the second call sees -1 and does nothing, so the counters drop once.
  // Erasing can release the map's reference, so the caller must hold its own shared_ptr. The fd
  // becomes -1 last, because the steps before need its number.
  void Close(const std::shared_ptr<Connection>& c) {
    if (c->fd < 0) return;
    ::epoll_ctl(epollFd, EPOLL_CTL_DEL, c->fd, nullptr);
    ::close(c->fd);
    connections.erase(c->fd);
    c->fd = -1;
    if (c->refusal)
      --refusals;
    else
      --open;
  }

  void Run();
  void Accept();
  void Sweep(Clock::time_point now);
  void OnEvent(const std::shared_ptr<Connection>& c, std::uint32_t events);
  void Read(const std::shared_ptr<Connection>& c);
  void Parse(const std::shared_ptr<Connection>& c);
  bool StartRequest(const std::shared_ptr<Connection>& c, std::string_view head);
  void Dispatch(const std::shared_ptr<Connection>& c);
  void Finish(Done result);
  void Send(const std::shared_ptr<Connection>& c, std::string bytes, bool closeAfter);
  void Refuse(const std::shared_ptr<Connection>& c, int status, std::string text);
  void Flush(const std::shared_ptr<Connection>& c);
  void Idle(const std::shared_ptr<Connection>& c);

  void HandlerThread();
  Done Serve(Job job);
};

void HttpServer::Impl::Run() {
  epoll_event events[64];
  for (;;) {
    int timeout = -1;
    const auto now = Clock::now();
    const auto next = std::min(nextSweep, listenRest);
    // Rounds up, so 0.4 ms left waits 1 ms instead of spinning with 0. A wait is cut at 60000 ms,
    // after which the loop just computes it again.
    if (next != Clock::time_point::max())
      timeout = next <= now ? 0
                            : static_cast<int>(std::min<long long>(
                                  60000, std::chrono::ceil<std::chrono::milliseconds>(next - now).count()));
    const int count = ::epoll_wait(epollFd, events, 64, timeout);
    // An interrupted wait leaves count at -1: the event loop below is skipped and the timers are
    // still checked.
    if (count < 0 && errno != EINTR) return;
    for (int i = 0; i < count; ++i) {
      const int fd = events[i].data.fd;
      if (fd == wakeFd) {
        std::uint64_t value;
        [[maybe_unused]] ssize_t ignored = ::read(wakeFd, &value, sizeof value);
        std::deque<Done> finished;
        {
          std::lock_guard lock(mutex);
          if (stopping) return;
          // Swapped out so that Finish, which sends on sockets and may dispatch a next request,
          // runs without the mutex; Dispatch locks it itself.
          finished.swap(done);
        }
        for (auto& result : finished) Finish(std::move(result));
      } else if (fd == listenFd) {
        Accept();
      } else if (auto it = connections.find(fd); it != connections.end()) {
        auto c = it->second;  // a copy: closing erases the map's
        OnEvent(c, events[i].events);
      }
    }
    const auto after = Clock::now();
    // The rest is over, so the listener is watched again. Clients that queued meanwhile are
    // reported by the next epoll_wait.
    if (listenRest <= after) {
      epoll_event event{};
      event.events = EPOLLIN;
      event.data.fd = listenFd;
      ::epoll_ctl(epollFd, EPOLL_CTL_ADD, listenFd, &event);
      listenRest = Clock::time_point::max();
    }
    if (nextSweep <= after) Sweep(after);
  }
}

void HttpServer::Impl::Accept() {
  // Takes all waiting clients until accept reports that none is left or fails.
  for (;;) {
    const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        // Out of descriptors: rest the listener instead of spinning on it; the client waits.
        ::epoll_ctl(epollFd, EPOLL_CTL_DEL, listenFd, nullptr);
        listenRest = Clock::now() + kAcceptRest;
      }
      return;
    }
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);  // headers and body go out together
    auto c = std::make_shared<Connection>();
    c->fd = fd;
    // Normal and refused connections have separate caps of the same size, so with a limit of 1024
    // up to 2048 sockets can be open. A flood of refusals therefore cannot use up the places of
    // normal clients.
    const bool full = open.load() >= limits.maxConnections;
    if (full && refusals >= limits.maxConnections) {
      ++refused;  // counted before the close, so whoever sees the close also sees the count
      ::close(fd);  // even the refusals are at their cap: no answer at all
      continue;
    }
    epoll_event event{};
    event.events = c->events = EPOLLIN | EPOLLRDHUP;
    event.data.fd = fd;
    if (::epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &event) != 0) {
      ::close(fd);
      continue;
    }
    connections.emplace(fd, c);
    if (full) {
      // Set and counted before Refuse, because sending may fail and close at once, and Close picks
      // the counter to lower by this flag.
      c->refusal = true;
      ++refusals;
      ++refused;
      Refuse(c, 503,
             "the server is serving its limit of " + std::to_string(limits.maxConnections) +
                 " connections at once; try again when one has closed");
      continue;
    }
    ++open;
    SetDeadline(*c, Clock::now() + limits.idleTimeout);
  }
}

// Works in two passes: the first collects late connections and finds the next deadline among the
// others, the second acts on them. Closing inside the first would erase from the map being walked.
void HttpServer::Impl::Sweep(Clock::time_point now) {
  nextSweep = Clock::time_point::max();
  std::vector<std::shared_ptr<Connection>> late;
  for (auto& [fd, c] : connections) {
    if (c->deadline <= now)
      late.push_back(c);
    else
      nextSweep = std::min(nextSweep, c->deadline);
  }
  for (auto& c : late) {
    if (c->fd < 0) continue;
    // Cleared so the expired time cannot trigger another sweep; Refuse sets a new one for writing
    // its answer.
    c->deadline = Clock::time_point::max();
    switch (c->state) {
      case Connection::State::Headers:
        // Silence between requests closes without an answer, since no request is waiting for one.
        // Once a byte has come, the client is told 408.
        if (!c->started) {
          Close(c);  // an idle connection, kept alive or never used
        } else {
          Refuse(c, 408, "the request's headers did not all arrive within " + Duration(limits.headerTimeout));
        }
        break;
      case Connection::State::Body:
        Refuse(c, 408,
               "the request's body did not arrive within " + Duration(limits.bodyTimeout) + " (" +
                   std::to_string(c->in.size()) + " of " + std::to_string(c->bodyLength) + " bytes came)");
        break;
      case Connection::State::Handling:
        break;
      case Connection::State::Writing:    // the client reads nothing of its answer
      case Connection::State::Lingering:  // the client never closed after a refusal
        Close(c);
        break;
    }
  }
}

// Errors and hang-ups are reported by epoll even when no events are asked for, which is how a lost
// client is noticed during Handling.
void HttpServer::Impl::OnEvent(const std::shared_ptr<Connection>& c, std::uint32_t events) {
  if (events & EPOLLERR) return Close(c);
  switch (c->state) {
    case Connection::State::Handling:
      if (events & EPOLLHUP) Close(c);  // the client is gone; its answer is dropped when it comes
      return;
    case Connection::State::Writing:
      // A hang-up also goes to Flush: the send fails there and closes the connection.
      if (events & (EPOLLOUT | EPOLLHUP)) Flush(c);
      return;
    default:
      Read(c);
  }
}

void HttpServer::Impl::Read(const std::shared_ptr<Connection>& c) {
  char chunk[kReadChunk];
  const ssize_t n = ::recv(c->fd, chunk, sizeof chunk, 0);
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
  // A return of 0 is the end of the client's stream. Bytes sent before it are delivered by earlier
  // reads.
  if (n <= 0) return Close(c);  // the client closed (mid-request, it gave up) or failed
  if (c->state == Connection::State::Lingering) return;  // dropped
  c->in.append(chunk, static_cast<std::size_t>(n));
  Parse(c);
}

// Takes what `in` holds as far as the state allows.
void HttpServer::Impl::Parse(const std::shared_ptr<Connection>& c) {
  if (c->state == Connection::State::Headers) {
    if (c->in.empty()) return;
    // The header time starts at the first byte and is not renewed by later ones, so sending a byte
    // now and then does not keep a request open.
    if (!c->started) {
      c->started = true;
      SetDeadline(*c, Clock::now() + limits.headerTimeout);
    }
    std::size_t end = c->in.find("\r\n\r\n");
    std::size_t skip = 4;
    // Lines may end in a bare '\n' as well. Whichever blank line comes first ends the headers, and
    // `skip` is the length of that ending.
    if (const std::size_t bare = c->in.find("\n\n"); bare != std::string::npos && (end == std::string::npos || bare < end)) {
      end = bare;
      skip = 2;
    }
    // The blank line counts towards the limit. While no end is found, the bytes so far are
    // measured, so endless headers are refused without waiting for their end.
    const bool over = end == std::string::npos ? c->in.size() > limits.maxHeaderBytes : end + skip > limits.maxHeaderBytes;
    if (over)
      Refuse(c, 431,
             "the request line and headers are over this server's limit of " + std::to_string(limits.maxHeaderBytes) +
                 " bytes");
    if (over || end == std::string::npos) return;
    // A copy, because the erase below and the clearing in Refuse would otherwise pull the text
    // away from under StartRequest's views.
    const std::string head = c->in.substr(0, end);
    c->in.erase(0, end + skip);
    if (!StartRequest(c, head)) return;
  }
  // Reached in the same pass as the headers, so a request without a body (length 0) is dispatched
  // at once.
  if (c->state == Connection::State::Body && c->in.size() >= c->bodyLength) Dispatch(c);
}

// Reads a request's line and headers; false when it was refused.
bool HttpServer::Impl::StartRequest(const std::shared_ptr<Connection>& c, std::string_view head) {
  // Built locally and moved into the connection only after all checks pass; each refusal leaves
  // through Refuse, after which the connection may already be closed.
  HttpRequest request;
  const std::size_t lineEnd = std::min(head.find('\n'), head.size());
  const std::string_view line = Trim(head.substr(0, lineEnd));
  const std::size_t firstSpace = line.find(' ');
  const std::size_t lastSpace = line.rfind(' ');
  // Two separate spaces are needed: "GET /x" has only one, and a space at position 0 would mean an
  // empty method.
  if (firstSpace == std::string_view::npos || firstSpace == lastSpace || firstSpace == 0) {
    Refuse(c, 400, "the request line must be METHOD TARGET HTTP/1.x, not '" + std::string(line.substr(0, 200)) + "'");
    return false;
  }
  const std::string_view version = line.substr(lastSpace + 1);
  if (version.substr(0, 7) != "HTTP/1.") {
    Refuse(c, version.substr(0, 5) == "HTTP/" ? 505 : 400,
           "this server speaks HTTP/1.0 and HTTP/1.1, not '" + std::string(version.substr(0, 40)) + "'");
    return false;
  }
  request.method = std::string(line.substr(0, firstSpace));
  // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the target is 6 - 3 - 1 = 2 characters
  // from position 4: "/a".
  const std::string_view target = Trim(line.substr(firstSpace + 1, lastSpace - firstSpace - 1));
  const std::size_t question = target.find('?');
  // The query is split off before decoding, so an escaped "%3F" stays part of the path. The query
  // itself is kept undecoded.
  request.path = DecodePath(target.substr(0, question));
  if (question != std::string_view::npos) request.query = std::string(target.substr(question + 1));

  std::string_view rest = lineEnd < head.size() ? head.substr(lineEnd + 1) : std::string_view();
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    const std::string_view field = rest.substr(0, end);
    rest = end < rest.size() ? rest.substr(end + 1) : std::string_view();
    if (Trim(field).empty()) continue;
    const std::size_t colon = field.find(':');
    // Blanks before the colon are refused, which covers "Name : value" and also continuation lines
    // that begin with a space.
    if (colon == std::string_view::npos || colon == 0 || field.substr(0, colon).find_first_of(" \t") != std::string_view::npos) {
      Refuse(c, 400, "a header line must be NAME: VALUE, not '" + std::string(Trim(field).substr(0, 200)) + "'");
      return false;
    }
    request.headers.emplace_back(std::string(field.substr(0, colon)), std::string(Trim(field.substr(colon + 1))));
  }

  std::size_t length = 0;
  bool lengthSeen = false;
  for (const auto& [key, value] : request.headers) {
    // Without a length the server could not tell where the body ends and the next request begins,
    // so other encodings are refused.
    if (SameText(key, "Transfer-Encoding") && !SameText(value, "identity")) {
      Refuse(c, 411, "this server reads a request body only by its Content-Length, not as '" + value.substr(0, 40) + "'");
      return false;
    }
    if (!SameText(key, "Content-Length")) continue;
    std::size_t parsed = 0;
    // At most 19 digits: the largest such number still fits in 64 bits, so the sum below cannot
    // overflow there. Signs and blanks inside the value fail the digit test.
    bool valid = !value.empty() && value.size() <= 19;
    for (char digit : value) {
      valid = valid && digit >= '0' && digit <= '9';
      if (valid) parsed = parsed * 10 + static_cast<std::size_t>(digit - '0');
    }
    // Repeated headers pass when they agree; two different lengths would leave the end of the body
    // undecided.
    if (!valid || (lengthSeen && parsed != length)) {
      Refuse(c, 400, "the Content-Length must be one number of bytes, not '" + value.substr(0, 40) + "'");
      return false;
    }
    length = parsed;
    lengthSeen = true;
  }
  if (length > limits.maxBodyBytes) {
    Refuse(c, 413,
           "the request body of " + std::to_string(length) + " bytes is over this server's limit of " +
               std::to_string(limits.maxBodyBytes) + " bytes");
    return false;
  }

  const std::string connection = request.header("Connection");
  // HTTP/1.0 closes unless asked to keep the connection; later 1.x versions keep it unless asked
  // to close.
  c->close = version == "HTTP/1.0" ? !HasToken(connection, "keep-alive") : HasToken(connection, "close");
  c->head = request.method == "HEAD";
  c->bodyLength = length;
  c->request = std::move(request);
  c->state = Connection::State::Body;
  // Replaces the header deadline; like it, this one is fixed and not extended as parts of the body
  // arrive.
  SetDeadline(*c, Clock::now() + limits.bodyTimeout);
  // A client that sent Expect holds its body back until told to go on. If the whole body is
  // already here, the interim answer is not needed.
  if (length > c->in.size() && HasToken(c->request.header("Expect"), "100-continue")) {
    static constexpr char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
    [[maybe_unused]] ssize_t ignored = ::send(c->fd, kContinue, sizeof kContinue - 1, MSG_NOSIGNAL);
  }
  return true;
}

// Hands the complete request to the pool. From here until Finish the connection is neither read
// nor timed.
void HttpServer::Impl::Dispatch(const std::shared_ptr<Connection>& c) {
  Job job{c, std::move(c->request), c->head, c->close};
  // Takes exactly the body; bytes beyond it belong to a following request and stay in `in` for
  // Idle.
  job.request.body = c->in.substr(0, c->bodyLength);
  c->in.erase(0, c->bodyLength);
  c->request = {};
  c->state = Connection::State::Handling;
  c->deadline = Clock::time_point::max();
  Watch(*c, 0);  // a pipelined request waits in the socket meanwhile
  std::lock_guard lock(mutex);
  jobs.push_back(std::move(job));
  // A thread is started only when none is idle and the pool is below its limit, which counts as at
  // least 1. At the limit the job stays queued, and a handler thread finds it when it next checks
  // its wait condition.
  if (idleHandlers == 0 && static_cast<int>(handlers.size()) < std::max(1, limits.handlers))
    handlers.emplace_back([this] { HandlerThread(); });
  else
    work.notify_one();
}

void HttpServer::Impl::Finish(Done result) {
  auto& c = result.connection;
  // Tested on the object, not by looking up the number, since the system may have given that
  // number to a newer connection.
  if (c->fd < 0) return;  // the client went away meanwhile
  if (result.cut) {
    ::shutdown(c->fd, SHUT_RDWR);
    return Close(c);
  }
  Send(c, std::move(result.bytes), result.close);
}

// Starts an answer and tries to send it right away; the connection can be closed or already
// reading its next request when this returns.
void HttpServer::Impl::Send(const std::shared_ptr<Connection>& c, std::string bytes, bool closeAfter) {
  c->state = Connection::State::Writing;
  c->out = std::move(bytes);
  c->sent = 0;
  c->closeAfter = closeAfter;
  SetDeadline(*c, Clock::now() + limits.writeTimeout);
  Flush(c);
}

// Drops whatever was read, because after a refused request the start of the next one cannot be
// relied on. This is also why the answer always ends in a close.
void HttpServer::Impl::Refuse(const std::shared_ptr<Connection>& c, int status, std::string text) {
  c->in.clear();
  c->request = {};
  Send(c, Answer(Refusal(status, std::move(text)), false, true, limits.idleTimeout), true);
}

void HttpServer::Impl::Flush(const std::shared_ptr<Connection>& c) {
  while (c->sent < c->out.size()) {
    const ssize_t n = ::send(c->fd, c->out.data() + c->sent, c->out.size() - c->sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // The socket buffer is full. OnEvent calls Flush again when there is room, and `sent` marks
      // where to continue.
      Watch(*c, EPOLLOUT);
      return;
    }
    if (n <= 0) return Close(c);
    c->sent += static_cast<std::size_t>(n);
    // Each piece taken renews the time, so a slow client that keeps reading gets its whole answer.
    SetDeadline(*c, Clock::now() + limits.writeTimeout);
  }
  c->out.clear();
  c->sent = 0;
  // Only the sending side is shut, so the client sees the end of the answer while its remaining
  // bytes are still read and dropped.
  if (c->closeAfter) {
    ::shutdown(c->fd, SHUT_WR);
    c->state = Connection::State::Lingering;
    c->in.clear();
    Watch(*c, EPOLLIN | EPOLLRDHUP);
    SetDeadline(*c, Clock::now() + std::min(kLinger, limits.writeTimeout));
    return;
  }
  Idle(c);
}

// Ready for the next request on a kept-alive connection (one may be read already).
void HttpServer::Impl::Idle(const std::shared_ptr<Connection>& c) {
  c->state = Connection::State::Headers;
  c->started = false;
  SetDeadline(*c, Clock::now() + limits.idleTimeout);
  Watch(*c, EPOLLIN | EPOLLRDHUP);
  // A pipelined request already in `in` causes no new socket event, so it must be parsed here or
  // it would wait for more bytes.
  Parse(c);
}

// Holds the mutex except while serving, so the idle count and the queue are changed together.
void HttpServer::Impl::HandlerThread() {
  std::unique_lock lock(mutex);
  for (;;) {
    ++idleHandlers;
    work.wait(lock, [&] { return stopping || !jobs.empty(); });
    --idleHandlers;
    // Checked before the queue: jobs still waiting at shutdown are dropped, and the destructor
    // closes their connections.
    if (stopping) return;
    Job job = std::move(jobs.front());
    jobs.pop_front();
    lock.unlock();
    Done result = Serve(std::move(job));
    lock.lock();
    done.push_back(std::move(result));
    Wake();
  }
}

// Runs on a handler thread without the mutex held, and takes it only for the lookup and the delay.
Done HttpServer::Impl::Serve(Job job) {
  const HttpRequest& request = job.request;
  // A copy of the route, so it can be replaced while this call runs, and a handler may itself call
  // Route or requests without a deadlock.
  Handler handler;
  {
    std::lock_guard lock(mutex);
    // Recorded before the handler runs, so whoever has read an answer also finds its request here.
    received.push_back(request);
    std::string method = request.method == "HEAD" ? "GET" : request.method;  // HEAD answers as GET
    if (auto it = routes.find({method, request.path}); it != routes.end()) handler = it->second;
  }
  HttpReply reply;
  if (handler) {
    reply = handler(request);
  } else {
    reply.status = 404;
    reply.body = "no route for " + request.method + " " + request.path;
  }

  Done result;
  result.connection = std::move(job.connection);
  result.cut = reply.closeWithoutAnswer;
  if (reply.delay.count() > 0) {
    std::unique_lock lock(mutex);
    // Returns true only when the server is stopping, which cuts the connection; otherwise the full
    // delay passes. The handler thread is occupied meanwhile.
    if (stopped.wait_for(lock, reply.delay, [&] { return stopping; })) result.cut = true;
  }
  if (result.cut) return result;
  result.close = job.close;
  // A route can end the connection by its own header; the loop must then really close, as the
  // client was told.
  for (const auto& [key, value] : reply.headers)
    if (SameText(key, "Connection") && HasToken(value, "close")) result.close = true;
  result.bytes = Answer(reply, job.head, result.close, limits.idleTimeout);
  return result;
}

// The order matters: the port is known before `routes` runs, so routes may use url(), and the loop
// thread starts last, when everything it reads is set.
HttpServer::HttpServer(int port, const std::function<void(HttpServer&)>& routes, HttpLimits limits)
    : impl_(std::make_unique<Impl>()) {
  IgnoreBrokenPipes();
  Impl& impl = *impl_;
  impl.limits = limits;
  impl.listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (impl.listenFd < 0) throw std::runtime_error(std::string("cannot make a socket: ") + std::strerror(errno));
  // Port reuse: a RefusingPort of this process may hold the port meanwhile.
  const int on = 1;
  ::setsockopt(impl.listenFd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  ::setsockopt(impl.listenFd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // With port 0 the system picks one, and getsockname below reads back which.
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (::bind(impl.listenFd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      ::listen(impl.listenFd, SOMAXCONN) != 0 ||
      ::getsockname(impl.listenFd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    if (port == 0) throw std::runtime_error("cannot listen on a loopback port");
    throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port) + " (is the port taken?)");
  }
  impl.port = ntohs(address.sin_port);
  impl.epollFd = ::epoll_create1(EPOLL_CLOEXEC);
  impl.wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (impl.epollFd < 0 || impl.wakeFd < 0) throw std::runtime_error(std::string("cannot poll: ") + std::strerror(errno));
  for (int fd : {impl.listenFd, impl.wakeFd}) {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    ::epoll_ctl(impl.epollFd, EPOLL_CTL_ADD, fd, &event);
  }
  if (routes) routes(*this);
  // The socket is bound and listening, so clients may connect before the loop starts.
  impl.loop = std::thread([&impl] { impl.Run(); });
}

HttpServer::~HttpServer() {
  Impl& impl = *impl_;
  {
    std::lock_guard lock(impl.mutex);
    // Set under the mutex, so a thread between checking its condition and going to sleep cannot
    // miss the notification.
    impl.stopping = true;
  }
  impl.stopped.notify_all();  // ends pending delays
  impl.work.notify_all();
  impl.Wake();
  // Joined first: the loop starts handler threads, so only now is their list final and the
  // connection map free to use here.
  impl.loop.join();
  std::vector<std::thread> handlers;
  {
    std::lock_guard lock(impl.mutex);
    // Taken out under the lock but joined without it, since a finishing handler needs the mutex to
    // store its result and leave.
    handlers.swap(impl.handlers);
  }
  for (auto& thread : handlers) thread.join();
  // Copied because Close erases from the map.
  std::vector<std::shared_ptr<Connection>> all;
  for (auto& [fd, c] : impl.connections) all.push_back(c);
  for (auto& c : all) {
    ::shutdown(c->fd, SHUT_RDWR);
    impl.Close(c);
  }
}

int HttpServer::port() const { return impl_->port; }

std::string HttpServer::url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(impl_->port) + std::string(path);
}

// A request that has already looked up the old route finishes with it; later lookups get the new
// one.
void HttpServer::Route(std::string method, std::string path, Handler handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->routes[{std::move(method), std::move(path)}] = std::move(handler);
}

void HttpServer::Route(std::string method, std::string path, HttpReply reply) {
  // The stored reply is copied for each request, so one route can answer any number of times, from
  // several threads.
  Route(std::move(method), std::move(path), [reply = std::move(reply)](const HttpRequest&) { return reply; });
}

// Returns a copy made under the lock, so the caller can go through it while requests keep
// arriving.
std::vector<HttpRequest> HttpServer::requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->received;
}

std::size_t HttpServer::requestCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->received.size();
}

int HttpServer::openConnections() const { return impl_->open.load(); }
int HttpServer::connectionsRefused() const { return impl_->refused.load(); }

}  // namespace devserver
