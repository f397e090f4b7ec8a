// debugger::Server: a debug adapter an editor attaches to over TCP, speaking the Debug Adapter
// Protocol (JSON bodies framed by "Content-Length"), for one Target.
//
// Threads: a thread of the server's own accepts, reads and writes the socket; it only frames and
// parses, answers `pause` at once (Target::Pause may be called from any thread) and queues the
// requests. The main thread serves them: Poll() once per frame while the program runs,
// ServeWhileStopped() from the target's stop handler (it blocks, serving, until the editor
// resumes or goes away), WaitForConfiguration() before the first line runs. Output() may be called
// from any thread; everything else on the main thread.
//
// One editor at a time: a second connection is told so in an output event and closed. The port
// is outside input: a bad frame (no, a wrong or a huge Content-Length) closes that connection; a
// body that is not JSON, an unknown command, a wrong argument or a frame or variable reference of
// an earlier stop gets an error response. When the editor disconnects or its connection drops,
// its breakpoints are cleared and a stopped program goes on.
//
// Threads of the program: the debugger shows one thread, "main"; the host's routines and Lua's
// coroutines are frames of it (a stop inside one shows its frames, then those of what resumed it).
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "debugger/target.h"

namespace debugger {

struct ServerOptions {
  // The file on disk a chunk ("plug://game/main.lua") was loaded from, when there is one; other
  // chunks are shown by name and their text is fetched through the `source` request.
  std::function<std::optional<std::string>(const std::string& chunk)> sourcePath;
  // The chunk of a file the editor names (the reverse of sourcePath); without an answer the
  // editor's path is taken as the chunk name.
  std::function<std::optional<std::string>(const std::string& path)> chunkOfPath;
  // The editor asked to end the program (`terminate`, `disconnect` with terminateDebuggee); the
  // host quits soon after and calls End(). Unset: `terminate` is not offered.
  std::function<void()> onTerminate;
  std::size_t maxMessage = 1024 * 1024;     // the largest body accepted
  std::size_t maxPending = 16 * 1024 * 1024;  // unsent bytes before an editor that stopped reading is dropped
};

class Server {
 public:
  explicit Server(Target& target, ServerOptions options = {});
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Starts listening on "[HOST:]PORT" ("4711", "0.0.0.0:4711", "[::1]:4711"): loopback unless a
  // host is given; port 0 picks a free one. False with `error` set when it cannot.
  bool Listen(const std::string& address, std::string& error);
  int port() const;
  // An editor has connected and sent `initialize`.
  bool attached() const;

  // Serves the requests that came since the last call. A pause asked while no Lua ran for a
  // whole frame stops here, outside Lua.
  void Poll();
  // Tells the editor the program stopped and serves it until continue, a step, disconnect or the
  // connection's end. Without an editor it lets the program go on at once.
  void ServeWhileStopped(lua::StopReason reason, const std::string& description, const std::vector<int>& breakpoints);
  // Serves until an editor has sent `configurationDone` (true) or `limit` passed (false), so
  // its breakpoints are set before the first line runs.
  bool WaitForConfiguration(std::chrono::milliseconds limit);

  // A line for the editor's console ("stdout" for the plugins' log lines, "console",
  // "stderr"); dropped while no editor is attached. Any thread.
  void Output(const std::string& text, const std::string& category = "stdout");
  // A logpoint's message, with where it was logged.
  void LogPoint(const std::string& text, const std::string& source, int line);
  // The program ends: `terminated` and `exited` events, written before this returns (bounded).
  void End(int exitCode);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace debugger
