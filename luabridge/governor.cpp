#include "luabridge/governor.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <pthread.h>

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

// What compiled code that never reaches a hook is given past the budget before the run ends.
double GraceSeconds(double budget) { return std::max(0.1, std::min(budget, 2.0)); }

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
    clockid_t cpu{};
    if (pthread_getcpuclockid(pthread_self(), &cpu) == 0) mainClock_ = cpu;
    watchdog_ = std::thread([this] { Watch(); });
  }
  return L_;
}

void Governor::RestoreHook() { SetHookLocked(L_, permanentHook_ ? kHookEvery : 0); }

void Governor::SetHookLocked(lua_State* L, int count) {
  const int mask = clientMask_.load(std::memory_order_acquire) | (count > 0 ? LUA_MASKCOUNT : 0);
  if (mask == 0) lua_sethook(L, nullptr, 0, 0);
  else lua_sethook(L, &Hook, mask, count > 0 ? count : 0);
}

void Governor::SetHookClient(HookClient* client) {
  std::lock_guard lock(mutex_);
  client_.store(client, std::memory_order_release);
  if (!client) {
    clientMask_.store(0, std::memory_order_release);
    if (L_) SetHookLocked(L_, lua_gethookcount(L_) == 1 && expired() ? 1 : (permanentHook_ ? kHookEvery : 0));
  }
}

void Governor::SetClientMask(int mask) {
  std::lock_guard lock(mutex_);
  clientMask_.store(mask, std::memory_order_release);
  if (!L_) return;
  // A breached call keeps its every-instruction count.
  const bool breach = lua_gethook(L_) == &Hook && lua_gethookcount(L_) == 1 && (lua_gethookmask(L_) & LUA_MASKCOUNT);
  SetHookLocked(L_, breach ? 1 : (permanentHook_ ? kHookEvery : 0));
}

void Governor::ApplyHook(lua_State* thread) {
  std::lock_guard lock(mutex_);
  SetHookLocked(thread, expired() ? 1 : (permanentHook_ ? kHookEvery : 0));
}

void Governor::HoldBudget() {
  const std::uint64_t call = call_.load(std::memory_order_relaxed);
  held_ = (call & 1) && !expired() && watchdog_.joinable();
  if (held_) call_.store(call + 1, std::memory_order_release);  // reads as no call running
}

