/*
 * Stops a Lua state at breakpoints, steps, pauses and errors, and lets a handler inspect and
 * change its frames meanwhile. Hook events reach Impl::OnHook, which decides whether to stop
 * before the next line; errors come in through ErrorRaised. Both lead to Stop, which records the
 * frames, calls the handler and, once it returns, goes on with the chosen step. Frame ids and
 * variable references last for one stop, until EndStop drops them. Evaluations run real Lua code
 * on the stopped thread, with `busy` raised so that the hook ignores it.
 */
#include "luabridge/debugger.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include "engine/debug.h"
#include "engine/error.h"
#include "luabridge/debug_hooks.h"
#include "luabridge/debugger_lines.h"
#include "luabridge/governor.h"
#include "luabridge/runtime.h"
#include "luabridge/stack.h"

namespace lua {
namespace {

constexpr std::size_t kValueLimit = 120;    // a variable's shown value
constexpr std::size_t kResultLimit = 4096;  // an evaluation's result
constexpr std::size_t kKeysLimit = 10000;   // children listed of one table
constexpr int kLogLimit = 4096;             // a logpoint's message

std::string ChunkOf(const char* source) {
  if (!source) return {};
  if (source[0] == '@' || source[0] == '=') return source + 1;
  return source;
}

// Levels on a thread's stack (a binary search: lua_getstack is cheap for a present level).
int Levels(lua_State* T) {
  lua_Debug ar;
  if (!lua_getstack(T, 0, &ar)) return 0;
  int lo = 0, hi = 1;
  // Doubles until a level is missing, then halves the gap. With 5 levels (0 to 4), 1, 2 and 4 are
  // present and 8 is not; the second loop rejects 6 and 5, so lo stays 4 and the result is 5.
  while (lua_getstack(T, hi, &ar)) {
    lo = hi;
    hi *= 2;
  }
  while (hi - lo > 1) {
    const int mid = lo + (hi - lo) / 2;
    if (lua_getstack(T, mid, &ar)) lo = mid;
    else hi = mid;
  }
  return lo + 1;
}

// Moves the top value of `from` to `to` (the same state's threads).
void MoveTop(lua_State* from, lua_State* to) {
  if (from != to) lua_xmove(from, to, 1);
}

// The frame an evaluation looks into: `level` on `thread` as it was when the stop began with
// `depth` levels; frames the evaluation itself pushes on that thread shift it.
struct FrameAddress {
  lua_State* thread = nullptr;
  int level = 0;
  int depth = 0;
  // Levels count from the top of the stack, so frames pushed later move the wanted one down. Level
  // 2 recorded at depth 5 is level 5 once an evaluation has brought the thread to 8 levels.
  bool Find(lua_Debug& ar) const { return lua_getstack(thread, level + (Levels(thread) - depth), &ar) != 0; }
};

// Reads the upvalues in the order Run pushes them: thread, level, depth. The two places must
// change together.
FrameAddress AddressOf(lua_State* R) {
  lua_State* T = lua_tothread(R, lua_upvalueindex(1));
  return {T, static_cast<int>(lua_tointeger(R, lua_upvalueindex(2))),
          static_cast<int>(lua_tointeger(R, lua_upvalueindex(3)))};
}

// The index of the visible local `name` of the frame (the innermost of that name), or 0.
int FindLocal(lua_State* T, lua_Debug& ar, const char* name) {
  int found = 0;
  for (int n = 1;; ++n) {
    const char* local = lua_getlocal(T, &ar, n);
    if (!local) break;
    // No early exit on a match: later indexes belong to inner declarations, so after `local x = 1;
    // local x = 2` the second x is the one kept.
    if (std::strcmp(local, name) == 0) found = n;
    lua_pop(T, 1);
  }
  return found;
}

// Gives the 1-based upvalue index or 0, and leaves the stack as it was: lua_getupvalue pushes a
// value only when it returns a name, and that value is popped.
int FindUpvalue(lua_State* L, int fn, const char* name) {
  for (int n = 1;; ++n) {
    const char* up = lua_getupvalue(L, fn, n);
    if (!up) return 0;
    lua_pop(L, 1);
    if (std::strcmp(up, name) == 0) return n;
  }
}

// __index of an evaluation's environment: the frame's locals, then its function's upvalues,
// then its globals.
int FrameIndex(lua_State* R) {
  const FrameAddress at = AddressOf(R);
  lua_Debug ar;
  if (lua_type(R, 2) == LUA_TSTRING && at.thread && at.Find(ar)) {
    const char* name = lua_tostring(R, 2);
    // The test is on the index, not the value, so a local that holds nil still hides an upvalue or
    // global of the same name.
    if (int n = FindLocal(at.thread, ar, name)) {
      lua_getlocal(at.thread, &ar, n);
      // lua_getlocal pushes onto the thread that owns the frame, while the result has to be
      // returned from R.
      MoveTop(at.thread, R);
      return 1;
    }
    if (lua_getinfo(at.thread, "f", &ar)) {
      MoveTop(at.thread, R);
      const int fn = lua_gettop(R);
      if (int n = FindUpvalue(R, fn, name)) {
        lua_getupvalue(R, fn, n);
        return 1;
      }
      // The function's own environment, not the state's globals, since a chunk may run in an
      // environment of its own. The plain lua_gettable lets that table's metamethods take part.
      lua_getfenv(R, fn);
      lua_pushvalue(R, 2);
      lua_gettable(R, -2);
      return 1;
    }
  }
  // Reached for a key that is not a string, or when the frame cannot be found.
  lua_pushvalue(R, 2);
  lua_gettable(R, LUA_GLOBALSINDEX);
  return 1;
}

// Assignment counterpart of FrameIndex, with the same search order. It stores nothing in the
// evaluation's environment table, so a later assignment to the same name is a miss again and comes
// back here.
int FrameNewIndex(lua_State* R) {
  const FrameAddress at = AddressOf(R);
  lua_Debug ar;
  if (lua_type(R, 2) == LUA_TSTRING && at.thread && at.Find(ar)) {
    const char* name = lua_tostring(R, 2);
    if (int n = FindLocal(at.thread, ar, name)) {
      lua_pushvalue(R, 3);
      // lua_setlocal takes the value from the top of the thread that owns the frame, and pops it.
      MoveTop(R, at.thread);
      lua_setlocal(at.thread, &ar, n);
      return 0;
    }
    if (lua_getinfo(at.thread, "f", &ar)) {
      MoveTop(at.thread, R);
      const int fn = lua_gettop(R);
      if (int n = FindUpvalue(R, fn, name)) {
        lua_pushvalue(R, 3);
        lua_setupvalue(R, fn, n);
        return 0;
      }
      lua_getfenv(R, fn);
      lua_pushvalue(R, 2);
      lua_pushvalue(R, 3);
      lua_settable(R, -3);
      return 0;
    }
  }
  lua_pushvalue(R, 2);
  lua_pushvalue(R, 3);
  lua_settable(R, LUA_GLOBALSINDEX);
  return 0;
}

// Expects the table or object at 1, then key and value. It is called through lua_pcall so that an
// error from __newindex comes back as a status instead of leaving the debugger's frame.
int SetProtected(lua_State* R) {
  lua_settable(R, 1);
  return 0;
}

// Reading counterpart of SetProtected: object at 1, key at 2, and errors from __index are caught
// by the caller's lua_pcall.
int GetProtected(lua_State* R) {
  lua_gettable(R, 1);
  return 1;
}

// Strings and numbers give their text, cut to kResultLimit bytes. Another value is only named by
// type, as in "(error object is a nil value)".
std::string ErrorText(lua_State* R, int index) {
  size_t len = 0;
  if (const char* s = lua_tolstring(R, index, &len)) return std::string(s, std::min(len, kResultLimit));
  return "(error object is a " + std::string(luaL_typename(R, index)) + " value)";
}

struct Breakpoint {
  int id = 0;
  SourceBreakpoint asked;
  // Where the breakpoint is bound: the asked line at first, moved by Bind to a line that has code.
  int line = 0;
  bool verified = true;
  std::string message;
  // Arrivals counted by CheckBreakpoints after the condition was asked. SetBreakpoints makes new
  // entries, so the count starts again from 0 there.
  int hits = 0;
  std::string hitOp;  // "", ">", ">=", "==", "%"
  long hitCount = 0;
};

// Accepts an optional operator and a count: " >= 10 " gives ">=" and 10, and a bare "5" leaves the
// operator empty. Blank text is valid and leaves both outputs untouched, which HitPasses reads as
// no condition.
bool ParseHitCondition(const std::string& text, std::string& op, long& n) {
  std::size_t i = text.find_first_not_of(" \t");
  if (i == std::string::npos) return true;
  // ">=" has to be tried before ">", or ">=10" would match ">" and leave "=10", which is no
  // number.
  for (const char* o : {">=", "==", ">", "%"}) {
    if (text.compare(i, std::strlen(o), o) == 0) {
      op = o;
      i += std::strlen(o);
      break;
    }
  }
  i = text.find_first_not_of(" \t", i);
  if (i == std::string::npos) return false;
  std::size_t end = i;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  // At most 9 digits, so std::stol stays in range even where long has 32 bits.
  if (end == i || end - i > 9 || text.find_first_not_of(" \t", end) != std::string::npos) return false;
  n = std::stol(text.substr(i, end - i));
  // A count of 0 is refused for "%" because HitPasses divides by it.
  return !(op == "%" && n == 0);
}

// Called after the hit was counted, so the first arrival is 1: "%3" passes at 3, 6 and 9. A bare
// count ends at the last line and acts like ">=", so "5" passes from the fifth arrival on.
bool HitPasses(const Breakpoint& bp) {
  if (bp.hitCount == 0 && bp.hitOp.empty()) return true;
  if (bp.hitOp == ">") return bp.hits > bp.hitCount;
  if (bp.hitOp == "==") return bp.hits == bp.hitCount;
  if (bp.hitOp == "%") return bp.hits % bp.hitCount == 0;
  return bp.hits >= bp.hitCount;
}

// Declared ahead of Impl, whose OnReturn compares a returning function with this address.
int DebugPcall(lua_State* R);
int CaughtErrorHandler(lua_State* R);

}  // namespace

// The token and the governor hold plain pointers to this object. The constructor registers it with
// both, and the destructor has to take it out again while the state is still open.
struct Debugger::Impl final : DebugAttachment, Governor::HookClient {
  // The state's main thread, taken from the token; hooks and stops may be on a coroutine instead.
  lua_State* L = nullptr;
  std::shared_ptr<StateToken> token;
  Governor* governor = nullptr;
  StopHandler onStop;
  std::function<void(const std::string&, const std::string&, int)> onOutput;

