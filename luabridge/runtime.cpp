/*
 * Sets up a Lua state, runs chunks in it and closes it again. Init builds the state on a
 * governor's allocator, fills the registry, then runs the exports, binds their classes and
 * registers native openers. Scripts arrive through one process-wide loader, used both by require
 * (Searcher) and by DoFile; DoFile and DoString compile a chunk and hand it to RunLoaded. Code
 * that has only a lua_State gets back to the shared StateToken through the registry. A null L in
 * that token marks a state that is not set up or already closing.
 */
#include "luabridge/runtime.h"

#include <sstream>

#include "engine/debug.h"
#include "engine/main_thread.h"
#include "luabridge/bind.h"
#include "luabridge/debug_hooks.h"
#include "luabridge/governor.h"
#include "luabridge/math_types.h"

namespace lua {
namespace {

// Only the addresses of these two serve as keys, so their equal values do not clash.
const char kTokenKey = 0;      // registry: lightuserdata -> std::shared_ptr<StateToken>*
const char kTracebackKey = 0;  // registry: debug.traceback at set-up

Limits& CurrentLimits() {
  static Limits limits;
  return limits;
}

std::function<void(const std::string&)>& BudgetHandler() {
  static std::function<void(const std::string&)> handler;
  return handler;
}

// Load reads this at each call, so a new loader also serves states already set up; limits reach a
// state only when Init builds its governor.
Loader& CurrentLoader() {
  static Loader loader;
  return loader;
}

// Without a loader every name reads as not found. Exceptions from the loader pass through; both
// callers catch them.
std::optional<std::string> Load(const std::string& name) {
  const Loader& loader = CurrentLoader();
  if (!loader) return std::nullopt;
  return loader(name);
}

// package.loaders[1]: the host's loader. Returns the loaded chunk, or a "not found" text so
// that the next searchers run. C++ work first; the Lua error (a broken chunk) after it is gone.
int SearcherBody(lua_State* L) noexcept {
  try {
    std::string name = luaL_checkstring(L, 1);
    std::optional<std::string> bytes = Load(name);
    if (!bytes) {
      // In Lua 5.1 require collects such strings from its searchers and shows them together if
      // none finds the module.
      lua_pushfstring(L, "\n\tno host script '%s'", name.c_str());
      return 1;
    }
    std::string chunk = "@" + name;
    if (luaL_loadbuffer(L, bytes->data(), bytes->size(), chunk.c_str()) == 0) {
      NoteChunkLoaded(L, chunk, *bytes);
      return 1;
    }
    // Copied before the pop, since Lua may collect the string once it is off the stack.
    std::string message = lua_tostring(L, -1);
    lua_pop(L, 1);
    lua_pushfstring(L, "error loading module '%s' from the host loader:\n\t%s", name.c_str(), message.c_str());
    return -1;
  } catch (const std::exception& e) {
    lua_pushfstring(L, "the host loader failed: %s", engine::DescribeException(e).c_str());
    return -1;
  }
}

// lua_error may jump past destructors, so it is raised here, where no C++ object lives; -1 means
// the error text is on top of the stack.
int Searcher(lua_State* L) {
  int n = SearcherBody(L);
  return n >= 0 ? n : lua_error(L);
}

void InstallSearcher(lua_State* L) {
  StackCheck check(L, 0, "InstallSearcher");
  lua_getglobal(L, "package");
  lua_getfield(L, -1, "loaders");
  int loaders = lua_gettop(L);
  int n = static_cast<int>(lua_objlen(L, loaders));
  // Moves from the end down so that no entry is overwritten before it is copied: with n = 4, 4
  // goes to 5, then 3 to 4, 2 to 3 and 1 to 2, which frees slot 1.
  for (int i = n; i >= 1; --i) {
    lua_rawgeti(L, loaders, i);
    lua_rawseti(L, loaders, i + 1);
  }
  lua_pushcfunction(L, Searcher);
  lua_rawseti(L, loaders, 1);
  lua_pop(L, 2);
}

// Splits on whitespace, with '#' starting a comment to the end of the line: "A B # C" gives A and
// B. Duplicates are kept.
std::vector<std::string> ListedNames(const std::string& text) {
  std::vector<std::string> names;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string word;
    while (words >> word) names.push_back(word);
  }
  return names;
}

}  // namespace

