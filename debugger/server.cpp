/*
 * Speaks the Debug Adapter Protocol with one editor at a time over TCP and turns its requests into
 * calls on a Target. A socket thread does the reading and writing and puts parsed messages in a
 * queue; the main thread takes them out and answers them, from Poll while the program runs and
 * from ServeWhileStopped during a stop. Answers travel back through the connection's output
 * buffer, followed by a wake byte. The mutex m guards the queue and the connection, while the
 * session and the state of a stop belong to the main thread alone.
 */
#include "debugger/server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include <nlohmann/json.hpp>

#include "debugger/frame_reader.h"
#include "engine/debug.h"
#include "engine/json_depth.h"
#include "engine/mutex.h"

namespace debugger {
namespace {

using nlohmann::json;

// Lua is shown to the editor as one thread; RequireThread refuses requests that name another.
constexpr int kThreadId = 1;
// Compared with the depth of the raw text before json::parse runs, so a message nested too deeply
// is turned away without being built.
constexpr std::size_t kMaxJsonDepth = 64;
// The error texts spell out this number and the one for kMaxQueued, so change a number and its
// text together.
constexpr std::size_t kMaxBreakpointsPerSource = 10000;
constexpr std::size_t kMaxQueued = 4096;

// A request the server refuses: its text becomes the error response's message.
struct RequestError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string Frame(const json& message) {
  // Lua strings need not be UTF-8: bad bytes become U+FFFD instead of failing the message.
  std::string body = message.dump(-1, ' ', false, json::error_handler_t::replace);
  // Content-Length counts bytes, so it is taken from the dumped text: a body with one two-byte
  // character is one longer than its number of characters.
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// These words are the protocol's own values and editors act on them, so they must stay as they
// are. The texts in StopDescription are for people to read.
const char* StopReasonName(lua::StopReason reason) {
  switch (reason) {
    case lua::StopReason::Breakpoint: return "breakpoint";
    case lua::StopReason::Step: return "step";
    case lua::StopReason::Exception: return "exception";
    case lua::StopReason::Pause: return "pause";
    case lua::StopReason::Entry: return "entry";
  }
  return "pause";
}

const char* StopDescription(lua::StopReason reason) {
  switch (reason) {
    case lua::StopReason::Breakpoint: return "Paused on breakpoint";
    case lua::StopReason::Step: return "Paused after step";
    case lua::StopReason::Exception: return "Paused on Lua error";
    case lua::StopReason::Pause: return "Paused";
    case lua::StopReason::Entry: return "Paused on entry";
  }
  return "Paused";
}

// Arguments of a request, read with their types checked.
class Args {
 public:
  // Keeps references only, so the JSON and the command must outlive the object.
  Args(const json& args, const std::string& command) : args_(args), command_(command) {}

  // An explicit null counts as absent, so it gets the default or the 'missing' error. The readers
  // call this first because operator[] on a const json needs the key to exist.
  bool Has(const char* key) const { return args_.is_object() && args_.contains(key) && !args_[key].is_null(); }

  std::optional<int> Int(const char* key) const {
    if (!Has(key)) return std::nullopt;
    const json& v = args_[key];
    if (!v.is_number_integer()) Fail(key, "an integer");
    // The parser stores non-negative integers as unsigned, and a huge one read as int64 could turn
    // negative, hence the two branches. 3000000000 is over INT_MAX (2147483647) and is refused; -5
    // takes the signed branch and passes.
    if (v.is_number_unsigned() ? v.get<std::uint64_t>() > INT_MAX
                               : (v.get<std::int64_t>() > INT_MAX || v.get<std::int64_t>() < INT_MIN)) {
      Fail(key, "an integer of at most 10 digits");
    }
    return v.get<int>();
  }
  int RequireInt(const char* key) const {
    auto v = Int(key);
    if (!v) Missing(key, "an integer");
    return *v;
  }
  // An absent argument reads as 0, which stackTrace takes as the first frame for 'startFrame' and
  // as no limit for 'levels'.
  int NonNegative(const char* key) const {
    int v = Int(key).value_or(0);
    if (v < 0) Fail(key, "0 or more");
    return v;
  }
  std::optional<std::string> String(const char* key) const {
    if (!Has(key)) return std::nullopt;
    if (!args_[key].is_string()) Fail(key, "a string");
    return args_[key].get<std::string>();
  }
  std::string RequireString(const char* key) const {
    auto v = String(key);
    if (!v) Missing(key, "a string");
    return *v;
  }
  bool Bool(const char* key, bool fallback) const {
    if (!Has(key)) return fallback;
    if (!args_[key].is_boolean()) Fail(key, "true or false");
    return args_[key].get<bool>();
  }
  // The pointer leads into the request's own JSON and is valid only as long as that is.
  const json* Object(const char* key) const {
    if (!Has(key)) return nullptr;
    if (!args_[key].is_object()) Fail(key, "an object");
    return &args_[key];
  }
  const json* Array(const char* key) const {
    if (!Has(key)) return nullptr;
    if (!args_[key].is_array()) Fail(key, "an array");
    return &args_[key];
  }