  // Keyed by the name as ChunkOf gives it.
  std::map<std::string, std::vector<Breakpoint>, std::less<>> breakpoints;  // by source
  std::vector<char> lineIndex;  // lines holding a bound breakpoint of any source
  bool anyBound = false;
  int nextId = 1;

  bool exceptionsAll = false, exceptionsUncaught = false;
  // The pcall that DebugPcall stands in for; LUA_NOREF means that pcall has not been replaced.
  int savedPcall = LUA_NOREF;

  // Set from any thread and taken with exchange(false), so that one request makes one stop.
  std::atomic<bool> pause{false};
  std::mutex maskMutex;  // the mask's computation and setting (a pause comes from any thread)
  int mask = 0;

  enum class Step { None, In, Over, Out };
  Step step = Step::None;
  // Depth at the last stop, against which Over and Out compare. For a coroutine it includes the
  // main thread's levels, so a coroutine's body counts as deeper than the main thread's code.
  int stepDepth = 0;
  Step action = Step::None;  // set while stopped: None continues

  // A counter, not a flag, since evaluations nest inside a stop: the handler of Stop calls
  // Evaluate or Variables, which raise it again.
  int busy = 0;  // inside a stop or an evaluation: the hook does nothing
  bool isStopped = false;
  lua_State* runThread = nullptr;  // where evaluations run while stopped
  struct Frame {
    FrameAddress at;
  };
  // The stopped thread's frames come first, then the main thread's if a coroutine was stopped. A
  // frame's id is its index plus 1.
  std::vector<Frame> frames;
  struct Ref {
    enum Kind { Locals, Upvalues, Globals, Value } kind;
    int frame;      // Locals, Upvalues, Globals: the frame's index (or -1)
    int value;      // Value: a registry reference
  };
  // A reference given out is the index here plus 1, which leaves 0 to mean "no children". Entries
  // are only appended during a stop, so numbers already given out stay valid until EndStop.
  std::vector<Ref> refs;

  // ---- hooks ----

  int Depth(lua_State* T) const { return Levels(T) + (T != L ? Levels(L) : 0); }

  // PUC Lua, with breakpoints only (no step, no pause): lines are hooked only while a function
  // of a chunk with breakpoints runs, switched at calls and returns; elsewhere every executed
  // instruction would pay for the line hook.
  bool Gated() const { return !kLuaJit && step == Step::None && !pause.load(std::memory_order_relaxed); }

  // `force` sends the mask even when it looks unchanged. Pause sets the governor's mask without
  // touching `mask`, so after a pause the two can differ although the newly computed value equals
  // the old one.
  void UpdateMask(bool force = false) {
    std::lock_guard lock(maskMutex);
    int m = 0;
    // A step or a pause may end in any function, so lines are on everywhere. PUC Lua also needs
    // the call events, since a coroutine there has its own hook and receives ours in OnCall when
    // it is resumed.
    if (step != Step::None || pause.load()) m = LUA_MASKLINE | (kLuaJit ? 0 : LUA_MASKCALL);
    else if (anyBound) m = kLuaJit ? LUA_MASKLINE : LUA_MASKCALL | LUA_MASKRET;
    if (m == mask && !force) return;
    mask = m;
    governor->SetClientMask(m);
  }

  // Whether the chunk of a frame's source holds a bound breakpoint (the last answer is kept:
  // calls and returns ask it again and again for the same few sources).
  const char* lastSource = nullptr;
  // Compared along with the address, because a collected source string's address can be reused for
  // another chunk's name.
  std::string lastName;
  bool lastWanted = false;
  bool WantsLines(const char* source) {
    if (!source) return false;
    if (source == lastSource && lastName == source) return lastWanted;
    lastSource = source;
    lastName = source;
    auto it = breakpoints.find(ChunkOf(source));
    lastWanted = it != breakpoints.end() && Loaded(it->first);
    return lastWanted;
  }

