// debugger::LuaTarget: the Target of one Lua state's lua::Debugger, forwarding each call.
// Attach wires the debugger's stops and logpoints to a Server: a stop serves the editor until it
// resumes (Server::ServeWhileStopped), a logpoint's text becomes an output event.
#pragma once

#include "debugger/target.h"

namespace debugger {

class Server;

class LuaTarget : public Target {
 public:
  explicit LuaTarget(lua::Debugger& debugger) : debugger_(debugger) {}

  std::vector<lua::BreakpointState> SetBreakpoints(const std::string& source,
                                                   const std::vector<lua::SourceBreakpoint>& breakpoints) override;
  void SetExceptionBreakpoints(bool all, bool uncaught) override;
  void Pause() override;
  bool pausePending() const override;
  void StopOutsideLua(lua::StopReason reason) override;
  std::vector<lua::StackFrame> StackTrace() const override;
  std::vector<lua::Scope> Scopes(int frameId) const override;
  std::vector<lua::Variable> Variables(int variablesReference, int start, int count) const override;
  std::optional<lua::Variable> SetVariable(int variablesReference, const std::string& name, const std::string& value,
                                           std::string& error) override;
  lua::Evaluation Evaluate(const std::string& expression, int frameId) override;
  void Continue() override;
  void Next() override;
  void StepIn() override;
  void StepOut() override;
  std::optional<std::string> SourceText(const std::string& source) const override;

 private:
  lua::Debugger& debugger_;
};

// Makes `debugger`'s stops and logpoints go to `server` (both must outlive the debugger's use).
void Attach(lua::Debugger& debugger, Server& server);

}  // namespace debugger
