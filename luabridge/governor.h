// lua::Governor: the limits of one Lua state (internal to the bridge). Each call from the host
// into Lua (ProtectedCall, Value::Invoke) is a CallScope; the outermost one arms a time budget
// that a watchdog thread checks. Memory is counted by the state's allocator, which refuses what
// would pass the limit.
// Entering and leaving a call costs two plain atomic stores: the main thread numbers its
// outermost calls (odd while one runs) and the watchdog samples that number every eighth of
// the budget, so a call is stopped between its budget and 1.125 times it. The mutex is taken
// only by the watchdog and on the rare paths of a breach.
// How the budget is enforced (the JIT compiler stays on):
// - Interpreted code: once the budget has passed, every Lua instruction raises the budget's Lua
//   error (a script's own pcall cannot go on past it) until the call has returned; the budget
//   handler then runs on the main thread. On PUC Lua a count hook is always set (every 1000
//   instructions; coroutines inherit it) and reads the watchdog's flag; on LuaJIT the watchdog
//   sets the count hook itself at the breach (lua_sethook may be called from another thread).
// - Compiled code that never returns to the interpreter (LuaJIT's traces never look at hooks):
//   if the breached call is still running after a grace of the main thread's own CPU time (the
//   smaller of the budget and 2 s, at least 0.1 s), the watchdog ends the process: it hands the
//   failure text (the call, the budget, and that the code was compiled) to the budget handler
//   on the watchdog thread, or prints it to stderr when there is none, and exits with 1. The
//   main thread cannot be recovered, so the process never goes on past that point. CPU time,
//   not wall time: a main thread the system did not run is not stuck (one blocked in a C call
//   is not stopped either, as on PUC Lua).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <thread>

#include "luabridge/lua_api.h"
#include "luabridge/runtime.h"

namespace lua {

class Governor {
 public:
  explicit Governor(const Limits& limits);
  ~Governor();  // stops the watchdog
  Governor(const Governor&) = delete;
  Governor& operator=(const Governor&) = delete;

  // Creates the state with the counting allocator (or, where it is refused, with the default
  // one and the count hook checking the collector's count) and starts the watchdog. On the
  // main thread: its CPU clock measures the grace.
  lua_State* NewState();
  void Stop();  // before the state is closed

  // Changes a running time budget (one of 0 at set-up stays off).
  void SetTimeBudget(double seconds);

  // `what` names the call in a failure ended from the watchdog; it must outlive the call.
  void Enter(std::string_view what);
  void Leave();
  // Main thread: the running outermost call has passed its budget.
  bool expired() const {
    const std::uint64_t call = call_.load(std::memory_order_relaxed);
    return (call & 1) && expiredCall_.load(std::memory_order_acquire) == call;
  }
  // After a call failed with `status`: the budget's or the memory limit's text, or "".
  std::string Cause(int status) const;
  // The logged text of the first failure of the outermost call (handed to the budget handler).
  void Note(const std::string& failure);

  static void Hook(lua_State* L, lua_Debug* ar);

  // A second user of the state's hook (the debugger): its events join the governor's in the one
  // hook function, masks combined. Main thread; one client at a time.
  class HookClient {
   public:
    virtual ~HookClient() = default;
    virtual void OnHook(lua_State* L, lua_Debug* ar) = 0;
  };
  void SetHookClient(HookClient* client);
  // The client's events (LUA_MASKLINE, LUA_MASKCALL, ...; 0: none), set on the main thread's
  // state; on PUC Lua a coroutine keeps the hook it had (ApplyHook). Any thread (a pause).
  void SetClientMask(int mask);
  // Sets the state's combined hook on `thread` (a coroutine that kept an older one).
  void ApplyHook(lua_State* thread);
  // While the debugger holds the state stopped, the running call's time budget does not run;
  // on release the call's time starts again. Main thread.
  void HoldBudget();
  void ReleaseBudget();

 private:
  static void* Allocate(void* ud, void* ptr, std::size_t osize, std::size_t nsize);
  void Watch();
  void RestoreHook();
  void SetHookLocked(lua_State* L, int count);  // count 0: no count hook; mutex_ held
  double MainCpuSeconds() const;
  [[noreturn]] void EndRun(std::uint64_t call);  // the watchdog, with mutex_ held

  Limits limits_;
  lua_State* L_ = nullptr;
  bool permanentHook_ = false;  // PUC Lua, or memory checked by count
  bool memoryByCount_ = false;
  std::string budgetText_;
  std::string memoryText_;

  int depth_ = 0;  // main thread only
  std::size_t used_ = 0;
  bool refused_ = false;
  std::string failure_;

  std::mutex mutex_;  // guards limits_ and budgetText_ once the watchdog runs, and hook changes at a breach
  std::condition_variable wake_;
  bool stop_ = false;
  // The number of the outermost call: odd while one runs. Written by the main thread only.
  std::atomic<std::uint64_t> call_{0};
  // The running call's name, read by the watchdog only while call_ still says the same call.
  std::atomic<const char*> whatData_{nullptr};
  std::atomic<std::size_t> whatSize_{0};
  std::atomic<std::uint64_t> expiredCall_{0};  // the number of the call that passed its budget
  // The watchdog's own: the call it last saw running, and since when.
  std::uint64_t seenCall_ = 0;
  std::chrono::steady_clock::time_point seenAt_;
  clockid_t mainClock_ = CLOCK_MONOTONIC;  // the main thread's CPU clock where it can be read
  double breachCpu_ = 0;  // mainClock_ when the budget passed
  std::thread watchdog_;
  std::atomic<HookClient*> client_{nullptr};
  std::atomic<int> clientMask_{0};
  bool held_ = false;  // main thread
};

// The governor of L's state (null for a foreign state), without taking a reference.
Governor* GovernorOf(lua_State* L);

}  // namespace lua