  // Changes the line bit alone and hands the hook function, the other bits and the count back as
  // they were. Nothing is set when the bit is already right, as this runs at calls and returns.
  static void SetLines(lua_State* T, bool on) {
    const int current = lua_gethookmask(T);
    if (((current & LUA_MASKLINE) != 0) == on) return;
    lua_sethook(T, lua_gethook(T), on ? current | LUA_MASKLINE : current & ~LUA_MASKLINE, lua_gethookcount(T));
  }

  // The first Lua frame at `level` or below it on T decides whether lines are hooked (C frames
  // run no lines; the Lua function they return to needs its own state).
  void Gate(lua_State* T, int level) {
    lua_Debug ar;
    // The walk ends after 64 levels, which bounds the cost of a return under a long run of C
    // frames.
    for (int i = level; i < level + 64 && lua_getstack(T, i, &ar) && lua_getinfo(T, "S", &ar); ++i) {
      if (ar.what && std::strcmp(ar.what, "C") == 0) continue;
      SetLines(T, WantsLines(ar.source));
      return;
    }
    SetLines(T, false);
  }

  // A function returns. A C function changes nothing (its caller's state was kept while it ran)
  // unless it caught an error, which leaves the lines of the unwound frames, or it yielded.
  lua_CFunction pcallFn = nullptr, xpcallFn = nullptr, yieldFn = nullptr;
  void OnReturn(lua_State* T, lua_Debug* ar) {
    if (!lua_getinfo(T, "f", ar)) return;
    const lua_CFunction cf = lua_tocfunction(T, -1);
    lua_pop(T, 1);
    // A coroutine going on after its yield is back in the function that yielded.
    if (cf && cf != pcallFn && cf != xpcallFn && cf != yieldFn && cf != &DebugPcall) return;
    // Level 0 is still the function that is returning, so the search starts at the level above it.
    Gate(T, 1);
  }

  void OnHook(lua_State* T, lua_Debug* ar) override {
    // Conditions, watches and property getters run Lua code of their own, which would otherwise
    // stop inside a stop.
    if (busy) return;
    if (ar->event == LUA_HOOKCOUNT) {
      // Count events also serve a pause, so a request can be met without waiting for a line event.
      if (pause.exchange(false)) Stop(T, StopReason::Pause, {}, {}, 0);
      return;
    }
    if (mask == 0 && !pause.load(std::memory_order_relaxed)) {
      governor->ApplyHook(T);  // a coroutine kept the hook of an earlier breakpoint or step
      return;
    }
    // A pause's lines may have been switched off by a return racing with it.
    if (!kLuaJit && ar->event != LUA_HOOKLINE && pause.load(std::memory_order_relaxed)) SetLines(T, true);
    switch (ar->event) {
      case LUA_HOOKLINE: break;
      case LUA_HOOKCALL:
        if (!kLuaJit) OnCall(T, ar);
        return;
      case LUA_HOOKRET:
        if (Gated()) OnReturn(T, ar);
        return;
      default: return;
    }
    // A pause goes ahead of steps and breakpoints, and taking the flag here keeps the next line
    // from stopping again.
    if (pause.exchange(false)) {
      Stop(T, StopReason::Pause, {}, {}, 0);
      return;
    }
    if (step != Step::None) {
      // Stepping in stops at whichever line comes next, so the stack is not measured for it.
      const int d = step == Step::In ? 0 : Depth(T);
      // After a stop at depth 5, Over passes the lines of a called function at depth 6 and stops
      // at the next one at 5 or less; Out waits for 4 or less.
      if (step == Step::In || (step == Step::Over && d <= stepDepth) || (step == Step::Out && d < stepDepth)) {
        Stop(T, StopReason::Step, {}, {}, 0);
        return;
      }
    }
    const int line = ar->currentline;
    // currentline is -1 where no line is known, so the sign is tested before the cast to an
    // unsigned index.
    if (line > 0 && static_cast<std::size_t>(line) < lineIndex.size() && lineIndex[line]) CheckBreakpoints(T, ar, line);
  }

  // PUC Lua: the called function switches lines on or off; a coroutine resumed (coroutine.
  // resume's argument, coroutine.wrap's upvalue) gets the hook, though it was created before.
  lua_CFunction resumeFn = nullptr, wrapFn = nullptr;
  void OnCall(lua_State* T, lua_Debug* ar) {
    if (!lua_getinfo(T, "f", ar)) return;
    const lua_CFunction cf = lua_tocfunction(T, -1);
    if (!cf) {
      // Only while gated: a step or a pause needs the lines of functions without breakpoints as
      // well.
      if (Gated() && lua_getinfo(T, "S", ar)) SetLines(T, WantsLines(ar->source));
    } else if (cf == resumeFn || cf == wrapFn) {
      lua_State* co = nullptr;
      // In a C function that has just been called, local 1 is its first argument: here the
      // coroutine to resume.
      if (cf == resumeFn && lua_getlocal(T, ar, 1)) {
        co = lua_tothread(T, -1);
        lua_pop(T, 1);
      }
      if (cf == wrapFn && lua_getupvalue(T, -1, 1)) {
        co = lua_tothread(T, -1);
        lua_pop(T, 1);
      }
      // While gated, the coroutine starts without the line bit, and its own calls and returns
      // switch it on where a breakpoint needs it.
      const int m = lua_gethookmask(T) & ~(Gated() ? LUA_MASKLINE : 0);
      // Setting a hook restarts the instruction count, so a coroutine that already has the right
      // one is left alone on later resumes.
      if (co && co != T && (lua_gethook(co) != lua_gethook(T) || lua_gethookmask(co) != m))
        lua_sethook(co, lua_gethook(T), m, lua_gethookcount(T));
    }
    lua_pop(T, 1);
  }

  void CheckBreakpoints(lua_State* T, lua_Debug* ar, int line) {
    if (!lua_getinfo(T, "S", ar)) return;
    auto it = breakpoints.find(ChunkOf(ar->source));
    if (it == breakpoints.end()) return;
    const std::string source = it->first;
    std::vector<int> hit;
    std::string failure;
    // Level 0 is the function about to run the line. The depth is taken before an evaluation
    // pushes frames, as FrameAddress::Find relies on it.
    const FrameAddress at{T, 0, Levels(T)};
    for (Breakpoint& bp : it->second) {
      if (!bp.verified || bp.line != line) continue;
      if (!bp.asked.condition.empty()) {
        std::string error;
        bool truth = false;
        // A condition that cannot be evaluated does not let the script run past: it stops, with
        // the error as the stop's description.
        if (!Condition(T, at, bp.asked.condition, truth, error)) {
          failure = "the condition '" + bp.asked.condition + "' of the breakpoint at " + source + ":" +
                    std::to_string(line) + " failed: " + error;
        } else if (!truth) {
          continue;
        }
      }
      // Counted only now, so the hit condition counts arrivals at which the condition held: `i >
      // 3` with "==2" stops the second time that i is above 3.
      ++bp.hits;
      if (failure.empty() && !HitPasses(bp)) continue;
      if (!bp.asked.logMessage.empty() && failure.empty()) {
        std::string text = Interpolate(T, at, bp.asked.logMessage);
        if (onOutput) {
          // This runs inside a Lua hook, so a handler's exception is logged here and not thrown
          // through the interpreter's frames.
          try {
            onOutput(text, source, line);
          } catch (const std::exception& e) {
            engine::Debug::LogError("the debugger's output handler failed: " + engine::DescribeException(e));
          }
        }
        // A logpoint that printed its message is not added to `hit`, so it causes no stop by
        // itself.
        continue;
      }
      hit.push_back(bp.id);
    }
    if (!hit.empty()) Stop(T, StopReason::Breakpoint, failure, hit, 0);
  }

