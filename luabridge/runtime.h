// lua::Runtime: the bridge's server object, owner of the one Lua state. Init() creates the state
// with the host's loader as the first searcher (before package.preload and Lua's own), adds the
// Lua-side Vector2/Vector3/Color/Quaternion types, runs the export functions and binds what they
// declared, puts the native openers listed in the "lua3rdmeta" resource into package.preload,
// and reports completion through the main thread's queue (at the start of the next frame).
// Everything here runs on the main thread. Lua errors in chunks and callbacks are reported
// (lua_error.h: logged with their traceback, observed by the host) and never thrown at it.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "luabridge/exports.h"
#include "luabridge/value.h"

namespace lua {

// Script name -> its bytes, or nullopt when there is no such script.
using Loader = std::function<std::optional<std::string>(const std::string& name)>;
using ExportFunction = std::function<void(Exports&)>;

// What the state and each call from the host into it may take. The defaults are far past any
// real frame; 0 turns a limit off.
struct Limits {
  double timeBudgetSeconds = 10;                            // per call from the host (with what it calls)
  std::size_t memoryLimitBytes = std::size_t{1024} << 20;  // everything the state holds
  // How a user changes them, named in the errors ("--lua-time-budget"); empty: not named.
  std::string timeBudgetSetting;
  std::string memoryLimitSetting;
};

struct SetupOptions {
  std::function<void(float progress)> onProgress;  // 0..1, called during Init
  std::function<void()> onComplete;                 // posted to the main thread when ready
  bool nativeOpeners = false;                       // register "lua3rdmeta"'s marked openers
  std::vector<ExportFunction> exports;              // declare the host classes, in order
};

class Runtime {
 public:
  // The loader used for chunks run by name and for require; kept for the process.
  static void SetLoader(Loader loader);
  // The limits of states set up from now on (the process's; a state keeps those it began with).
  static void SetLimits(Limits limits);
  static const Limits& limits();
  // Called on the main thread once a call from the host that passed its time budget has ended,
  // with the logged error (the call's name and the budget). A headless run ends there. When the
  // call runs on in compiled code that cannot be interrupted, it is called on the watchdog
  // thread instead, with the failure's text, and the process exits with 1 once it returns: it
  // may only use the text (no Lua, nothing the main thread holds).
  static void SetOnTimeBudgetPassed(std::function<void(const std::string& failure)> handler);
  static const std::function<void(const std::string&)>& OnTimeBudgetPassed();

  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // Creates and sets up the state. Throws engine::HostError when an export cannot be bound.
  void Init(SetupOptions options);
  lua_State* L() const { return token_->L; }

  // Runs the chunk the loader finds under `name`. A missing chunk, a syntax error or a runtime
  // error is logged (with the name and a traceback) and gives nullopt; else the chunk's first
  // result (nil when none).
  std::optional<Value> DoFile(const std::string& name);
  std::optional<Value> DoString(std::string_view code, const std::string& chunkName);

  Value Globals() const;
  Value GetGlobal(std::string_view name) const { return Globals().Get(name); }
  template <typename V>
  void SetGlobal(std::string_view name, const V& value) const {
    Globals().Set(name, value);
  }
  void RegisterPreload(const std::string& name, lua_CFunction opener);
  void CollectGarbage();  // a full collection
  // Changes the time budget of this state's calls (only when it began with one).
  void SetTimeBudget(double seconds);

 private:
  std::optional<Value> RunLoaded(int status, const std::string& name);
  std::unique_ptr<class Governor> governor_;  // outlives the state: it is the allocator
  std::shared_ptr<StateToken> token_;
};

// The token of a state set up by a Runtime (null for a foreign state).
std::shared_ptr<StateToken> TokenOf(lua_State* L);
// Pushes the traceback function kept at set-up (debug.traceback as it was then).
void PushTracebackFunction(lua_State* L);

}  // namespace lua