 private:
  [[noreturn]] void Fail(const char* key, const char* what) const {
    throw RequestError(command_ + ": argument '" + key + "' must be " + what);
  }
  [[noreturn]] void Missing(const char* key, const char* what) const {
    throw RequestError(command_ + ": argument '" + key + "' is missing (" + what + ")");
  }
  const json& args_;
  const std::string& command_;
};

std::string BaseName(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

struct Server::Impl {
  Impl(Target& t, ServerOptions o) : target(t), options(std::move(o)) {}

  Target& target;
  ServerOptions options;

  // ---- the socket thread and what it shares ----
  struct Incoming {
    // Lets Handle tell a new editor's first request from the last ones of the editor before it.
    std::uint64_t connection = 0;
    bool closed = false;  // the connection ended (no message)
    json message;
  };
  struct Connection {
    // 0 means no connection. Real ids start at 1 and count up, while descriptors are reused by the
    // system, so a late answer to an editor that has gone cannot reach the next one.
    std::uint64_t id = 0;
    int fd = -1;
    // Framed bytes the socket has not taken yet: Send appends them and Run erases what was sent.
    std::string out;
    bool closeWhenFlushed = false;
    // A copy of the session's flag that is read under m, so the socket thread, Output and End need
    // not touch the main thread's session.
    bool initialized = false;
  };

  int listenFd = -1;
  // The two ends of a pipe that gets the socket thread out of poll when there is output to write
  // or when it has to stop.
  int wakeRead = -1, wakeWrite = -1;
  int boundPort = 0;
  std::thread io;
  std::atomic<bool> stopping{false};
  std::atomic<bool> stoppedNow{false};  // the program is stopped (the socket thread answers pause)
  std::atomic<int> seq{1};

  mutable engine::Mutex m;
  engine::CondVar changed;  // an incoming item, or the output buffer emptied
  std::deque<Incoming> incoming ORB_GUARDED_BY(m);
  Connection conn ORB_GUARDED_BY(m);                  // fd 0 < : a connection
  std::uint64_t nextConnection ORB_GUARDED_BY(m) = 1;
  // ---- the main thread's state ----
  struct Session {
    std::uint64_t id = 0;
    bool initialized = false;
    // Set by configurationDone and lost with the session, so WaitForConfiguration goes on waiting
    // if an editor leaves before it has finished.
    bool configured = false;
    bool linesStartAt1 = true;
    bool columnsStartAt1 = true;
    // The sources that have breakpoints at present, kept so that ClearSession can remove them when
    // the editor leaves.
    std::set<std::string> breakpointSources;
  };
  Session session;
  bool serving = false;  // inside ServeWhileStopped
  // Set when the stop is over; it ends the loop in ServeWhileStopped.
  bool resume = false;
  lua::StopReason stopReason = lua::StopReason::Pause;
  std::string stopDescription;
  std::set<int> frames;      // frame ids handed out in this stop
  std::set<int> references;  // variable references handed out in this stop
  // Not cleared between stops or sessions, so a reference once handed out goes on naming the same
  // chunk.
  std::map<std::string, int> sourceRefs;
  std::vector<std::string> sourceChunks;  // sourceRefs' chunks, by reference - 1
  bool pauseSeenAtPoll = false;

  // ---- sending (any thread) ----
  void Wake() {
    char c = 1;
    // The pipe does not block. If it is full, unread wake bytes are already in it and the thread
    // wakes up anyway, so a failed write loses nothing.
    [[maybe_unused]] ssize_t n = write(wakeWrite, &c, 1);
  }

  // Queues a message for the socket thread to write. It is dropped silently when its connection
  // has gone, was replaced or is closing, so callers may hold an id that is out of date.
  void Send(std::uint64_t connection, json message, bool closeAfter = false) {
    message["seq"] = seq.fetch_add(1);
    std::string bytes = Frame(message);
    {
      engine::MutexLock lock(m);
      if (conn.fd < 0 || conn.id != connection || conn.closeWhenFlushed) return;
      // Output waiting for a slow editor is bounded: instead of growing past maxPending, the
      // buffer is emptied and the connection marked. The closing is left to the socket thread,
      // which may be polling the descriptor right now.
      if (conn.out.size() + bytes.size() > options.maxPending) {
        engine::Debug::LogWarning("debugger: the editor stopped reading its messages; closing its connection");
        conn.out.clear();
        conn.closeWhenFlushed = true;
      } else {
        conn.out += bytes;
        if (closeAfter) conn.closeWhenFlushed = true;
      }
    }
    Wake();
  }

  // The request must hold 'seq' and 'command'; Handle and the pause check in Received see to that
  // before they get here. A null body is left out of the response.
  void Respond(std::uint64_t connection, const json& request, json body = nullptr) {
    json r = {{"type", "response"}, {"request_seq", request["seq"]}, {"success", true}, {"command", request["command"]}};
    if (!body.is_null()) r["body"] = std::move(body);
    Send(connection, std::move(r));
  }

  // The text goes in twice, as the short message and as the format of the structured error. A
  // requestSeq of 0 stands for a request whose number could not be read.
  void RespondError(std::uint64_t connection, json requestSeq, const std::string& command, const std::string& text) {
    json r = {{"type", "response"},
              {"request_seq", std::move(requestSeq)},
              {"success", false},
              {"command", command},
              {"message", text},
              {"body", {{"error", {{"id", 1}, {"format", text}, {"showUser", false}}}}}};
    Send(connection, std::move(r));
  }

  void Event(std::uint64_t connection, const char* name, json body = nullptr) {
    json e = {{"type", "event"}, {"event", name}};
    if (!body.is_null()) e["body"] = std::move(body);
    Send(connection, std::move(e));
  }

  // ---- the socket thread ----
  void CloseConnectionLocked(const char* why) ORB_REQUIRES(m) {
    // A second call does nothing, as conn.fd is -1 after the first.
    if (conn.fd < 0) return;
    if (why) engine::Debug::LogWarning(std::string("debugger: closing the editor's connection: ") + why);
    shutdown(conn.fd, SHUT_RDWR);
    close(conn.fd);
    // The end travels through the same queue as the requests, so the main thread serves what came
    // before it and only then clears the session. It is queued even when the queue is at its
    // limit.
    Incoming item;
    item.connection = conn.id;
    item.closed = true;
    incoming.push_back(std::move(item));
    // This also sets the id back to 0, so sends still under way for the old connection no longer
    // match.
    conn = Connection();
    changed.notify_all();
  }

  void Refuse(int fd) {
    // One editor at a time: the second is told why in an event it can show, then closed.
    json e = {{"seq", 1},
              {"type", "event"},
              {"event", "output"},
              {"body",
               {{"category", "important"},
                {"output", "Another editor is already attached to this client's debugger; detach it first.\n"}}}};
    std::string bytes = Frame(e);
    // One attempt without waiting, since the socket thread must not block for an editor it turns
    // away. MSG_NOSIGNAL keeps a peer that has already closed from raising SIGPIPE.
    [[maybe_unused]] ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    shutdown(fd, SHUT_RDWR);
    close(fd);
    engine::Debug::LogWarning("debugger: refused a second editor's connection");
  }

  // A body from the socket: requests go to the main thread; pause is answered here, since the
  // main thread may be busy in Lua until the pause stops it.
  void Received(std::uint64_t id, const std::string& body) {
    if (engine::JsonDepth(body, kMaxJsonDepth) > kMaxJsonDepth) {
      RespondError(id, 0, "", "the message nests deeper than " + std::to_string(kMaxJsonDepth) + " levels");
      return;
    }
    json message = json::parse(body, nullptr, false);
    if (message.is_discarded()) {
      RespondError(id, 0, "", "the message is not JSON");
      return;
    }
    auto is = [&](const char* key, const char* value) {
      return message.is_object() && message.contains(key) && message[key].is_string() && message[key] == value;
    };
    // Only a fully valid pause is answered on this thread. One with a bad seq, arguments or
    // threadId is queued like other requests, and the main thread words the error.
    auto plainPause = [&] {
      if (!is("type", "request") || !is("command", "pause") || !message.contains("seq") || !message["seq"].is_number_integer()) {
        return false;
      }
      if (!message.contains("arguments")) return true;
      const json& args = message["arguments"];
      if (!args.is_object()) return false;
      return !args.contains("threadId") || (args["threadId"].is_number_integer() && args["threadId"] == kThreadId);
    };
    // A pause sent before initialize is queued as well, and Dispatch refuses it there.
    bool initialized;
    {
      engine::MutexLock lock(m);
      initialized = conn.id == id && conn.initialized;
    }
    if (initialized && plainPause()) {
      // If the program is already stopped, the pause is only acknowledged.
      if (!stoppedNow.load()) target.Pause();
      Respond(id, message);
      return;
    }
    engine::MutexLock lock(m);
    if (conn.id != id) return;  // closed while its last bytes were read
    // This bounds the number of waiting messages and the reader bounds the size of each, so
    // together they limit what a connection can keep in memory.
    if (incoming.size() >= kMaxQueued) {
      // The main thread is busy (a long frame) and the editor does not wait for answers.
      if (conn.id == id) CloseConnectionLocked("over 4096 requests waiting to be served");
      return;
    }
    incoming.push_back(Incoming{id, false, std::move(message)});
    changed.notify_all();
  }

  // Each turn polls the wake pipe, the listening socket and the connection if there is one. The
  // lock is not held while polling or receiving, so the main thread can queue output meanwhile.
  void Run() {
    FrameReader reader(options.maxMessage);
    // 0 is no connection's id, so each connection starts with a fresh reader, and half a message
    // from one editor cannot run into the bytes of the next.
    std::uint64_t readerOf = 0;
    char buffer[64 * 1024];
    while (!stopping.load()) {
      pollfd fds[3];
      int n = 0;
      fds[n++] = {wakeRead, POLLIN, 0};
      fds[n++] = {listenFd, POLLIN, 0};
      int connFd = -1;
      std::uint64_t connId = 0;
      {
        engine::MutexLock lock(m);
        if (conn.fd >= 0) {
          connFd = conn.fd;
          connId = conn.id;
          short events = POLLIN;
          // POLLOUT is asked for only when there are bytes to write or a close to carry out. A
          // socket is writable most of the time, so asking on each turn would make poll return at
          // once and the loop spin.
          if (!conn.out.empty() || conn.closeWhenFlushed) events |= POLLOUT;
          fds[n++] = {connFd, events, 0};
        }
      }
      // There is no timeout, so whoever changes something this thread must see has to call Wake,
      // as Send and the destructor do.
      if (poll(fds, n, -1) < 0) {
        if (errno == EINTR) continue;
        engine::Debug::LogError(std::string("debugger: poll failed: ") + std::strerror(errno));
        return;
      }
      if (fds[0].revents & POLLIN) {
        // The pipe has to be emptied, or the next poll would report it again at once.
        char drain[64];
        while (read(wakeRead, drain, sizeof drain) > 0) {
        }
      }
      if (connFd >= 0) {
        if (readerOf != connId) {
          reader = FrameReader(options.maxMessage);
          readerOf = connId;
        }
        short re = fds[2].revents;
        // Reads what is there (bounded per turn), so an editor's end is seen before a new
        // connection that came after it is taken for a second editor.
        for (int turn = 0; connFd >= 0 && (re & (POLLIN | POLLHUP | POLLERR)) && turn < 32; ++turn) {
          // At most 32 reads of 64 KiB, or 2 MiB, are made before writing and accepting get their
          // turn. Poll reports what is left the next time round.
          ssize_t got = recv(connFd, buffer, sizeof buffer, MSG_DONTWAIT);
          if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) break;
          // 0 means the editor closed its end. Other errors end the connection in the same way,
          // without a warning.
          if (got <= 0) {
            engine::MutexLock lock(m);
            if (conn.id == connId) CloseConnectionLocked(nullptr);
            connFd = -1;
            break;
          }
          reader.Feed(std::string_view(buffer, static_cast<std::size_t>(got)));
          while (auto body = reader.Next()) Received(connId, *body);
          {
            engine::MutexLock lock(m);
            // Received may have closed the connection because the queue was full, and the
            // descriptor must then not be used again.
            if (conn.id != connId) {
              connFd = -1;
              break;
            }
          }
          // Whole messages that came before the bad header are queued by now, so they are still
          // served before the closing item.
          if (reader.failed()) {
            engine::MutexLock lock(m);
            if (conn.id == connId) CloseConnectionLocked(reader.error().c_str());
            connFd = -1;
          }
        }
        if (connFd >= 0 && (re & POLLOUT)) {
          engine::MutexLock lock(m);
          if (conn.id == connId) {
            if (!conn.out.empty()) {
              ssize_t sent = send(connFd, conn.out.data(), conn.out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
              if (sent > 0) {
                // send may take only a part: of 1000 bytes with 600 sent, 400 stay for the next
                // POLLOUT.
                conn.out.erase(0, static_cast<std::size_t>(sent));
              } else if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                CloseConnectionLocked(nullptr);
              }
            }
            // Skipped if the send above has just closed the connection. The notification lets End
            // stop waiting, and a close asked for by Send happens here, once the last bytes are
            // out.
            if (conn.fd >= 0 && conn.out.empty()) {
              changed.notify_all();
              if (conn.closeWhenFlushed) CloseConnectionLocked(nullptr);
            }
          }
        }
      }
      if (fds[1].revents & POLLIN) {
        int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) {
          int one = 1;
          // Messages are small and often wait for an answer; without this, Nagle's algorithm could
          // hold them back.
          setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
          engine::UniqueLock lock(m);
          if (conn.fd >= 0) {
            // Refuse works only on the new descriptor, so its sending and logging need no lock.
            lock.unlock();
            Refuse(fd);
          } else {
            conn = Connection();
            conn.id = nextConnection++;
            conn.fd = fd;
          }
        }
      }
    }
  }

