#include "luabridge/governor.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/debug.h"
#include "engine/format.h"

namespace lua {
namespace {

constexpr int kHookEvery = 1000;  // instructions between looks of the permanent hook

std::string WithSetting(std::string text, const std::string& setting) {
  if (!setting.empty()) text += " (set with " + setting + ")";
  return text;
}

std::string BudgetText(const Limits& limits) {
  return WithSetting("the call ran past its time budget of " + engine::Format("{0}", limits.timeBudgetSeconds) +
                         " s and was stopped",
                     limits.timeBudgetSetting);
}

int Panic(lua_State* L) {
  const char* msg = lua_tostring(L, -1);
  std::fprintf(stderr, "unprotected Lua error: %s\n", msg ? msg : "(no message)");
  std::abort();
}

#ifdef LUAJIT_VERSION
// The JIT stays off while a budget is in force: compiled loops cannot be stopped.
int RefuseJitOn(lua_State*) {
  engine::Debug::LogWarning("jit.on: the JIT compiler stays off while Lua calls have a time budget");
  return 0;
}
#endif

}  // namespace

Governor::Governor(const Limits& limits) : limits_(limits) {
  budgetText_ = BudgetText(limits_);
  memoryText_ = WithSetting("the Lua state reached its memory limit of " +
                                engine::Format("{0}", static_cast<double>(limits.memoryLimitBytes) / (1 << 20)) + " MB",
                            limits.memoryLimitSetting);
}

Governor::~Governor() { Stop(); }

void Governor::Stop() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (watchdog_.joinable()) watchdog_.join();
}

lua_State* Governor::NewState() {
  L_ = lua_newstate(&Allocate, this);
  if (!L_) {
    // Some 64-bit LuaJIT builds refuse an allocator of the host's: memory is then read from
    // the collector's count by the hook.
    L_ = luaL_newstate();
    memoryByCount_ = limits_.memoryLimitBytes > 0;
  } else {
    lua_atpanic(L_, &Panic);
  }
  if (!L_) return nullptr;
  const bool budget = limits_.timeBudgetSeconds > 0;
  permanentHook_ = memoryByCount_ || (budget && !kLuaJit);
  RestoreHook();
  if (budget) {
    watchdog_ = std::thread([this] { Watch(); });
  }
  return L_;
}

// After luaL_openlibs: the JIT off, and jit.on may not undo it.
void Governor::LockJit() {
#ifdef LUAJIT_VERSION
  if (!L_ || limits_.timeBudgetSeconds <= 0) return;
  luaJIT_setmode(L_, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);  // opening the jit library turned it on
  lua_getglobal(L_, "jit");
  if (lua_istable(L_, -1)) {
    lua_pushcfunction(L_, &RefuseJitOn);
    lua_setfield(L_, -2, "on");
  }
  lua_pop(L_, 1);
#endif
}

void Governor::RestoreHook() {
  if (permanentHook_) lua_sethook(L_, &Hook, LUA_MASKCOUNT, kHookEvery);
  else lua_sethook(L_, nullptr, 0, 0);
}

void* Governor::Allocate(void* ud, void* ptr, std::size_t osize, std::size_t nsize) {
  auto* g = static_cast<Governor*>(ud);
  const std::size_t old = ptr ? osize : 0;
  if (nsize == 0) {
    std::free(ptr);
    g->used_ -= old;
    return nullptr;
  }
  if (nsize > old && g->limits_.memoryLimitBytes > 0 && g->used_ - old + nsize > g->limits_.memoryLimitBytes) {
    g->refused_ = true;
    return nullptr;
  }
  void* p = std::realloc(ptr, nsize);
  if (!p) return nullptr;
  g->used_ = g->used_ - old + nsize;
  return p;
}

void Governor::SetTimeBudget(double seconds) {
  if (!watchdog_.joinable() || !(seconds > 0)) return;
  std::lock_guard lock(mutex_);
  limits_.timeBudgetSeconds = seconds;
  budgetText_ = BudgetText(limits_);
}

void Governor::Enter() {
  if (depth_++ > 0) return;
  refused_ = false;
  if (!watchdog_.joinable()) return;
  std::lock_guard lock(mutex_);
  start_ = std::chrono::steady_clock::now();
  active_ = true;
}

void Governor::Leave() {
  if (--depth_ > 0 || !watchdog_.joinable()) return;
  bool passed = false;
  {
    std::lock_guard lock(mutex_);
    active_ = false;
    passed = expired_.exchange(false, std::memory_order_acq_rel);
    if (passed) RestoreHook();
  }
  if (!passed) return;
  std::string failure = std::move(failure_);
  failure_.clear();
  if (const auto& handler = Runtime::OnTimeBudgetPassed()) {
    try {
      handler(failure.empty() ? budgetText_ : failure);
    } catch (const std::exception& e) {
      engine::Debug::LogError("the handler of a passed Lua time budget failed: " + engine::DescribeException(e));
    }
  }
}

void Governor::Note(const std::string& failure) {
  if (failure_.empty()) failure_ = failure;
}

void Governor::Watch() {
  std::unique_lock lock(mutex_);
  while (!stop_) {
    const auto budget = std::chrono::duration<double>(limits_.timeBudgetSeconds);
    const auto period = std::clamp(std::chrono::duration_cast<std::chrono::microseconds>(budget / 8),
                                   std::chrono::microseconds(1000), std::chrono::microseconds(100'000));
    wake_.wait_for(lock, period);
    if (stop_ || !active_ || expired_.load(std::memory_order_relaxed)) continue;
    if (std::chrono::steady_clock::now() - start_ < budget) continue;
    expired_.store(true, std::memory_order_release);
    // Safe from another thread: the interpreter reads the hook at its next instruction.
    if (!permanentHook_) lua_sethook(L_, &Hook, LUA_MASKCOUNT, 1);
  }
}

CallScope::CallScope(Governor* governor) : governor_(governor) {
  if (governor_) governor_->Enter();
}
CallScope::~CallScope() {
  if (governor_) governor_->Leave();
}

std::string Governor::Cause(int status) const {
  if (expired()) return budgetText_;
  if (status == LUA_ERRMEM && refused_) return memoryText_;
  return {};
}

// No C++ object is alive when the error is raised.
void Governor::Hook(lua_State* L, lua_Debug*) {
  Governor* g = GovernorOf(L);
  if (!g) return;
  if (g->expired()) {
    // From here every instruction raises: a script's pcall cannot catch the error and go on.
    if (lua_gethookcount(L) != 1) lua_sethook(L, &Hook, LUA_MASKCOUNT, 1);
    luaL_error(L, "%s", g->budgetText_.c_str());
  }
  // A coroutine left at every instruction by an earlier stop goes back to the usual pace.
  if (g->permanentHook_ && lua_gethookcount(L) == 1) lua_sethook(L, &Hook, LUA_MASKCOUNT, kHookEvery);
  if (g->memoryByCount_ &&
      static_cast<std::size_t>(lua_gc(L, LUA_GCCOUNT, 0)) * 1024 > g->limits_.memoryLimitBytes) {
    lua_gc(L, LUA_GCCOLLECT, 0);
    if (static_cast<std::size_t>(lua_gc(L, LUA_GCCOUNT, 0)) * 1024 > g->limits_.memoryLimitBytes)
      luaL_error(L, "%s", g->memoryText_.c_str());
  }
}

}  // namespace lua