  // Returns whether the code ran; `truth` then holds Lua's truth of the first result, or false
  // when there is none.
  bool Condition(lua_State* T, const FrameAddress& at, const std::string& code, bool& truth, std::string& error) {
    ++busy;
    const int top = lua_gettop(T);
    const bool ok = Run(T, &at, "return " + code, true, error);
    if (ok) truth = lua_gettop(T) > top && lua_toboolean(T, top + 1);
    lua_settop(T, top);
    --busy;
    return ok;
  }

  // Replaces each {expression} in a logpoint's message with its first result, evaluated in the
  // frame. An expression that fails puts "{error: ...}" in its place and the rest of the message
  // still follows.
  std::string Interpolate(lua_State* T, const FrameAddress& at, const std::string& message) {
    std::string out;
    for (std::size_t i = 0; i < message.size() && out.size() < static_cast<std::size_t>(kLogLimit);) {
      const std::size_t open = message.find('{', i);
      std::size_t close = std::string::npos;
      // Braces are counted so that table constructors can stand in an expression: in "n={#{1, 2}}"
      // the depth goes 1, 2, 1, 0, so the last brace closes it and "#{1, 2}" is evaluated.
      for (std::size_t j = open, depth = 0; open != std::string::npos && j < message.size(); ++j) {
        if (message[j] == '{') ++depth;
        else if (message[j] == '}' && --depth == 0) {
          close = j;
          break;
        }
      }
      // Without an opening brace, or one that closes it, the rest of the message is plain text.
      if (close == std::string::npos) {
        out += message.substr(i);
        break;
      }
      out += message.substr(i, open - i);
      const std::string expr = message.substr(open + 1, close - open - 1);
      ++busy;
      const int top = lua_gettop(T);
      std::string error;
      if (Run(T, &at, "return " + expr, true, error)) {
        if (lua_gettop(T) > top) {
          // Strings go in as they are; DescribeValue would put quotes around them.
          if (lua_type(T, top + 1) == LUA_TSTRING) {
            size_t len = 0;
            const char* s = lua_tolstring(T, top + 1, &len);
            out.append(s, std::min<std::size_t>(len, kLogLimit));
          } else {
            out += DescribeValue(T, top + 1, kValueLimit);
          }
        } else {
          out += "nil";
        }
      } else {
        out += "{error: " + error + "}";
      }
      lua_settop(T, top);
      --busy;
      i = close + 1;
    }
    // The loop checks the size only between pieces, so the last one can run past the limit and is
    // cut here.
    if (out.size() > static_cast<std::size_t>(kLogLimit)) out = out.substr(0, kLogLimit) + "...";
    return out;
  }

  // Compiles and runs `code` on R in the frame `at` (null: the globals), leaving its results on
  // R's stack; false with the error (compiling or running) instead.
  bool Run(lua_State* R, const FrameAddress* at, const std::string& code, bool expressionOnly, std::string& error) {
    // Room for the chunk, its environment, the metatable and the three upvalues of a handler.
    if (!lua_checkstack(R, 8)) {
      error = "the Lua stack is full";
      return false;
    }
    const int top = lua_gettop(R);
    if (luaL_loadbuffer(R, code.data(), code.size(), "=(evaluate)") != 0) {
      error = ErrorText(R, -1);
      lua_settop(R, top);
      return false;
    }
    (void)expressionOnly;
    if (at && at->thread) {
      // The environment stays empty on purpose: __index and __newindex run only for missing keys,
      // so each global name in the code goes through FrameIndex or FrameNewIndex.
      lua_newtable(R);  // the environment
      lua_newtable(R);  // its metatable
      for (int i = 0; i < 2; ++i) {
        if (at->thread == R) lua_pushthread(R);
        else {
          // lua_pushthread pushes a thread onto that thread's own stack, so one other than R has
          // to be moved across.
          lua_pushthread(at->thread);
          lua_xmove(at->thread, R, 1);
        }
        lua_pushinteger(R, at->level);
        lua_pushinteger(R, at->depth);
        lua_pushcclosure(R, i == 0 ? &FrameIndex : &FrameNewIndex, 3);
        lua_setfield(R, -2, i == 0 ? "__index" : "__newindex");
      }
      lua_setmetatable(R, -2);
      lua_setfenv(R, -2);
    }
    // On success the results start at top + 1 and their number varies, so the callers remember
    // their own top and restore it. On failure the stack is already restored here.
    if (lua_pcall(R, 0, LUA_MULTRET, 0) != 0) {
      error = ErrorText(R, -1);
      lua_settop(R, top);
      return false;
    }
    return true;
  }

  // An expression, else statements.
  bool RunEither(lua_State* R, const FrameAddress* at, const std::string& code, std::string& error) {
    const int top = lua_gettop(R);
    // Compiled only as a test and not run, so the code's effects happen once. "x" passes and
    // returns its value; "x = 1" fails after "return" and is run as a statement below. The 7 is
    // the length of "return ".
    if (luaL_loadbuffer(R, ("return " + code).data(), code.size() + 7, "=(evaluate)") == 0) {
      lua_settop(R, top);
      return Run(R, at, "return " + code, true, error);
    }
    lua_settop(R, top);
    return Run(R, at, code, false, error);
  }

  void Stop(lua_State* T, StopReason reason, const std::string& description, const std::vector<int>& ids, int level) {
    ++busy;
    isStopped = true;
    runThread = T;
    // Measured before the handler runs, as the reference point for the evaluations it will start.
    const int depthT = Levels(T);
    lua_Debug ar;
    // Starts at `level`, so for an error the frames of the error handling stay out of the list.
    for (int i = level; lua_getstack(T, i, &ar); ++i) frames.push_back({{T, i, depthT}});
    if (T != L) {
      const int depthL = Levels(L);
      for (int i = 0; lua_getstack(L, i, &ar); ++i) frames.push_back({{L, i, depthL}});
    }
    // Cleared before the handler runs, so one that picks no step lets the script continue.
    action = Step::None;
    governor->HoldBudget();
    // With exceptions derived from std::exception caught here, the budget is released and the stop
    // ended after a failing handler too.
    try {
      if (onStop) onStop(reason, description, ids);
    } catch (const std::exception& e) {
      engine::Debug::LogError("the debugger's stop handler failed: " + engine::DescribeException(e));
    }
    governor->ReleaseBudget();
    EndStop();
    step = action;
    // `level` leaves out the frames above the reported one, which are gone once the error is
    // handled: 7 levels with level 2 give 5, the depth of the frame shown first.
    stepDepth = step == Step::None ? 0 : Depth(T) - level;
    --busy;
    // Forced after a pause, because Pause wrote the governor's mask directly.
    UpdateMask(reason == StopReason::Pause);
    if (Gated() && mask != 0) Gate(T, level);  // the stopped function may go on to a breakpoint
  }

  // Releases the values held for variable references; leaving them would keep script objects alive
  // after the stop. The registry is shared by the state's threads, so L can free what was stored
  // through a coroutine.
  void EndStop() {
    for (const Ref& r : refs)
      if (r.kind == Ref::Value) luaL_unref(L, LUA_REGISTRYINDEX, r.value);
    refs.clear();
    frames.clear();
    isStopped = false;
    runThread = nullptr;
  }