void Governor::ReleaseBudget() {
  if (!held_) return;
  held_ = false;
  call_.store(call_.load(std::memory_order_relaxed) + 1, std::memory_order_release);  // a fresh call to time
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

void Governor::Enter(std::string_view what) {
  if (depth_++ > 0) return;
  refused_ = false;
  if (!watchdog_.joinable()) return;
  whatData_.store(what.data(), std::memory_order_relaxed);
  whatSize_.store(what.size(), std::memory_order_relaxed);
  call_.store(call_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

void Governor::Leave() {
  if (--depth_ > 0 || !watchdog_.joinable()) return;
  const std::uint64_t call = call_.load(std::memory_order_relaxed);
  call_.store(call + 1, std::memory_order_release);
  if (expiredCall_.load(std::memory_order_acquire) != call) return;
  {
    std::lock_guard lock(mutex_);
    RestoreHook();
  }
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

double Governor::MainCpuSeconds() const {
  timespec t{};
  clock_gettime(mainClock_, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void Governor::Watch() {
  std::unique_lock lock(mutex_);
  while (!stop_) {
    const std::uint64_t call = call_.load(std::memory_order_acquire);
    const bool breached = (call & 1) && expiredCall_.load(std::memory_order_relaxed) == call;
    const double seconds = breached ? GraceSeconds(limits_.timeBudgetSeconds) : limits_.timeBudgetSeconds;
    const auto period =
        std::clamp(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::duration<double>(seconds) / 8),
                   std::chrono::microseconds(1000), std::chrono::microseconds(100'000));
    wake_.wait_for(lock, period);
    if (stop_) break;
    const std::uint64_t now = call_.load(std::memory_order_acquire);
    if (!(now & 1)) continue;
    if (now != seenCall_) {  // a call the watchdog has not seen yet: its time counts from here
      seenCall_ = now;
      seenAt_ = std::chrono::steady_clock::now();
      continue;
    }
    if (expiredCall_.load(std::memory_order_relaxed) == now) {
      // Still in the breached call: on LuaJIT, after the grace, the main thread is in compiled
      // code that never looks at the hook.
      if (kLuaJit && MainCpuSeconds() - breachCpu_ >= GraceSeconds(limits_.timeBudgetSeconds)) EndRun(now);
      continue;
    }
    if (std::chrono::steady_clock::now() - seenAt_ < std::chrono::duration<double>(limits_.timeBudgetSeconds)) continue;
    breachCpu_ = MainCpuSeconds();
    expiredCall_.store(now, std::memory_order_release);
    // Safe from another thread: the interpreter reads the hook at its next instruction. Should
    // the call end meanwhile, the next hook sees no breach and takes itself away.
    if (!permanentHook_) SetHookLocked(L_, 1);
  }
}

// On the watchdog thread, while the main thread runs on in compiled code: only text is used
// here (no Lua state, no log), and the process ends whatever the handler does.
void Governor::EndRun(std::uint64_t call) {
  std::string_view what(whatData_.load(std::memory_order_relaxed), whatSize_.load(std::memory_order_relaxed));
  // The name is read before the number is checked again: a call that ended meanwhile is not named.
  if (call_.load(std::memory_order_acquire) != call || what.data() == nullptr) what = {};
  std::string failure = std::string(what.empty() ? std::string_view("a Lua call from the host") : what) + ": " +
                        budgetText_ +
                        "; the running code was compiled and never returned to the interpreter, so it could not "
                        "be interrupted";
  if (const auto& handler = Runtime::OnTimeBudgetPassed()) {
    try {
      handler(failure);
    } catch (...) {
    }
  } else {
    std::fprintf(stderr, "%s\n", failure.c_str());
  }
  std::fflush(nullptr);
  std::_Exit(1);
}

CallScope::CallScope(Governor* governor, std::string_view what) : governor_(governor) {
  if (governor_) governor_->Enter(what);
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
void Governor::Hook(lua_State* L, lua_Debug* ar) {
  Governor* g = GovernorOf(L);
  if (!g) return;
  // A line or call event (the debugger's) also sees a passed budget: the watchdog's count may
  // race with the interpreter already counting instructions for those events.
  if (ar->event != LUA_HOOKCOUNT && !g->expired()) {
    if (HookClient* client = g->client_.load(std::memory_order_acquire)) client->OnHook(L, ar);
    else if (g->clientMask_.load(std::memory_order_relaxed) == 0) g->ApplyHook(L);  // a coroutine's stale hook
    return;
  }
  if (g->expired()) {
    // From here every instruction raises: a script's pcall cannot catch the error and go on.
    if (lua_gethookcount(L) != 1) {
      std::lock_guard lock(g->mutex_);
      g->SetHookLocked(L, 1);
    }
    luaL_error(L, "%s", g->budgetText_.c_str());
  }
  // A coroutine left at every instruction by an earlier stop goes back to the usual pace; a
  // hook the watchdog set as a call was ending takes itself away.
  if (lua_gethookcount(L) == 1) {
    std::lock_guard lock(g->mutex_);
    g->SetHookLocked(L, g->permanentHook_ ? kHookEvery : 0);
  }
  if (HookClient* client = g->client_.load(std::memory_order_acquire)) client->OnHook(L, ar);
  if (g->memoryByCount_ &&
      static_cast<std::size_t>(lua_gc(L, LUA_GCCOUNT, 0)) * 1024 > g->limits_.memoryLimitBytes) {
    lua_gc(L, LUA_GCCOLLECT, 0);
    if (static_cast<std::size_t>(lua_gc(L, LUA_GCCOUNT, 0)) * 1024 > g->limits_.memoryLimitBytes)
      luaL_error(L, "%s", g->memoryText_.c_str());
  }
}

}  // namespace lua
