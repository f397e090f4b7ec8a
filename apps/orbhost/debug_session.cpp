/*
 * Lets an editor debug the game's Lua scripts. The server opens before a Lua state has to exist,
 * so DeferredTarget stands in for the debugger and keeps the breakpoints; when LuaManager reports
 * a state, AttachToState creates the debugger and binds it. DebugPump polls the server once a
 * frame while the game runs, and the stop callback serves it while Lua is stopped. The one session
 * sits behind Current() until EndDebugSession tears it down.
 */
#include "apps/orbhost/debug_session.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>

#include "debugger/lua_target.h"
#include "debugger/server.h"
#include "engine/error.h"
#include "engine/game_object.h"
#include "engine/world.h"
#include "lua_host/lua_manager.h"
#include "lua_host/script_sources.h"

namespace orbhost {
namespace {

// The server's target before and after the Lua state exists: until then breakpoints and
// exception filters are kept (and read as not yet verified), then set on the real debugger.
class DeferredTarget : public debugger::Target {
 public:
  // SetOne has stored both spellings of a source, so they go straight to the new target without
  // being split again.
  void Bind(lua::Debugger& debugger) {
    lua_ = std::make_unique<debugger::LuaTarget>(debugger);
    for (const auto& [source, breakpoints] : breakpoints_) lua_->SetBreakpoints(source, breakpoints);  // kept from before
    lua_->SetExceptionBreakpoints(all_, uncaught_);
  }

  // A plugin's entry script is loaded as "plug://game/main.lua", the scripts it requires as
  // "plug://game/ui.menu": a file's breakpoints go to both spellings, and the loaded one answers.
  std::vector<lua::BreakpointState> SetBreakpoints(const std::string& source,
                                                   const std::vector<lua::SourceBreakpoint>& breakpoints) override {
    if (source.starts_with("plug://") && !source.ends_with(".lua")) {
      auto plain = SetOne(source, breakpoints);
      auto entry = SetOne(source + ".lua", breakpoints);
      for (std::size_t i = 0; i < plain.size() && i < entry.size(); ++i)
        if (entry[i].verified && !plain[i].verified) plain[i] = entry[i];
      return plain;
    }
    return SetOne(source, breakpoints);
  }

  std::vector<lua::BreakpointState> SetOne(const std::string& source, const std::vector<lua::SourceBreakpoint>& breakpoints) {
    // Stored after binding too, so that a Bind to another debugger would set the current list. An
    // empty list replaces the old one and so clears the file.
    breakpoints_[source] = breakpoints;
    if (lua_) return lua_->SetBreakpoints(source, breakpoints);
    std::vector<lua::BreakpointState> states;
    for (std::size_t i = 0; i < breakpoints.size(); ++i)
      states.push_back({static_cast<int>(i + 1), false, breakpoints[i].line, "set once the game's scripts are loaded"});
    return states;
  }
  void SetExceptionBreakpoints(bool all, bool uncaught) override {
    all_ = all, uncaught_ = uncaught;
    if (lua_) lua_->SetExceptionBreakpoints(all, uncaught);
  }
  void Pause() override {
    // A pause asked for before Bind is dropped, unlike breakpoints and exception filters, which
    // are kept.
    if (lua_) lua_->Pause();
  }
  bool pausePending() const override { return lua_ && lua_->pausePending(); }
  void StopOutsideLua(lua::StopReason reason) override {
    if (lua_) lua_->StopOutsideLua(reason);
  }
  std::vector<lua::StackFrame> StackTrace() const override { return lua_ ? lua_->StackTrace() : std::vector<lua::StackFrame>{}; }
  std::vector<lua::Scope> Scopes(int frameId) const override { return lua_ ? lua_->Scopes(frameId) : std::vector<lua::Scope>{}; }
  std::vector<lua::Variable> Variables(int reference, int start, int count) const override {
    return lua_ ? lua_->Variables(reference, start, count) : std::vector<lua::Variable>{};
  }
  std::optional<lua::Variable> SetVariable(int reference, const std::string& name, const std::string& value,
                                           std::string& error) override {
    if (lua_) return lua_->SetVariable(reference, name, value, error);
    error = "the game's scripts are not loaded yet";
    return std::nullopt;
  }
  lua::Evaluation Evaluate(const std::string& expression, int frameId) override {
    if (lua_) return lua_->Evaluate(expression, frameId);
    return {false, "the game's scripts are not loaded yet", "", 0};
  }
  void Continue() override {
    if (lua_) lua_->Continue();
  }
  void Next() override {
    if (lua_) lua_->Next();
  }
  void StepIn() override {
    if (lua_) lua_->StepIn();
  }
  void StepOut() override {
    if (lua_) lua_->StepOut();
  }
  std::optional<std::string> SourceText(const std::string& source) const override {
    return lua_ ? lua_->SourceText(source) : std::nullopt;
  }