  // ---- the main thread ----
  std::optional<Incoming> TakeLocked() ORB_REQUIRES(m) {
    if (incoming.empty()) return std::nullopt;
    Incoming item = std::move(incoming.front());
    incoming.pop_front();
    return item;
  }

  // Serves one item on the main thread. Call it without holding m, because answers go through
  // Send, which locks it; this is why the serving loops unlock first. Exceptions from a request
  // become error responses and do not leave the loop.
  void Handle(Incoming& item) {
    if (item.closed) {
      Ended(item.connection);
      return;
    }
    // The first item of a new connection starts a blank session. The old editor's closing item was
    // queued earlier, so its breakpoints have been cleared by then.
    if (item.connection != session.id) {
      session = Session();
      session.id = item.connection;
    }
    const json& message = item.message;
    // Both are filled in before the checks that throw, so an error response names as much of the
    // request as could be read.
    json requestSeq = 0;
    std::string command;
    try {
      if (!message.is_object()) throw RequestError("a message must be a JSON object");
      if (message.contains("seq") && message["seq"].is_number_integer()) requestSeq = message["seq"];
      if (message.contains("command") && message["command"].is_string()) command = message["command"].get<std::string>();
      // A message without a type goes on and is treated as a request.
      if (message.contains("type") && message["type"].is_string() && message["type"] != "request") return;  // nothing to answer
      if (!message.contains("seq") || !message["seq"].is_number_integer()) throw RequestError("the request has no integer 'seq'");
      if (command.empty()) throw RequestError("the request has no 'command'");
      // A named local and not a temporary, because `arguments` is a reference that Args holds
      // throughout Dispatch.
      const json empty = json::object();
      const json& arguments = message.contains("arguments") ? message["arguments"] : empty;
      if (!arguments.is_object()) throw RequestError(command + ": 'arguments' must be an object");
      Dispatch(item.connection, message, command, Args(arguments, command));
    } catch (const RequestError& e) {
      RespondError(item.connection, requestSeq, command, e.what());
    } catch (const std::exception& e) {
      RespondError(item.connection, requestSeq, command, command + " failed: " + e.what());
    }
  }