  // ---- DebugAttachment ----

  void ChunkLoaded(lua_State* R, const std::string& name) override {
    auto it = breakpoints.find(name);
    if (it == breakpoints.end()) return;
    // Until now the breakpoints stood at the asked lines; the function on top of the stack tells
    // which lines really hold code.
    Bind(it->second, LinesWithCode(R, -1), true);
    Reindex();
    if (R != L && mask != 0) governor->ApplyHook(R);  // PUC Lua: a coroutine keeps its own hook
  }

  void ErrorRaised(lua_State* R, bool uncaught) override {
    // `busy` also keeps out errors raised by evaluated code, which Evaluate reports as its result.
    if (busy || !(exceptionsAll || (uncaught && exceptionsUncaught))) return;
    std::string message = ErrorText(R, 1);
    // The raising frame: the first Lua one above the handler.
    int level = 1;
    lua_Debug ar;
    while (lua_getstack(R, level, &ar) && lua_getinfo(R, "S", &ar) && ar.what && std::strcmp(ar.what, "C") == 0) ++level;
    // With no Lua frame on the stack the walk runs off its end, and level 1 is used instead.
    if (!lua_getstack(R, level, &ar)) level = 1;
    Stop(R, StopReason::Exception, message, {}, level);
  }

  // ---- breakpoints ----

  bool Loaded(const std::string& source) const { return token->chunks.count(source) != 0; }

  // Compiles the stored text again without running it, just to learn its lines. An unknown chunk,
  // absent text or a compile error gives an empty set, and Bind then keeps the asked lines.
  std::set<int> LinesOf(const std::string& source) {
    auto it = token->chunks.find(source);
    if (it == token->chunks.end() || !it->second) return {};
    const int top = lua_gettop(L);
    std::set<int> lines;
    if (luaL_loadbuffer(L, it->second->data(), it->second->size(), ("=" + source).c_str()) == 0) lines = LinesWithCode(L, -1);
    lua_settop(L, top);
    return lines;
  }

  static void Bind(std::vector<Breakpoint>& list, const std::set<int>& lines, bool loaded) {
    for (Breakpoint& bp : list) {
      bp.line = bp.asked.line;
      // Messages that begin with "no code" are judged again, as a reloaded chunk may have code
      // there now. The test depends on the wording used below, so both have to change together.
      if (!bp.message.empty() && bp.message.rfind("no code", 0) != 0) continue;  // a bad hit condition stays
      bp.verified = true;
      bp.message.clear();
      if (!loaded || lines.empty()) continue;
      // The nearest line with code at or after the asked one: with code at 3, 7 and 9, asking for
      // 4 binds to 7, and asking for 10 leaves the breakpoint unverified.
      auto next = lines.lower_bound(bp.asked.line);
      if (next == lines.end()) {
        bp.verified = false;
        bp.message = "no code at or after line " + std::to_string(bp.asked.line);
      } else {
        bp.line = *next;
      }
    }
  }

  void Reindex() {
    // Makes WantsLines ask again, since its kept answer may rest on the breakpoints as they were
    // before.
    lastSource = nullptr;
    lineIndex.clear();
    anyBound = false;
    for (const auto& [source, list] : breakpoints) {
      if (!Loaded(source)) continue;
      for (const Breakpoint& bp : list) {
        // The upper bound limits the index, which takes one byte per line up to the highest bound
        // one.
        if (!bp.verified || bp.line <= 0 || bp.line > 10'000'000) continue;
        if (lineIndex.size() <= static_cast<std::size_t>(bp.line)) lineIndex.resize(bp.line + 1, 0);
        lineIndex[bp.line] = 1;
        anyBound = true;
      }
    }
    UpdateMask();
  }

  // ---- while stopped ----

  lua_State* Work() const { return isStopped ? runThread : L; }

  // Ids start at 1. Other ids, and calls made while nothing is stopped, give null, which Evaluate
  // takes as "use the globals".
  const Frame* FrameAt(int id) const {
    if (!isStopped || id <= 0 || static_cast<std::size_t>(id) > frames.size()) return nullptr;
    return &frames[id - 1];
  }

  int AddRef(Ref r) {
    refs.push_back(r);
    return static_cast<int>(refs.size());
  }

  // A reference for the value on top of W (popped), when it has children.
  int ChildrenRef(lua_State* W, int index, int& named, int& indexed) {
    // `index` has to be absolute, since lua_next is called with it while keys lie on the stack.
    // The value itself stays where it is.
    named = indexed = 0;
    bool expandable = false;
    const int type = lua_type(W, index);
    if (type == LUA_TTABLE) {
      indexed = static_cast<int>(lua_objlen(W, index));
      lua_pushnil(W);
      std::size_t all = 0;
      while (lua_next(W, index)) {
        lua_pop(W, 1);
        if (++all >= kKeysLimit) {
          lua_pop(W, 1);
          break;
        }
      }
      // `{10, 20, x = 1}` has length 2 and 3 keys, so 1 is named. The length can exceed the
      // counted keys, as when counting ended at kKeysLimit, hence the clamp below.
      named = static_cast<int>(all) - indexed;
      if (named < 0) named = 0;
      expandable = all > 0;
    } else if (type == LUA_TFUNCTION) {
      lua_pushvalue(W, index);
      expandable = lua_getupvalue(W, -1, 1) != nullptr;
      // lua_getupvalue pushed a value only if there was one, so either two slots or one are
      // dropped.
      lua_settop(W, lua_gettop(W) - (expandable ? 2 : 1));
    } else if (type == LUA_TUSERDATA) {
      Box* box = ToBox(W, index);
      expandable = box && box->alive();
    }
    // References are released by EndStop, so none is made outside a stop.
    if (!expandable || !isStopped) return 0;
    lua_pushvalue(W, index);
    return AddRef({Ref::Value, -1, luaL_ref(W, LUA_REGISTRYINDEX)});
  }

  Variable MakeVariable(lua_State* W, std::string name, int index) {
    Variable v;
    v.name = std::move(name);
    v.value = DescribeValue(W, index, kValueLimit);
    v.type = TypeNameAt(W, index);
    v.variablesReference = ChildrenRef(W, index, v.namedVariables, v.indexedVariables);
    return v;
  }

  static std::string KeyName(lua_State* W, int index) {
    // The type is tested first because lua_tolstring turns a number into a string in place, and a
    // key changed like that would break the caller's lua_next loop.
    if (lua_type(W, index) == LUA_TSTRING) {
      size_t len = 0;
      const char* s = lua_tolstring(W, index, &len);
      return std::string(s, std::min<std::size_t>(len, kValueLimit));
    }
    if (lua_type(W, index) == LUA_TNUMBER) return "[" + DescribeValue(W, index) + "]";
    return "[" + DescribeValue(W, index, 40) + "]";
  }

