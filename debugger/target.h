// debugger::Target: what the debug adapter server asks of the program it debugs. The operations
// are those of lua::Debugger (luabridge/debugger.h) with the same meaning and threads: every call
// on the main thread, except Pause, which any thread may call. LuaTarget (lua_target.h) forwards
// to a lua::Debugger; tests give a fake.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "luabridge/debugger.h"

namespace debugger {

class Target {
 public:
  virtual ~Target() = default;

  virtual std::vector<lua::BreakpointState> SetBreakpoints(const std::string& source,
                                                           const std::vector<lua::SourceBreakpoint>& breakpoints) = 0;
  virtual void SetExceptionBreakpoints(bool all, bool uncaught) = 0;

  virtual void Pause() = 0;  // any thread
  virtual bool pausePending() const = 0;
  virtual void StopOutsideLua(lua::StopReason reason) = 0;

  // While stopped:
  virtual std::vector<lua::StackFrame> StackTrace() const = 0;
  virtual std::vector<lua::Scope> Scopes(int frameId) const = 0;
  virtual std::vector<lua::Variable> Variables(int variablesReference, int start, int count) const = 0;
  virtual std::optional<lua::Variable> SetVariable(int variablesReference, const std::string& name,
                                                   const std::string& value, std::string& error) = 0;
  virtual lua::Evaluation Evaluate(const std::string& expression, int frameId) = 0;
  virtual void Continue() = 0;
  virtual void Next() = 0;
  virtual void StepIn() = 0;
  virtual void StepOut() = 0;

  virtual std::optional<std::string> SourceText(const std::string& source) const = 0;
};

}  // namespace debugger
