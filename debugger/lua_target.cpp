/*
 * Passes the editor's requests on to one lua::Debugger and keeps no state beyond the reference to
 * it. In the other direction, Attach registers callbacks through which the debugger reports stops
 * and logpoint output to a Server. Requests thus flow from the server through LuaTarget into the
 * debugger, and events flow back without passing through LuaTarget.
 */
#include "debugger/lua_target.h"

#include "debugger/server.h"

namespace debugger {

std::vector<lua::BreakpointState> LuaTarget::SetBreakpoints(const std::string& source,
                                                            const std::vector<lua::SourceBreakpoint>& breakpoints) {
  return debugger_.SetBreakpoints(source, breakpoints);
}
void LuaTarget::SetExceptionBreakpoints(bool all, bool uncaught) { debugger_.SetExceptionBreakpoints(all, uncaught); }
void LuaTarget::Pause() { debugger_.Pause(); }
bool LuaTarget::pausePending() const { return debugger_.pausePending(); }
void LuaTarget::StopOutsideLua(lua::StopReason reason) { debugger_.StopOutsideLua(reason); }
std::vector<lua::StackFrame> LuaTarget::StackTrace() const { return debugger_.StackTrace(); }
std::vector<lua::Scope> LuaTarget::Scopes(int frameId) const { return debugger_.Scopes(frameId); }
std::vector<lua::Variable> LuaTarget::Variables(int variablesReference, int start, int count) const {
  return debugger_.Variables(variablesReference, start, count);
}
std::optional<lua::Variable> LuaTarget::SetVariable(int variablesReference, const std::string& name,
                                                    const std::string& value, std::string& error) {
  return debugger_.SetVariable(variablesReference, name, value, error);
}
lua::Evaluation LuaTarget::Evaluate(const std::string& expression, int frameId) {
  return debugger_.Evaluate(expression, frameId);
}
void LuaTarget::Continue() { debugger_.Continue(); }
void LuaTarget::Next() { debugger_.Next(); }
void LuaTarget::StepIn() { debugger_.StepIn(); }
void LuaTarget::StepOut() { debugger_.StepOut(); }
std::optional<std::string> LuaTarget::SourceText(const std::string& source) const { return debugger_.SourceText(source); }

void Attach(lua::Debugger& debugger, Server& server) {
  // The callback returns only when ServeWhileStopped does, which is what holds the Lua program at
  // the stop. While it waits, the server calls back into this same debugger to read the stack and
  // to set how to go on. The server is captured by reference.
  debugger.OnStop([&server](lua::StopReason reason, const std::string& description, const std::vector<int>& breakpoints) {
    server.ServeWhileStopped(reason, description, breakpoints);
  });
  debugger.OnOutput([&server](const std::string& text, const std::string& source, int line) {
    server.LogPoint(text, source, line);
  });
}

}  // namespace debugger