  int LineToClient(int line) const { return session.linesStartAt1 ? line : line - 1; }
  int LineFromClient(int line) const { return session.linesStartAt1 ? line : line + 1; }

  void RequireStopped(const std::string& command) const {
    if (!serving) throw RequestError(command + ": the program is running; pause it or wait for a stop first");
  }
  void RequireThread(const Args& args) const {
    auto thread = args.Int("threadId");
    if (thread && *thread != kThreadId) throw RequestError("there is no thread " + std::to_string(*thread) + "; the only thread is 1 (main)");
  }
  int KnownReference(const Args& args, const std::string& command) const {
    int ref = args.RequireInt("variablesReference");
    // Only references handed out in this stop pass, so the target is not asked about one that
    // belonged to an earlier stop.
    if (!references.count(ref)) {
      throw RequestError(command + ": variable reference " + std::to_string(ref) +
                         " does not exist (references last only until the program goes on)");
    }
    return ref;
  }
  // 0 means that the value has no children to ask for.
  void Keep(int ref) {
    if (ref > 0) references.insert(ref);
  }

  // References count from 1 because ChunkOf reads 0 as no reference: the first chunk gets 1 and
  // sits at index 0. Asking again for the same chunk gives the same number.
  int SourceReference(const std::string& chunk) {
    auto it = sourceRefs.find(chunk);
    if (it != sourceRefs.end()) return it->second;
    sourceChunks.push_back(chunk);
    int ref = static_cast<int>(sourceChunks.size());
    sourceRefs.emplace(chunk, ref);
    return ref;
  }

  // With a path the editor can open its own file. Without one it gets a reference and can fetch
  // the text with a 'source' request.
  json SourceOf(const std::string& chunk) {
    if (options.sourcePath) {
      if (auto path = options.sourcePath(chunk)) return {{"name", BaseName(*path)}, {"path", *path}};
    }
    return {{"name", chunk}, {"sourceReference", SourceReference(chunk)}};
  }

  std::string ChunkOf(const json& source, const std::string& command) {
    Args s(source, command);
    if (int ref = s.Int("sourceReference").value_or(0); ref > 0) {
      if (static_cast<std::size_t>(ref) > sourceChunks.size()) {
        throw RequestError(command + ": source reference " + std::to_string(ref) + " does not exist");
      }
      return sourceChunks[static_cast<std::size_t>(ref) - 1];
    }
    if (auto path = s.String("path")) {
      if (path->rfind("plug://", 0) != 0 && options.chunkOfPath) {
        if (auto chunk = options.chunkOfPath(*path)) return *chunk;
      }
      return *path;
    }
    if (auto name = s.String("name")) return *name;
    throw RequestError(command + ": the source has neither a 'path' nor a 'sourceReference'");
  }