// Returns a copy, so the caller's token outlives the Runtime and then shows a null L.
std::shared_ptr<StateToken> TokenOf(lua_State* L) {
  lua_pushlightuserdata(L, const_cast<char*>(&kTokenKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
  auto* token = static_cast<std::shared_ptr<StateToken>*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  return token ? *token : nullptr;
}

Governor* GovernorOf(lua_State* L) {
  lua_pushlightuserdata(L, const_cast<char*>(&kTokenKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
  auto* token = static_cast<std::shared_ptr<StateToken>*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  return token && *token ? (*token)->governor : nullptr;
}

void PushTracebackFunction(lua_State* L) {
  lua_pushlightuserdata(L, const_cast<char*>(&kTracebackKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
}

void Runtime::SetLoader(Loader loader) { CurrentLoader() = std::move(loader); }
void Runtime::SetLimits(Limits limits) { CurrentLimits() = std::move(limits); }
const Limits& Runtime::limits() { return CurrentLimits(); }
void Runtime::SetOnTimeBudgetPassed(std::function<void(const std::string&)> handler) { BudgetHandler() = std::move(handler); }
const std::function<void(const std::string&)>& Runtime::OnTimeBudgetPassed() { return BudgetHandler(); }

Runtime::Runtime() : token_(std::make_shared<StateToken>()) {}

// The token is cleared before lua_close because closing runs finalizers, which must already see
// the state as gone. The governor goes last: lua_close still frees memory through it.
Runtime::~Runtime() {
  if (lua_State* L = token_->L) {
    token_->L = nullptr;  // handles dropped from here on leave the state alone
    token_->governor = nullptr;
    governor_->Stop();
    lua_close(L);
  }
  governor_.reset();
}

void Runtime::Init(SetupOptions options) {
  CheckMainThread("lua::Runtime::Init");
  if (token_->L) throw engine::HostError("the Lua state is already set up");
  auto governor = std::make_unique<Governor>(CurrentLimits());
  lua_State* L = governor->NewState();
  if (!L) throw engine::HostError("cannot create the Lua state: out of memory");
  // Members are set only once the state exists, so running out of memory above leaves the Runtime
  // as it was.
  governor_ = std::move(governor);
  token_->L = L;
  token_->governor = governor_.get();
  luaL_openlibs(L);
  lua_pushlightuserdata(L, const_cast<char*>(&kTokenKey));
  // The registry holds the address of the member itself, not a copy, so the Runtime must stay in
  // place while the state lives.
  lua_pushlightuserdata(L, &token_);
  lua_rawset(L, LUA_REGISTRYINDEX);
  lua_pushlightuserdata(L, const_cast<char*>(&kTracebackKey));
  lua_getglobal(L, "debug");
  lua_getfield(L, -1, "traceback");
  // Drops the debug table from between key and function, the layout lua_rawset needs.
  lua_remove(L, -2);
  lua_rawset(L, LUA_REGISTRYINDEX);
  lua_pushcfunction(L, AddTraceback);
  // Value::Invoke fetches this reference as the message handler of its lua_pcall.
  token_->handlerRef = luaL_ref(L, LUA_REGISTRYINDEX);
  InstallSearcher(L);
  CreateBoxCache(L);
  OpenMathTypes(L);

  Exports exports;
  // The extra step stands for binding and openers: three exports report 0.25, 0.5 and 0.75, and
  // 1.0 follows at the end.
  size_t total = options.exports.size() + 1;
  for (size_t i = 0; i < options.exports.size(); ++i) {
    options.exports[i](exports);
    if (options.onProgress) options.onProgress(static_cast<float>(i + 1) / static_cast<float>(total));
  }
  BindClasses(L, exports);

  if (options.nativeOpeners) {
    if (const std::string* listing = exports.resource("lua3rdmeta")) {
      for (const std::string& className : ListedNames(*listing)) {
        bool found = false;
        // No break after a match: entries sharing the class name all get registered.
        for (const auto& [name, marked] : exports.marked()) {
          if (name != className) continue;
          found = true;
          for (const auto& fn : marked) RegisterPreload(fn.name, fn.fn);
        }
        if (!found)
          engine::Debug::LogWarning("lua3rdmeta lists '" + className +
                                    "', which declares no Lua module openers; nothing registered for it");
      }
    }
  }
  if (options.onProgress) options.onProgress(1.0f);
  if (options.onComplete) {
    // Captures the token rather than this, so a Runtime destroyed before the queue runs just skips
    // the callback.
    engine::MainThread::Post([token = token_, done = std::move(options.onComplete)] {
      if (token->L) done();
    });
  }
}

void Runtime::RegisterPreload(const std::string& name, lua_CFunction opener) {
  lua_State* L = token_->L;
  StackCheck check(L, 0, "Runtime::RegisterPreload");
  lua_getglobal(L, "package");
  lua_getfield(L, -1, "preload");
  lua_pushcfunction(L, opener);
  lua_setfield(L, -2, name.c_str());
  lua_pop(L, 2);
}

// Expects the result of luaL_loadbuffer on top of the stack, the chunk or an error message, and
// takes it off.
std::optional<Value> Runtime::RunLoaded(int status, const std::string& name) {
  lua_State* L = token_->L;
  if (status != 0) {
    const char* message = lua_tostring(L, -1);
    ErrorPlace place{.plugin = PluginOfChunk(name)};
    ReportLuaError("cannot load the Lua chunk '" + name + "'", message ? message : "(no message)", &place);
    // Popped only after the report, which still reads the message's memory.
    lua_pop(L, 1);
    return std::nullopt;
  }
  // Asking for exactly one result makes Lua add nil or drop extras, so one pop balances the stack.
  if (!ProtectedCall(L, 0, 1, "Lua error in '" + name + "'")) return std::nullopt;
  Value result = Value::FromStack(L, -1);
  lua_pop(L, 1);
  return result;
}

std::optional<Value> Runtime::DoFile(const std::string& name) {
  CheckMainThread("lua::Runtime::DoFile");
  lua_State* L = token_->L;
  StackCheck check(L, 0, "Runtime::DoFile");
  std::optional<std::string> bytes;
  try {
    bytes = Load(name);
  } catch (const std::exception& e) {
    engine::Debug::LogError("the host loader failed on '" + name + "': " + engine::DescribeException(e));
    return std::nullopt;
  }
  if (!bytes) {
    engine::Debug::LogError("cannot run the Lua chunk '" + name + "': the loader found no such script");
    return std::nullopt;
  }
  std::string chunk = "@" + name;
  const int status = luaL_loadbuffer(L, bytes->data(), bytes->size(), chunk.c_str());
  if (status == 0) NoteChunkLoaded(L, chunk, *bytes);
  return RunLoaded(status, name);
}

std::optional<Value> Runtime::DoString(std::string_view code, const std::string& chunkName) {
  CheckMainThread("lua::Runtime::DoString");
  lua_State* L = token_->L;
  StackCheck check(L, 0, "Runtime::DoString");
  // "=" makes Lua show the name as it stands, while the "@" in DoFile marks a file name.
  std::string chunk = "=" + chunkName;
  const int status = luaL_loadbuffer(L, code.data(), code.size(), chunk.c_str());
  if (status == 0) NoteChunkLoaded(L, chunk, code);
  return RunLoaded(status, chunkName);
}

Value Runtime::Globals() const {
  lua_State* L = token_->L;
  if (!L) return {};
  return Value::FromStack(L, LUA_GLOBALSINDEX);
}

// Does nothing before Init, and leaves the process-wide limits for later states unchanged.
void Runtime::SetTimeBudget(double seconds) {
  if (governor_) governor_->SetTimeBudget(seconds);
}

void Runtime::CollectGarbage() {
  CheckMainThread("lua::Runtime::CollectGarbage");
  if (token_->L) lua_gc(token_->L, LUA_GCCOLLECT, 0);
}

}  // namespace lua