  void TableChildren(lua_State* W, int t, std::vector<Variable>& out, int start, int count) {
    const int indexed = static_cast<int>(lua_objlen(W, t));
    std::vector<std::pair<std::string, int>> named;  // name, registry ref of the key
    // Named keys sorted by name; a ref keeps each key while the page is made.
    lua_pushnil(W);
    while (lua_next(W, t)) {
      lua_pop(W, 1);
      if (lua_type(W, -1) == LUA_TNUMBER) {
        const lua_Number k = lua_tonumber(W, -1);
        // Keys 1 to the table's length are listed by position further down, so they are left out
        // of the named ones.
        if (k >= 1 && k <= indexed && k == std::floor(k)) continue;
      }
      if (named.size() >= kKeysLimit) {
        lua_pop(W, 1);
        break;
      }
      lua_pushvalue(W, -1);
      named.emplace_back(KeyName(W, -1), luaL_ref(W, LUA_REGISTRYINDEX));
    }
    std::sort(named.begin(), named.end());
    const long total = indexed + static_cast<long>(named.size());
    // `start` and `count` page through one list, elements first and then the sorted names. With 3
    // elements and names a and b, start 2 and count 2 give "[3]" and "a". A count of 0 asks for
    // everything up to kKeysLimit.
    const long end = count > 0 ? std::min<long>(total, static_cast<long>(start) + count) : std::min<long>(total, start + static_cast<long>(kKeysLimit));
    for (long i = std::max(0, start); i < end; ++i) {
      if (i < indexed) {
        lua_rawgeti(W, t, static_cast<int>(i + 1));
        out.push_back(MakeVariable(W, "[" + std::to_string(i + 1) + "]", lua_gettop(W)));
      } else {
        lua_rawgeti(W, LUA_REGISTRYINDEX, named[i - indexed].second);
        // Raw access, so listing a table runs none of the script's metamethods.
        lua_rawget(W, t);
        out.push_back(MakeVariable(W, named[i - indexed].first, lua_gettop(W)));
      }
      lua_pop(W, 1);
    }
    for (const auto& [name, ref] : named) luaL_unref(W, LUA_REGISTRYINDEX, ref);
  }