  json VariableJson(const lua::Variable& v) {
    // Without this, KnownReference would refuse the editor's request to expand the value.
    Keep(v.variablesReference);
    json j = {{"name", v.name}, {"value", v.value}, {"type", v.type}, {"variablesReference", v.variablesReference}};
    if (v.namedVariables > 0) j["namedVariables"] = v.namedVariables;
    if (v.indexedVariables > 0) j["indexedVariables"] = v.indexedVariables;
    return j;
  }

  // Must run before the session is replaced, as the list of sources to clear is part of it.
  void ClearSession() {
    for (const auto& source : session.breakpointSources) target.SetBreakpoints(source, {});
    if (session.initialized) target.SetExceptionBreakpoints(false, false);
    session = Session();
  }

  // The editor left (disconnect, or its connection ended): nothing of it stays behind.
  void Ended(std::uint64_t connection) {
    // After a disconnect request the session is already reset, so the closing item that follows
    // does nothing.
    if (connection != session.id) return;
    ClearSession();
    // With the editor gone nobody could end the stop, so the program is let go.
    if (serving && !resume) {
      target.Continue();
      resume = true;
    }
  }

  // Tells the target how to go on and then ends the serving loop. Callers respond first, so the
  // answer is queued ahead of the event of the next stop.
  void Resume(void (Target::*how)()) {
    (target.*how)();
    resume = true;
  }

