// lua::Governor: the limits of one Lua state (internal to the bridge). Each call from the host
// into Lua (ProtectedCall, Value::Invoke) is a CallScope; the outermost one arms a time budget
// that a watchdog thread checks. Past it, every Lua instruction raises the budget's error (a
// script's own pcall cannot go on past it) until the call has returned. Memory is counted by
// the state's allocator, which refuses what would pass the limit.
// How the budget reaches running code: on PUC Lua a count hook is always set (every 1000
// instructions; coroutines inherit it) and reads the watchdog's flag. On LuaJIT the watchdog
// sets the count hook itself when the budget is passed (lua_sethook may be called from another
// thread); compiled traces never look at hooks, so while a budget is in force the JIT compiler
// is off for the state and every instruction runs in the interpreter, which does.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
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
  // one and the count hook checking the collector's count) and starts the watchdog.
  lua_State* NewState();
  void LockJit();  // after the libraries are open: jit.on turns nothing on
  void Stop();  // before the state is closed

  // Changes a running time budget (one of 0 at set-up stays off: the JIT is on then).
  void SetTimeBudget(double seconds);

  void Enter();
  void Leave();
  bool expired() const { return expired_.load(std::memory_order_acquire); }
  // After a call failed with `status`: the budget's or the memory limit's text, or "".
  std::string Cause(int status) const;
  // The logged text of the first failure of the outermost call (handed to the budget handler).
  void Note(const std::string& failure);

  static void Hook(lua_State* L, lua_Debug* ar);

 private:
  static void* Allocate(void* ud, void* ptr, std::size_t osize, std::size_t nsize);
  void Watch();
  void RestoreHook();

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

  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  bool active_ = false;
  std::chrono::steady_clock::time_point start_;
  std::atomic<bool> expired_{false};
  std::thread watchdog_;
};

// The governor of L's state (null for a foreign state), without taking a reference.
Governor* GovernorOf(lua_State* L);

}  // namespace lua