  void ObjectChildren(lua_State* W, int ud, std::vector<Variable>& out) {
    Box* box = ToBox(W, ud);
    if (!box || !box->alive()) return;
    // Breadth first from the object's own class, so `seen` keeps a derived class's property over
    // one of the same name in a base. At most 64 entries are visited.
    std::vector<const ClassInfo*> classes{box->cls};
    std::set<std::string> seen;
    for (std::size_t i = 0; i < classes.size() && i < 64; ++i) {
      for (const auto& base : classes[i]->bases) classes.push_back(base.info);
      for (const auto& p : classes[i]->properties) {
        if (!p.get || !seen.insert(p.name).second) continue;
        lua_pushcfunction(W, &GetProtected);
        lua_pushvalue(W, ud);
        lua_pushlstring(W, p.name.data(), p.name.size());
        // A property getter is host code that may raise; its error becomes the shown value and the
        // other properties are still listed.
        if (lua_pcall(W, 2, 1, 0) != 0) {
          Variable v;
          v.name = p.name;
          v.value = "(error: " + ErrorText(W, -1) + ")";
          v.type = "error";
          out.push_back(v);
        } else {
          out.push_back(MakeVariable(W, p.name, lua_gettop(W)));
        }
        lua_pop(W, 1);
      }
    }
    std::sort(out.begin(), out.end(), [](const Variable& a, const Variable& b) { return a.name < b.name; });
  }
};

namespace {

int CaughtErrorHandler(lua_State* R) {
  auto token = TokenOf(R);
  if (token && token->debugger) token->debugger->ErrorRaised(R, false);
  // The error value is returned as it came, so the script's pcall sees the same one as without a
  // debugger.
  lua_settop(R, 1);
  return 1;
}

// pcall while every error stops: the same results, with a handler where the stack is intact.
int DebugPcall(lua_State* R) {
  luaL_checkany(R, 1);
  lua_pushcfunction(R, &CaughtErrorHandler);
  lua_insert(R, 1);
  // The handler is at 1 and the function at 2, so the rest are arguments: pcall(f, 1, 2) has 4
  // slots here and passes 2. It runs before the stack unwinds, while the failing function's locals
  // can still be read.
  const int status = lua_pcall(R, lua_gettop(R) - 2, LUA_MULTRET, 1);
  lua_pushboolean(R, status == 0);
  // The status takes the handler's slot, which puts it right before the results or the error
  // value.
  lua_replace(R, 1);
  return lua_gettop(R);
}

}  // namespace

Debugger::Debugger(lua_State* L) : impl_(std::make_unique<Impl>()) {
  CheckMainThread("lua::Debugger");
  impl_->token = TokenOf(L);
  impl_->governor = GovernorOf(L);
  if (!impl_->token || !impl_->governor) throw engine::HostError("the debugger needs a Lua state set up by lua::Runtime");
  // The token has room for one debugger, and a second would cut off the first one's events.
  if (impl_->token->debugger) throw engine::HostError("a debugger is already attached to this Lua state");
  impl_->L = impl_->token->L;
  {
    StackCheck check(L, 0, "Debugger");
    // The registry's table of loaded libraries finds `coroutine` even when a script has assigned
    // something else to that global name.
    lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
    lua_getfield(L, -1, "coroutine");
    if (lua_istable(L, -1)) {
      lua_getfield(L, -1, "resume");
      impl_->resumeFn = lua_tocfunction(L, -1);
      lua_getfield(L, -2, "yield");
      impl_->yieldFn = lua_tocfunction(L, -1);
      lua_pop(L, 2);
      // coroutine.wrap's functions are closures of one C function.
      lua_getfield(L, -1, "wrap");
      // wrap is called once just to obtain one of its functions and read the C function behind it;
      // the coroutine made on the way is never resumed.
      if (luaL_loadstring(L, "") != 0 || lua_pcall(L, 1, 1, 0) != 0) lua_pushnil(L);
      impl_->wrapFn = lua_tocfunction(L, -1);
      lua_pop(L, 1);
    }
    lua_pop(L, 1);
    lua_getfield(L, -1, "_G");
    if (lua_istable(L, -1)) {
      lua_getfield(L, -1, "pcall");
      impl_->pcallFn = lua_tocfunction(L, -1);
      lua_getfield(L, -2, "xpcall");
      impl_->xpcallFn = lua_tocfunction(L, -1);
      lua_pop(L, 2);
    }
    lua_pop(L, 2);
  }
  // Registered last, so a constructor that throws earlier leaves no pointer to a destroyed Impl
  // behind.
  impl_->token->debugger = impl_.get();
  impl_->governor->SetHookClient(impl_.get());
}

Debugger::~Debugger() {
  if (!impl_->token->L) return;  // the state is closed
  // Puts the script's pcall back while the state still knows this debugger.
  SetExceptionBreakpoints(false, false);
  impl_->governor->SetHookClient(nullptr);
  impl_->token->debugger = nullptr;
}

void Debugger::OnStop(StopHandler handler) { impl_->onStop = std::move(handler); }

void Debugger::OnOutput(std::function<void(const std::string&, const std::string&, int)> handler) {
  impl_->onOutput = std::move(handler);
}

// Replaces the whole list for one source and answers in the order asked. Breakpoints get new ids
// and hit counts of 0 even where nothing changed.
std::vector<BreakpointState> Debugger::SetBreakpoints(const std::string& source,
                                                      const std::vector<SourceBreakpoint>& askedList) {
  CheckMainThread("lua::Debugger::SetBreakpoints");
  Impl& d = *impl_;
  std::vector<Breakpoint> list;
  for (const SourceBreakpoint& asked : askedList) {
    Breakpoint bp;
    bp.id = d.nextId++;
    bp.asked = asked;
    bp.line = asked.line;
    if (asked.line <= 0) {
      bp.verified = false;
      // Bind leaves a breakpoint with such a message alone, so it stays unverified when the chunk
      // loads.
      bp.message = "a breakpoint needs a line of 1 or more";
    } else if (!ParseHitCondition(asked.hitCondition, bp.hitOp, bp.hitCount)) {
      bp.verified = false;
      bp.message = "the hit condition '" + asked.hitCondition + "' is not a count (N, >N, >=N, ==N or %N)";
    }
    list.push_back(std::move(bp));
  }
  const bool loaded = d.Loaded(source);
  Impl::Bind(list, loaded ? d.LinesOf(source) : std::set<int>{}, loaded);
  std::vector<BreakpointState> states;
  // Collected before the list is moved into the map below.
  for (const Breakpoint& bp : list) states.push_back({bp.id, bp.verified, bp.line, bp.message});
  if (list.empty()) d.breakpoints.erase(source);
  else d.breakpoints[source] = std::move(list);
  d.Reindex();
  return states;
}

void Debugger::SetExceptionBreakpoints(bool all, bool uncaught) {
  Impl& d = *impl_;
  lua_State* L = d.L;
  d.exceptionsAll = all;
  d.exceptionsUncaught = uncaught;
  StackCheck check(L, 0, "Debugger::SetExceptionBreakpoints");
  // The check on savedPcall keeps a second call from saving DebugPcall as if it were the original.
  // Scripts that copied pcall into a local earlier go on using that copy.
  if (all && d.savedPcall == LUA_NOREF) {
    lua_getglobal(L, "pcall");
    d.savedPcall = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pushcfunction(L, &DebugPcall);
    lua_setglobal(L, "pcall");
  } else if (!all && d.savedPcall != LUA_NOREF) {
    lua_getglobal(L, "pcall");
    // A script may have put its own pcall there since; that one is left in place.
    const bool ours = lua_tocfunction(L, -1) == &DebugPcall;
    lua_pop(L, 1);
    if (ours) {
      lua_rawgeti(L, LUA_REGISTRYINDEX, d.savedPcall);
      lua_setglobal(L, "pcall");
    }
    luaL_unref(L, LUA_REGISTRYINDEX, d.savedPcall);
    d.savedPcall = LUA_NOREF;
  }
}

void Debugger::Pause() {
  // The flag is set before the mask: a hook that fires between them with no flag would see nothing
  // wanted and reapply the old hook. This may run on any thread, so it uses only the atomic, the
  // mutex and the governor.
  impl_->pause.store(true);
  std::lock_guard lock(impl_->maskMutex);
  impl_->governor->SetClientMask(LUA_MASKLINE | (kLuaJit ? 0 : LUA_MASKCALL));  // every thread's lines
}

bool Debugger::pausePending() const { return impl_->pause.load(); }

// For a stop while no Lua code runs: no frames are recorded, so the stack trace is empty and
// evaluations see the globals.
void Debugger::StopOutsideLua(StopReason reason) {
  Impl& d = *impl_;
  if (d.busy) return;
  if (reason == StopReason::Pause) d.pause.store(false);
  ++d.busy;
  d.isStopped = true;
  d.runThread = d.L;
  d.action = Impl::Step::None;
  try {
    if (d.onStop) d.onStop(reason, {}, {});
  } catch (const std::exception& e) {
    engine::Debug::LogError("the debugger's stop handler failed: " + engine::DescribeException(e));
  }
  d.EndStop();
  // A step asked here stops at the first line Lua runs next.
  d.step = d.action == Impl::Step::None ? Impl::Step::None : Impl::Step::In;
  d.stepDepth = 0;
  --d.busy;
  d.UpdateMask(true);
}

bool Debugger::stopped() const { return impl_->isStopped; }

std::vector<StackFrame> Debugger::StackTrace() const {
  std::vector<StackFrame> out;
  const Impl& d = *impl_;
  for (std::size_t i = 0; i < d.frames.size(); ++i) {
    const FrameAddress& at = d.frames[i].at;
    lua_Debug ar;
    StackFrame f;
    f.id = static_cast<int>(i + 1);
    // A frame that cannot be read is still listed, as "?", so that the ids keep matching the
    // indexes in `frames`.
    if (!at.Find(ar) || !lua_getinfo(at.thread, "Snl", &ar)) {
      f.name = "?";
      out.push_back(f);
      continue;
    }
    const bool c = ar.what && std::strcmp(ar.what, "C") == 0;
    const bool main = ar.what && std::strcmp(ar.what, "main") == 0;
    f.name = ar.name ? ar.name : (main ? "main chunk" : "?");
    if (!c) {
      f.source = ChunkOf(ar.source);
      f.line = ar.currentline;
    }
    out.push_back(f);
  }
  return out;
}

// Makes new references at each call; they hold the frame's index and are read only when Variables
// asks for them.
std::vector<Scope> Debugger::Scopes(int frameId) const {
  Impl& d = *impl_;
  if (!d.FrameAt(frameId)) return {};
  const int frame = frameId - 1;
  return {{"Locals", d.AddRef({Impl::Ref::Locals, frame, LUA_NOREF}), false},
          {"Upvalues", d.AddRef({Impl::Ref::Upvalues, frame, LUA_NOREF}), false},
          {"Globals", d.AddRef({Impl::Ref::Globals, frame, LUA_NOREF}), true}};
}

std::vector<Variable> Debugger::Variables(int reference, int start, int count) const {
  Impl& d = *impl_;
  std::vector<Variable> out;
  if (!d.isStopped || reference <= 0 || static_cast<std::size_t>(reference) > d.refs.size()) return out;
  // A copy, because MakeVariable can append to `refs` and move its storage.
  const Impl::Ref ref = d.refs[reference - 1];
  lua_State* W = d.Work();
  if (!lua_checkstack(W, 16)) return out;
  const int top = lua_gettop(W);
  ++d.busy;
  if (ref.kind == Impl::Ref::Value) {
    lua_rawgeti(W, LUA_REGISTRYINDEX, ref.value);
    const int v = lua_gettop(W);
    if (lua_istable(W, v)) {
      d.TableChildren(W, v, out, start, count);
    } else if (lua_isfunction(W, v)) {
      for (int n = 1;; ++n) {
        const char* name = lua_getupvalue(W, v, n);
        if (!name) break;
        out.push_back(d.MakeVariable(W, name[0] ? name : "?", lua_gettop(W)));
        lua_pop(W, 1);
      }
    } else {
      d.ObjectChildren(W, v, out);
    }
  } else {
    const FrameAddress& at = d.frames[ref.frame].at;
    lua_Debug ar;
    if (at.Find(ar)) {
      if (ref.kind == Impl::Ref::Locals) {
        for (int n = 1;; ++n) {
          const char* name = lua_getlocal(at.thread, &ar, n);
          if (!name) break;
          MoveTop(at.thread, W);
          // Names starting with '(' are Lua's internal slots, such as "(for index)". They are
          // moved and popped like the others to keep both stacks balanced.
          if (name[0] != '(') out.push_back(d.MakeVariable(W, name, lua_gettop(W)));
          lua_pop(W, 1);
        }
      } else if (lua_getinfo(at.thread, "f", &ar)) {
        MoveTop(at.thread, W);
        const int fn = lua_gettop(W);
        if (ref.kind == Impl::Ref::Upvalues) {
          if (!lua_iscfunction(W, fn))
            for (int n = 1;; ++n) {
              const char* name = lua_getupvalue(W, fn, n);
              if (!name) break;
              out.push_back(d.MakeVariable(W, name, lua_gettop(W)));
              lua_pop(W, 1);
            }
        } else {
          lua_getfenv(W, fn);
          if (!lua_istable(W, -1)) {
            lua_pop(W, 1);
            lua_pushvalue(W, LUA_GLOBALSINDEX);
          }
          d.TableChildren(W, lua_gettop(W), out, start, count);
        }
      }
    }
  }
  lua_settop(W, top);
  --d.busy;
  if (count > 0 && ref.kind != Impl::Ref::Value && ref.kind != Impl::Ref::Globals) {
    // Locals and upvalues come whole; page them here.
    const std::size_t from = std::min<std::size_t>(out.size(), static_cast<std::size_t>(std::max(0, start)));
    std::vector<Variable> page(out.begin() + static_cast<long>(from),
                               out.begin() + static_cast<long>(std::min(out.size(), from + count)));
    return page;
  }
  return out;
}

std::optional<Variable> Debugger::SetVariable(int reference, const std::string& name, const std::string& value,
                                              std::string& error) {
  Impl& d = *impl_;
  if (!d.isStopped || reference <= 0 || static_cast<std::size_t>(reference) > d.refs.size()) {
    error = "no such variable reference (it belongs to an earlier stop)";
    return std::nullopt;
  }
  const Impl::Ref ref = d.refs[reference - 1];
  lua_State* W = d.Work();
  const int top = lua_gettop(W);
  // A value reference has no frame of its own, so the new value's expression is evaluated in the
  // top frame, or in the globals when the stop has no frames.
  const FrameAddress* at = ref.frame >= 0 ? &d.frames[ref.frame].at : (d.frames.empty() ? nullptr : &d.frames[0].at);
  ++d.busy;
  std::optional<Variable> result;
  // The exits after this point go through here, which restores the stack and `busy`. On success
  // the result describes the value at top + 1.
  auto done = [&](bool ok) {
    if (ok) result = d.MakeVariable(W, name, top + 1);
    lua_settop(W, top);
    --d.busy;
    return result;
  };
  if (!d.Run(W, at, "return " + value, true, error)) return done(false);
  lua_settop(W, top + 1);  // the first result only (nil when none)
  const int v = top + 1;
  lua_Debug ar;
  switch (ref.kind) {
    case Impl::Ref::Locals: {
      if (!at->Find(ar)) break;
      const int n = FindLocal(at->thread, ar, name.c_str());
      if (n == 0) {
        error = "the frame has no local '" + name + "'";
        return done(false);
      }
      lua_pushvalue(W, v);
      MoveTop(W, at->thread);
      lua_setlocal(at->thread, &ar, n);
      return done(true);
    }
    case Impl::Ref::Upvalues:
    case Impl::Ref::Value: {
      if (ref.kind == Impl::Ref::Upvalues) {
        if (!at->Find(ar) || !lua_getinfo(at->thread, "f", &ar)) break;
        MoveTop(at->thread, W);
      } else {
        lua_rawgeti(W, LUA_REGISTRYINDEX, ref.value);
      }
      const int target = lua_gettop(W);
      // Covers a frame's upvalues as well as those of a function opened as a value.
      if (lua_isfunction(W, target)) {
        const int n = FindUpvalue(W, target, name.c_str());
        if (n == 0) {
          error = "the function has no upvalue '" + name + "'";
          return done(false);
        }
        lua_pushvalue(W, v);
        lua_setupvalue(W, target, n);
        return done(true);
      }
      // A table's field or a host object's property.
      lua_pushcfunction(W, &SetProtected);
      lua_pushvalue(W, target);
      // Bracketed names are keys that are not strings, as KeyName writes them: "[3]" becomes the
      // number 3, while "[true]" is refused because strtod does not consume it.
      if (name.size() > 2 && name.front() == '[' && name.back() == ']') {
        char* end = nullptr;
        const std::string inner = name.substr(1, name.size() - 2);
        const double number = std::strtod(inner.c_str(), &end);
        if (!end || *end != '\0' || inner.empty()) {
          error = "the key '" + name + "' cannot be set from here";
          return done(false);
        }
        lua_pushnumber(W, number);
      } else {
        lua_pushlstring(W, name.data(), name.size());
      }
      lua_pushvalue(W, v);
      if (lua_pcall(W, 3, 0, 0) != 0) {
        error = ErrorText(W, -1);
        return done(false);
      }
      return done(true);
    }
    case Impl::Ref::Globals: {
      if (!at->Find(ar) || !lua_getinfo(at->thread, "f", &ar)) break;
      MoveTop(at->thread, W);
      lua_getfenv(W, -1);
      lua_pushcfunction(W, &SetProtected);
      // Moves the function below the environment table, so the call finds table, key and value as
      // its arguments.
      lua_insert(W, -2);
      lua_pushlstring(W, name.data(), name.size());
      lua_pushvalue(W, v);
      if (lua_pcall(W, 3, 0, 0) != 0) {
        error = ErrorText(W, -1);
        return done(false);
      }
      return done(true);
    }
  }
  // Reached from the `break`s above, when the frame can no longer be found.
  error = "the frame is gone";
  return done(false);
}

// Works outside a stop as well, on the main thread and with the globals. Several results are
// joined, so "1, 2" shows both, but only the first can be expanded.
Evaluation Debugger::Evaluate(const std::string& expression, int frameId) {
  Impl& d = *impl_;
  CheckMainThread("lua::Debugger::Evaluate");
  Evaluation out;
  lua_State* W = d.Work();
  const Impl::Frame* frame = d.FrameAt(frameId);
  const int top = lua_gettop(W);
  ++d.busy;
  std::string error;
  if (!d.RunEither(W, frame ? &frame->at : nullptr, expression, error)) {
    out.value = error.size() > kResultLimit ? error.substr(0, kResultLimit) + "..." : error;
    out.type = "error";
  } else {
    out.ok = true;
    const int n = lua_gettop(W) - top;
    for (int i = 1; i <= n && out.value.size() < kResultLimit; ++i) {
      if (i > 1) out.value += ", ";
      out.value += DescribeValue(W, top + i, kResultLimit);
    }
    if (out.value.size() > kResultLimit) out.value = out.value.substr(0, kResultLimit) + "...";
    if (n >= 1) {
      out.type = TypeNameAt(W, top + 1);
      int named = 0, indexed = 0;
      out.variablesReference = d.ChildrenRef(W, top + 1, named, indexed);
    } else {
      out.type = "nil";
      // Code that returned nothing shows an empty value, as "x = 1" does; blank input shows "nil".
      out.value = n == 0 && expression.find_first_not_of(" \t\n") != std::string::npos ? "" : "nil";
    }
  }
  lua_settop(W, top);
  --d.busy;
  return out;
}

// These four only record the choice, which Stop reads after the handler returns. Stop clears it
// first, so a call made outside a stop has no effect.
void Debugger::Continue() { impl_->action = Impl::Step::None; }
void Debugger::Next() { impl_->action = Impl::Step::Over; }
void Debugger::StepIn() { impl_->action = Impl::Step::In; }
void Debugger::StepOut() { impl_->action = Impl::Step::Out; }

std::optional<std::string> Debugger::SourceText(const std::string& source) const {
  auto it = impl_->token->chunks.find(source);
  if (it == impl_->token->chunks.end()) return std::nullopt;
  return it->second;
}

}  // namespace lua
