// The editor's debugger in a headless run (`run`, `demo` and `test` with --debug [HOST:]PORT):
// a debug adapter server (debugger/) listening from the client's set-up, attached to the Lua
// state as soon as the Lua manager has it, before any plugin's script runs; with --debug-wait
// the boot holds there until the editor has sent its configuration. Breakpoints an editor sets
// before the state exists are kept and set once it does. While the game is stopped in the
// debugger the world's clock is held (no frame runs, no time passes for the game) and the
// network threads go on. The plugins' log lines also go to the editor. Main thread only.
#pragma once

#include <string>

namespace orbhost {

struct DebugOptions {
  std::string address;  // [HOST:]PORT; empty: no debugger
  bool wait = false;
};

// Starts listening; fails with a HostError naming the address when it cannot (a port in use).
void StartDebugSession(const DebugOptions& options);
// A plugin's log line for the editor's console (nothing without a session).
void DebugOutput(const std::string& line);
// The program ends with `exitCode`: the editor is told, the session closed.
void EndDebugSession(int exitCode);

}  // namespace orbhost
