// lua::Debugger: source-level debugging of one Lua state, for an editor's debug adapter: line
// breakpoints (with a condition, a hit condition and log messages), stepping (in, over, out),
// pause, breaking on errors, and, while stopped, the stack, its scopes and variables, evaluation
// in a frame and setting variables. Sources are chunk names as the bridge gives them
// ("plug://game/main.lua"); lines are 1-based.
//
// Nothing costs anything while nothing is asked: no hook is set while no breakpoint lies in a
// loaded chunk, nobody steps and no pause is pending. The hook is shared with the state's
// governor (governor.h): both keep working together.
//
// Stopping: when execution stops, the debugger calls the host's OnStop on the main thread, from
// inside the Lua call that stopped (the hook, or the error handler for an exception). Lua does not
// go on until OnStop returns; the host serves the editor's requests inside it (StackTrace,
// Variables, Evaluate, ...) and returns once it has called Continue, Next, StepIn or StepOut. The
// host can also stop between calls into Lua (StopOutsideLua), when a pause comes while no Lua runs.
// While stopped, the running call's time budget does not run. The Debugger must not be destroyed
// inside OnStop (an editor leaving: Continue, return, then destroy it).
//
// Threads: everything on the main thread except Pause, which any thread may call (it only sets
// a flag and the hook). Coroutines of the state (the host's routines and Lua's own) are debugged
// as the main thread: a stop inside one shows its frames, then those of what resumed it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "luabridge/lua_api.h"

namespace lua {

struct SourceBreakpoint {
  int line = 0;
  std::string condition;     // a Lua expression; the breakpoint stops when it is true
  // "N" or ">=N" (from the N-th hit on), ">N", "==N", "%N" (every N-th): compared with the hit
  // count, which counts the hits whose condition held.
  std::string hitCondition;
  std::string logMessage;    // set: a logpoint; "{expr}" parts are evaluated; it never stops
};

struct BreakpointState {
  int id = 0;
  bool verified = false;  // it lies on a line that has code (or the chunk is not loaded yet)
  int line = 0;           // the line it was moved to (the next line with code)
  std::string message;    // why it is not verified
};

enum class StopReason { Breakpoint, Step, Exception, Pause, Entry };

struct StackFrame {
  int id = 0;            // valid while stopped; a new stop renumbers
  std::string name;      // the function's name as Lua knows it, or "main chunk", "?"
  std::string source;    // chunk name; empty for a C function
  int line = 0;
};

struct Scope {
  std::string name;  // "Locals", "Upvalues", "Globals"
  int variablesReference = 0;
  bool expensive = false;
};

struct Variable {
  std::string name;
  std::string value;  // short: tables summarised, strings cut
  std::string type;   // "number", "table", "ui.Label", ...
  int variablesReference = 0;  // >0: expandable (tables, host objects, functions' upvalues)
  int namedVariables = 0;
  int indexedVariables = 0;
};

struct Evaluation {
  bool ok = false;
  std::string value;   // the result, or the Lua error's message
  std::string type;
  int variablesReference = 0;
};

class Debugger {
 public:
  explicit Debugger(lua_State* L);
  ~Debugger();
  Debugger(const Debugger&) = delete;
  Debugger& operator=(const Debugger&) = delete;

  // `reason` and, for an exception, the error's message; `breakpoints` the ids of those hit.
  using StopHandler = std::function<void(StopReason reason, const std::string& description, const std::vector<int>& breakpoints)>;
  void OnStop(StopHandler handler);
  // Logpoints' messages, with where they were logged.
  void OnOutput(std::function<void(const std::string& text, const std::string& source, int line)> handler);

  // Replaces the breakpoints of one source; gives their states in the order given.
  std::vector<BreakpointState> SetBreakpoints(const std::string& source, const std::vector<SourceBreakpoint>& breakpoints);
  // Errors raised in calls from the host stop when `uncaught` (none of the script's own pcalls
  // catches them), or every error raised when `all` (while set, the global pcall is the
  // debugger's, with the same results; code that kept the old one, xpcall and coroutine.resume
  // catch without a stop).
  void SetExceptionBreakpoints(bool all, bool uncaught);

  // Stops at the next line any Lua code runs (any thread). LuaJIT's compiled loops never look at
  // hooks: a pause reaches them when they call back into the interpreter.
  void Pause();
  // Whether a pause is pending (the host stops between calls into Lua with StopOutsideLua).
  bool pausePending() const;
  // Stops now, outside any Lua call: OnStop is called with no Lua frames.
  void StopOutsideLua(StopReason reason);

  // While stopped (inside OnStop):
  bool stopped() const;
  std::vector<StackFrame> StackTrace() const;
  std::vector<Scope> Scopes(int frameId) const;
  // A page of the children of a reference (`count` 0: all, bounded).
  std::vector<Variable> Variables(int variablesReference, int start = 0, int count = 0) const;
  // Sets the variable `name` of the reference to the value of the Lua expression `value`.
  std::optional<Variable> SetVariable(int variablesReference, const std::string& name, const std::string& value,
                                      std::string& error);
  // An expression (or, failing that, statements) in the frame: its locals, upvalues and globals,
  // readable and writable. frameId 0 (or not stopped): the globals only. Errors are the result.
  Evaluation Evaluate(const std::string& expression, int frameId);
  // How execution goes on; each makes OnStop return (call them from inside it).
  void Continue();
  void Next();
  void StepIn();
  void StepOut();

  // The source text of a chunk the state loaded, as it was loaded, when the bridge kept it.
  std::optional<std::string> SourceText(const std::string& source) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace lua