 private:
  std::unique_ptr<debugger::LuaTarget> lua_;
  std::map<std::string, std::vector<lua::SourceBreakpoint>> breakpoints_;
  bool all_ = false, uncaught_ = false;
};

// Members are destroyed in reverse order, which matters here: the debugger, whose callbacks use
// the server, goes first, and the server goes before the target it was given.
struct Session {
  DeferredTarget target;
  std::unique_ptr<debugger::Server> server;
  std::unique_ptr<lua::Debugger> debugger;
  bool wait = false;
};

std::unique_ptr<Session>& Current() {
  static std::unique_ptr<Session> session;
  return session;
}

// Serves the editor once a frame while the game runs.
class DebugPump : public engine::MonoBehaviour {
 public:
  void Update() override {
    if (auto& s = Current(); s && s->server) s->server->Poll();
  }
};

// Passed to LuaManager as a plain function, so it finds the session through Current(), which must
// not be empty when it runs.
void AttachToState(lua_State* L) {
  Session& s = *Current();
  s.debugger = std::make_unique<lua::Debugger>(L);
  s.debugger->OnStop([&s](lua::StopReason reason, const std::string& description, const std::vector<int>& breakpoints) {
    // Lua stays stopped inside this callback until ServeWhileStopped returns. The clock is held
    // around it so that time spent at a breakpoint does not count as game time.
    engine::World::Get().HoldClock();
    s.server->ServeWhileStopped(reason, description, breakpoints);
    engine::World::Get().ReleaseClock();
  });
  s.debugger->OnOutput([&s](const std::string& text, const std::string& source, int line) {
    s.server->LogPoint(text, source, line);
  });
  // Bound after the callbacks are in place, so a breakpoint that hits finds its stop handler, and
  // before the wait below, so breakpoints sent during it reach the real debugger.
  s.target.Bind(*s.debugger);
  // Before the first line of a plugin: the editor's breakpoints are in by then.
  if (s.wait) s.server->WaitForConfiguration(std::chrono::minutes(10));
}

}  // namespace

void StartDebugSession(const DebugOptions& options) {
  auto& current = Current();
  current.reset();
  if (options.address.empty()) return;
  // Built in a local and moved into `current` after Listen succeeds, so a throw leaves no
  // half-started session. The callbacks' reference to the Session outlasts such a move, as the
  // object itself stays put.
  auto session = std::make_unique<Session>();
  debugger::ServerOptions serverOptions;
  serverOptions.sourcePath = [](const std::string& chunk) -> std::optional<std::string> {
    auto path = luahost::ScriptSources::DiskPath(chunk);
    return path ? std::optional<std::string>(path->string()) : std::nullopt;
  };
  serverOptions.chunkOfPath = [](const std::string& path) { return luahost::ScriptSources::ScriptNameOf(path); };
  session->server = std::make_unique<debugger::Server>(session->target, serverOptions);
  session->wait = options.wait;
  std::string error;
  if (!session->server->Listen(options.address, error))
    throw engine::HostError("--debug " + options.address + ": " + error);
  std::fprintf(stderr, "debugger: an editor can attach at 127.0.0.1:%d (the Debug Adapter Protocol)%s\n",
               session->server->port(), options.wait ? "; the boot waits for it" : "");
  current = std::move(session);
  LuaManager::SetOnStateReady(&AttachToState);
  engine::GameObject* pump = engine::GameObject::Create("DebugPump");
  pump->AddComponent<DebugPump>();
  engine::DontDestroyOnLoad(pump);
}

void DebugOutput(const std::string& line) {
  if (auto& s = Current(); s && s->server) s->server->Output(line + "\n");
}

// The editor is told the exit code while the server still exists, and the hook is taken off before
// the session goes, since AttachToState dereferences it. Without a session this does nothing, so a
// second call is harmless.
void EndDebugSession(int exitCode) {
  auto& s = Current();
  if (!s) return;
  if (s->server) s->server->End(exitCode);
  LuaManager::SetOnStateReady(nullptr);
  s.reset();
}

}  // namespace orbhost