  void Dispatch(std::uint64_t c, const json& request, const std::string& command, const Args& args) {
    if (command == "initialize") {
      if (session.initialized) throw RequestError("initialize: the editor is already initialized");
      session.linesStartAt1 = args.Bool("linesStartAt1", true);
      session.columnsStartAt1 = args.Bool("columnsStartAt1", true);
      session.initialized = true;
      {
        // From here on the socket thread may answer pauses itself, and Output and End begin to
        // send.
        engine::MutexLock lock(m);
        if (conn.id == c) conn.initialized = true;
      }
      json filters = json::array({
          {{"filter", "all"}, {"label", "All Lua errors"}, {"description", "Stop on every error raised, even one a pcall catches"}, {"default", false}},
          {{"filter", "uncaught"}, {"label", "Uncaught Lua errors"}, {"description", "Stop on errors no pcall of the script catches"}, {"default", true}},
      });
      Respond(c, request,
              {{"supportsConfigurationDoneRequest", true},
               {"supportsConditionalBreakpoints", true},
               {"supportsHitConditionalBreakpoints", true},
               {"supportsLogPoints", true},
               {"supportsEvaluateForHovers", true},
               {"supportsSetVariable", true},
               {"supportsExceptionInfoRequest", true},
               {"supportsDelayedStackTraceLoading", true},
               {"supportsTerminateRequest", static_cast<bool>(options.onTerminate)},
               {"supportTerminateDebuggee", static_cast<bool>(options.onTerminate)},
               {"exceptionBreakpointFilters", filters}});
      // Sent after the response: it tells the editor that it may now send its breakpoints and then
      // configurationDone.
      Event(c, "initialized");
      return;
    }
    if (!session.initialized) throw RequestError(command + ": the editor must send 'initialize' first");

    if (command == "attach" || command == "launch") {
      Respond(c, request);  // the program already runs: launch is taken as attach
    } else if (command == "configurationDone") {
      session.configured = true;
      Respond(c, request);
    } else if (command == "setBreakpoints") {
      const json* source = args.Object("source");
      if (!source) throw RequestError("setBreakpoints: argument 'source' is missing (an object)");
      std::string chunk = ChunkOf(*source, command);
      std::vector<lua::SourceBreakpoint> list;
      if (const json* bps = args.Array("breakpoints")) {
        if (bps->size() > kMaxBreakpointsPerSource) throw RequestError("setBreakpoints: more than 10000 breakpoints in one source");
        for (const json& bp : *bps) {
          if (!bp.is_object()) throw RequestError("setBreakpoints: each breakpoint must be an object");
          Args b(bp, command);
          lua::SourceBreakpoint sb;
          sb.line = LineFromClient(b.RequireInt("line"));
          sb.condition = b.String("condition").value_or("");
          sb.hitCondition = b.String("hitCondition").value_or("");
          sb.logMessage = b.String("logMessage").value_or("");
          list.push_back(std::move(sb));
        }
      } else if (const json* lines = args.Array("lines")) {
        if (lines->size() > kMaxBreakpointsPerSource) throw RequestError("setBreakpoints: more than 10000 breakpoints in one source");
        for (const json& line : *lines) {
          if (!line.is_number_integer() || line.get<std::int64_t>() > INT_MAX || line.get<std::int64_t>() < INT_MIN) {
            throw RequestError("setBreakpoints: argument 'lines' must hold integers");
          }
          list.push_back({LineFromClient(line.get<int>()), "", "", ""});
        }
      }
      // The list is read completely before this call, so a malformed entry throws first and leaves
      // the target's breakpoints as they were.
      std::vector<lua::BreakpointState> states = target.SetBreakpoints(chunk, list);
      if (list.empty()) session.breakpointSources.erase(chunk);
      else session.breakpointSources.insert(chunk);
      json out = json::array();
      json src = SourceOf(chunk);
      for (const auto& s : states) {
        json b = {{"id", s.id}, {"verified", s.verified}, {"line", LineToClient(s.line)}, {"source", src}};
        if (!s.message.empty()) b["message"] = s.message;
        out.push_back(std::move(b));
      }
      Respond(c, request, {{"breakpoints", std::move(out)}});
    } else if (command == "setExceptionBreakpoints") {
      bool all = false, uncaught = false;
      // Used for both ways of naming a filter. It only sets the two local flags, so an unknown
      // filter throws before the target's setting is touched.
      auto take = [&](const json& name) {
        if (!name.is_string()) throw RequestError("setExceptionBreakpoints: each filter must be a string");
        if (name == "all") all = true;
        else if (name == "uncaught") uncaught = true;
        else throw RequestError("setExceptionBreakpoints: unknown filter '" + name.get<std::string>() + "'; the filters are 'all' and 'uncaught'");
      };
      std::size_t count = 0;
      if (const json* filters = args.Array("filters")) {
        for (const json& f : *filters) take(f), ++count;
      }
      if (const json* options = args.Array("filterOptions")) {
        for (const json& o : *options) {
          if (!o.is_object() || !o.contains("filterId")) throw RequestError("setExceptionBreakpoints: each filter option needs a 'filterId'");
          take(o["filterId"]);
          ++count;
        }
      }
      target.SetExceptionBreakpoints(all, uncaught);
      json out = json::array();
      // The editor expects one entry for each filter it sent, across both lists: one name in
      // 'filters' and one in 'filterOptions' give two entries.
      for (std::size_t i = 0; i < count; ++i) out.push_back({{"verified", true}});
      Respond(c, request, {{"breakpoints", std::move(out)}});
    } else if (command == "threads") {
      Respond(c, request, {{"threads", json::array({{{"id", kThreadId}, {"name", "main"}}})}});
    } else if (command == "stackTrace") {
      RequireStopped(command);
      RequireThread(args);
      int start = args.NonNegative("startFrame");
      int levels = args.NonNegative("levels");
      std::vector<lua::StackFrame> stack = target.StackTrace();
      json out = json::array();
      // Sends one page of the stack. With 10 frames, a startFrame of 2 and 3 levels, the frames at
      // 2, 3 and 4 go out and totalFrames is 10; a start past the end gives an empty page.
      for (std::size_t i = static_cast<std::size_t>(start); i < stack.size(); ++i) {
        if (levels > 0 && out.size() >= static_cast<std::size_t>(levels)) break;
        const lua::StackFrame& f = stack[i];
        frames.insert(f.id);
        json j = {{"id", f.id}, {"name", f.name}, {"line", f.source.empty() ? 0 : LineToClient(f.line)},
                  {"column", f.source.empty() ? 0 : (session.columnsStartAt1 ? 1 : 0)}};
        if (!f.source.empty()) j["source"] = SourceOf(f.source);
        else j["presentationHint"] = "subtle";
        out.push_back(std::move(j));
      }
      // Frames outside the page are registered too, so scopes and evaluate accept any frame of
      // this stack.
      for (const auto& f : stack) frames.insert(f.id);
      Respond(c, request, {{"stackFrames", std::move(out)}, {"totalFrames", stack.size()}});
    } else if (command == "scopes") {
      RequireStopped(command);
      int frame = args.RequireInt("frameId");
      // Ids become known through stackTrace and are cleared with each stop, so that request has to
      // come first.
      if (!frames.count(frame)) {
        throw RequestError("scopes: frame " + std::to_string(frame) + " does not exist (frames last only until the program goes on)");
      }
      json out = json::array();
      for (const auto& s : target.Scopes(frame)) {
        Keep(s.variablesReference);
        json j = {{"name", s.name}, {"variablesReference", s.variablesReference}, {"expensive", s.expensive}};
        if (s.name == "Locals") j["presentationHint"] = "locals";
        out.push_back(std::move(j));
      }
      Respond(c, request, {{"scopes", std::move(out)}});
    } else if (command == "variables") {
      RequireStopped(command);
      int ref = KnownReference(args, command);
      int start = args.NonNegative("start");
      int count = args.NonNegative("count");
      if (auto filter = args.String("filter"); filter && *filter != "indexed" && *filter != "named") {
        throw RequestError("variables: argument 'filter' must be 'indexed' or 'named'");
      }
      // The target pages over all children of the reference; the filter is checked, not applied.
      json out = json::array();
      for (const auto& v : target.Variables(ref, start, count)) out.push_back(VariableJson(v));
      Respond(c, request, {{"variables", std::move(out)}});
    } else if (command == "setVariable") {
      RequireStopped(command);
      int ref = KnownReference(args, command);
      std::string name = args.RequireString("name");
      std::string value = args.RequireString("value");
      std::string error;
      auto v = target.SetVariable(ref, name, value, error);
      // The target's own explanation is passed on if it gave one.
      if (!v) throw RequestError(error.empty() ? "setVariable: cannot set '" + name + "'" : error);
      json body = VariableJson(*v);
      // The editor already knows the name, and a setVariable response has no field for it.
      body.erase("name");
      Respond(c, request, std::move(body));
    } else if (command == "evaluate") {
      std::string expression = args.RequireString("expression");
      auto context = args.String("context");
      int frame = args.Int("frameId").value_or(0);
      // Without a frame the expression may be evaluated while the program runs; a frame needs a
      // stop and must have been handed out in it.
      if (frame != 0) {
        if (!serving) throw RequestError("evaluate: the program is running; frame " + std::to_string(frame) + " is gone");
        if (!frames.count(frame)) {
          throw RequestError("evaluate: frame " + std::to_string(frame) + " does not exist (frames last only until the program goes on)");
        }
      }
      lua::Evaluation e = target.Evaluate(expression, frame);
      // Errors of the evaluated code are its result: the editor shows the message where the
      // value would be (the console, the watch, the hover).
      if (!e.ok) throw RequestError(e.value);
      Keep(e.variablesReference);
      Respond(c, request, {{"result", e.value}, {"type", e.type}, {"variablesReference", e.variablesReference}});
    } else if (command == "continue") {
      RequireThread(args);
      Respond(c, request, {{"allThreadsContinued", true}});
      // A continue that arrives while the program runs is still answered as a success, since the
      // editor already has what it asked for.
      if (serving && !resume) Resume(&Target::Continue);
    } else if (command == "next" || command == "stepIn" || command == "stepOut") {
      RequireStopped(command);
      RequireThread(args);
      Respond(c, request);
      Resume(command == "next" ? &Target::Next : command == "stepIn" ? &Target::StepIn : &Target::StepOut);
    } else if (command == "pause") {
      RequireThread(args);
      // Reached by pauses that the socket thread passed on. During a stop the request is only
      // acknowledged.
      if (!serving) target.Pause();
      Respond(c, request);
    } else if (command == "source") {
      std::string chunk;
      // A reference directly in the arguments is preferred to the one inside 'source'.
      if (int ref = args.Int("sourceReference").value_or(0); ref > 0) {
        chunk = ChunkOf({{"sourceReference", ref}}, command);
      } else if (const json* source = args.Object("source")) {
        chunk = ChunkOf(*source, command);
      } else {
        throw RequestError("source: argument 'sourceReference' is missing (an integer)");
      }
      auto text = target.SourceText(chunk);
      if (!text) throw RequestError("source: the text of '" + chunk + "' is not available (it is not loaded)");
      Respond(c, request, {{"content", *text}, {"mimeType", "text/x-lua"}});
    } else if (command == "exceptionInfo") {
      RequireStopped(command);
      // stopDescription holds the error text only when the stop was caused by an error.
      if (stopReason != lua::StopReason::Exception) throw RequestError("exceptionInfo: the program did not stop on an error");
      Respond(c, request, {{"exceptionId", "Lua error"}, {"description", stopDescription}, {"breakMode", "always"}});
    } else if (command == "disconnect") {
      bool terminate = args.Bool("terminateDebuggee", false);
      if (terminate && options.onTerminate) options.onTerminate();
      json r = {{"type", "response"}, {"request_seq", request["seq"]}, {"success", true}, {"command", command}};
      // The response goes out before the connection closes: Send marks it and the socket thread
      // closes it once the buffer is empty. Ended comes after that and clears the session without
      // waiting for the close.
      Send(c, std::move(r), /*closeAfter=*/true);
      Ended(c);
    } else if (command == "terminate") {
      if (!options.onTerminate) throw RequestError("terminate: this client cannot be ended from the editor");
      options.onTerminate();
      Respond(c, request);
      // A stopped program sits in the serving loop and could not act on the request to end, so it
      // is let go.
      if (serving && !resume) Resume(&Target::Continue);
    } else {
      throw RequestError("unknown command '" + command + "'");
    }
  }
};

Server::Server(Target& target, ServerOptions options) : impl_(std::make_unique<Impl>(target, std::move(options))) {}

// The thread is woken and joined before the descriptors are closed, so it cannot poll one that has
// been closed or reused. If Listen never succeeded there is no thread, and the descriptors are
// still -1.
Server::~Server() {
  if (impl_->io.joinable()) {
    impl_->stopping.store(true);
    impl_->Wake();
    impl_->io.join();
  }
  {
    engine::MutexLock lock(impl_->m);
    if (impl_->conn.fd >= 0) close(impl_->conn.fd);
  }
  for (int fd : {impl_->listenFd, impl_->wakeRead, impl_->wakeWrite}) {
    if (fd >= 0) close(fd);
  }
}

bool Server::Listen(const std::string& address, std::string& error) {
  Impl& d = *impl_;
  if (d.listenFd >= 0) {
    error = "the debugger already listens on port " + std::to_string(d.boundPort);
    return false;
  }
  std::string host = "127.0.0.1";
  std::string port = address;
  if (!address.empty() && address.front() == '[') {
    std::size_t close = address.find("]:");
    if (close == std::string::npos) {
      error = "bad debug address '" + address + "': expected [HOST]:PORT for an IPv6 host";
      return false;
    }
    host = address.substr(1, close - 1);
    port = address.substr(close + 2);
  } else if (std::size_t colon = address.rfind(':'); colon != std::string::npos) {
    host = address.substr(0, colon);
    port = address.substr(colon + 1);
  }
  // At most five digits, so stoi below cannot overflow; 99999 gets through here and fails the
  // 65535 check.
  bool digits = !port.empty() && port.size() <= 5 && port.find_first_not_of("0123456789") == std::string::npos;
  if (!digits || std::stoi(port) > 65535 || host.empty()) {
    error = "bad debug address '" + address + "': expected [HOST:]PORT, e.g. 4711 or 0.0.0.0:4711";
    return false;
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (int rc = getaddrinfo(host.c_str(), port.c_str(), &hints, &found); rc != 0) {
    error = "cannot listen for an editor on '" + address + "': unknown host '" + host + "' (" + gai_strerror(rc) + ")";
    return false;
  }
  std::string why = "no address";
  // A name may stand for several addresses; the first that can be bound is used, and otherwise the
  // last error is reported.
  for (addrinfo* a = found; a; a = a->ai_next) {
    int fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (bind(fd, a->ai_addr, a->ai_addrlen) == 0 && listen(fd, 4) == 0) {
      d.listenFd = fd;
      break;
    }
    // Read before close, which may change errno.
    why = std::strerror(errno);
    close(fd);
  }
  freeaddrinfo(found);
  if (d.listenFd < 0) {
    error = "cannot listen for an editor on '" + address + "': " + why + "; choose another port with --debug";
    return false;
  }
  sockaddr_storage bound{};
  socklen_t len = sizeof bound;
  // Asks the system for the port, because with port 0 it picks a free one and port() has to report
  // that.
  getsockname(d.listenFd, reinterpret_cast<sockaddr*>(&bound), &len);
  d.boundPort = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                                  : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
    error = std::string("cannot start the debugger: ") + std::strerror(errno);
    close(d.listenFd);
    // Set back to -1 so that Listen can be tried again and the destructor does not close the
    // descriptor twice.
    d.listenFd = -1;
    return false;
  }
  d.wakeRead = pipeFds[0];
  d.wakeWrite = pipeFds[1];
  d.io = std::thread([&d] { d.Run(); });
  return true;
}

int Server::port() const { return impl_->boundPort; }

// Reads the session without a lock, so it is for the main thread only.
bool Server::attached() const { return impl_->session.initialized; }

void Server::Poll() {
  Impl& d = *impl_;
  engine::UniqueLock lock(d.m);
  // Serves everything that waits. The lock is released around Handle, and items that arrive
  // meanwhile are taken in the same call.
  while (auto item = d.TakeLocked()) {
    lock.unlock();
    d.Handle(*item);
    lock.lock();
  }
  lock.unlock();
  // A pause stops at the next Lua line; when a whole frame went by without one, stop here.
  if (d.target.pausePending()) {
    if (d.pauseSeenAtPoll) {
      d.pauseSeenAtPoll = false;
      d.target.StopOutsideLua(lua::StopReason::Pause);
    } else {
      d.pauseSeenAtPoll = true;
    }
  } else {
    d.pauseSeenAtPoll = false;
  }
}

// Runs on the main thread and returns when the program may go on, which is what keeps it stopped.
// Requests are served here as in Poll, but with `serving` set, so those that need a stop are
// allowed.
void Server::ServeWhileStopped(lua::StopReason reason, const std::string& description, const std::vector<int>& breakpoints) {
  Impl& d = *impl_;
  if (!d.serving && !d.session.initialized) {
    // An editor's initialize may be waiting still (Lua ran since it came): serve what came first.
    engine::UniqueLock lock(d.m);
    while (auto item = d.TakeLocked()) {
      lock.unlock();
      d.Handle(*item);
      lock.lock();
    }
  }
  // No editor, or a stop inside code the editor had evaluated while stopped: go on.
  if (d.serving || !d.session.initialized) {
    d.target.Continue();
    return;
  }
  d.serving = true;
  d.resume = false;
  d.stoppedNow.store(true);
  d.pauseSeenAtPoll = false;
  d.stopReason = reason;
  d.stopDescription = description;
  // Ids from an earlier stop must not be accepted in this one.
  d.frames.clear();
  d.references.clear();
  nlohmann::json body = {{"reason", StopReasonName(reason)},
                         {"description", StopDescription(reason)},
                         {"threadId", kThreadId},
                         {"allThreadsStopped", true}};
  if (reason == lua::StopReason::Exception) body["text"] = description;
  if (!breakpoints.empty()) body["hitBreakpointIds"] = breakpoints;
  d.Event(d.session.id, "stopped", std::move(body));
  // One item is taken per turn and not the whole queue, so requests that follow a continue or a
  // step stay queued for the next stop or Poll.
  while (!d.resume) {
    engine::UniqueLock lock(d.m);
    // The wait ends only with an item in the queue, and the main thread alone takes items out, so
    // `item` below always has a value. A lost connection also arrives as an item, which ends the
    // stop through Ended.
    d.changed.wait(lock, [&]() ORB_REQUIRES(d.m) { return !d.incoming.empty(); });
    auto item = d.TakeLocked();
    lock.unlock();
    d.Handle(*item);
  }
  d.frames.clear();
  d.references.clear();
  d.stoppedNow.store(false);
  d.serving = false;
}

// Serves requests until the editor has sent configurationDone; false means that the time ran out
// first. What was handled up to then stays in effect, and later requests are left in the queue.
bool Server::WaitForConfiguration(std::chrono::milliseconds limit) {
  Impl& d = *impl_;
  auto deadline = std::chrono::steady_clock::now() + limit;
  if (limit == std::chrono::milliseconds::max()) deadline = std::chrono::steady_clock::time_point::max();
  while (!d.session.configured) {
    engine::UniqueLock lock(d.m);
    if (!d.changed.wait_until(lock, deadline, [&]() ORB_REQUIRES(d.m) { return !d.incoming.empty(); })) return false;
    auto item = d.TakeLocked();
    lock.unlock();
    d.Handle(*item);
  }
  return true;
}

void Server::Output(const std::string& text, const std::string& category) {
  Impl& d = *impl_;
  std::uint64_t c;
  {
    engine::MutexLock lock(d.m);
    // Looks at the shared connection and not at the session, which only the main thread may read.
    // If the connection ends right after this, Send finds that the id no longer matches and drops
    // the event.
    if (d.conn.fd < 0 || !d.conn.initialized) return;
    c = d.conn.id;
  }
  std::string line = text;
  if (line.empty() || line.back() != '\n') line += '\n';
  d.Event(c, "output", {{"category", category}, {"output", line}});
}

void Server::LogPoint(const std::string& text, const std::string& source, int line) {
  Impl& d = *impl_;
  // Uses the session and the source references, so unlike Output it belongs on the main thread.
  if (!d.session.initialized) return;
  nlohmann::json body = {{"category", "console"}, {"output", text + "\n"}};
  if (!source.empty()) {
    body["source"] = d.SourceOf(source);
    body["line"] = d.LineToClient(line);
  }
  d.Event(d.session.id, "output", std::move(body));
}

void Server::End(int exitCode) {
  Impl& d = *impl_;
  std::uint64_t c;
  {
    engine::MutexLock lock(d.m);
    if (d.conn.fd < 0 || !d.conn.initialized) return;
    c = d.conn.id;
  }
  d.Event(c, "terminated");
  d.Event(c, "exited", {{"exitCode", exitCode}});
  // The program is ending: give the socket thread a moment to write them, no more.
  engine::UniqueLock lock(d.m);
  // Stops waiting early when the buffer is empty or the connection has ended or been replaced. An
  // editor that no longer reads costs two seconds at most.
  d.changed.wait_for(lock, std::chrono::seconds(2), [&]() ORB_REQUIRES(d.m) { return d.conn.fd < 0 || d.conn.id != c || d.conn.out.empty(); });
}

}  // namespace debugger
