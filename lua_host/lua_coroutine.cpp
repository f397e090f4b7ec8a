/*
 * Turns the value a script passes as a wait into a tagged Wait, suspends a routine on it, then
 * calls the script's function. ExecuteWhen runs ToWait before the routine starts, so an unknown
 * instruction throws at its caller rather than inside a routine. WaitThenCall then awaits by kind.
 */
#include "lua_host/lua_coroutine.h"

#include <functional>
#include <memory>

#include "bundles/request.h"
#include "engine/bundle/asset_bundle.h"
#include "engine/error.h"
#include "engine/game_object.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "luabridge/stack.h"

namespace {

using Wait = LuaCoroutine::Wait;
using WaitKind = LuaCoroutine::Wait::Kind;

// Gives the stored predicate the keepWaiting() member of an awaited object, so handles and
// requests of different types share one branch in WaitThenCall.
struct Until {
  std::function<bool()> keep;
  bool keepWaiting() const { return keep(); }
};

// The instruction as the host object it holds, or null when it holds another kind.
template <typename T>
std::shared_ptr<T> AsShared(const lua::Value& v) {
  lua_State* L = v.state();
  lua::StackCheck check(L, 0, "LuaCoroutine AsShared");
  v.Push(L);
  std::shared_ptr<T> out;
  lua::Box* box = lua::ToBox(L, -1);
  // A dead object, an unrelated class or a box without an owner gives null. Otherwise the aliasing
  // constructor shares the box's ownership while pointing at the cast T.
  if (box && box->alive())
    if (void* p = lua::CastTo(box->cls, box->ptr, &lua::InfoOf<T>()); p && box->owner)
      out = std::shared_ptr<T>(box->owner, static_cast<T*>(p));
  lua_pop(L, 1);
  return out;
}

template <typename T>
std::function<bool()> Polling(std::shared_ptr<T> waitable) {
  // Captured by value: the shared pointer keeps the handle or request alive through the wait, even
  // if Lua collects its own reference.
  return [waitable] { return waitable->keepWaiting(); };
}

Wait ToWait(const lua::Value& instruction) {
  if (instruction.IsNil()) return {};
  if (auto w = AsShared<engine::WaitForSeconds>(instruction)) return {WaitKind::Seconds, w->seconds, {}};
  if (auto w = AsShared<engine::WaitForSecondsRealtime>(instruction)) return {WaitKind::Realtime, w->seconds, {}};
  if (AsShared<engine::WaitForEndOfFrame>(instruction)) return {WaitKind::EndOfFrame, 0, {}};
  if (auto c = AsShared<engine::Coroutine>(instruction)) return {WaitKind::Until, 0, Polling(c)};
  if (auto op = AsShared<engine::AsyncOperation>(instruction)) return {WaitKind::Until, 0, Polling(op)};
  if (auto r = AsShared<engine::AssetBundleRequest>(instruction)) return {WaitKind::Until, 0, Polling(r)};
  if (auto r = AsShared<engine::AssetBundleCreateRequest>(instruction)) return {WaitKind::Until, 0, Polling(r)};
  if (auto r = AsShared<AssetBundleGroupRequest>(instruction)) return {WaitKind::Until, 0, Polling(r)};
  lua_State* L = instruction.state();
  instruction.Push(L);
  std::string type = lua::TypeNameAt(L, -1);
  lua_pop(L, 1);
  throw engine::HostError("ExecuteWhen cannot wait on a " + type +
                          " (pass nil, a WaitForSeconds, a WaitForEndOfFrame, a routine handle or a request)");
}

}  // namespace

// Named waits, no temporaries across the suspension and no switch around co_await: the
// compiler's coroutine lowering handles those poorly.
engine::Routine LuaCoroutine::WaitThenCall(Wait wait, lua::Value func, lua::Value param, std::string what) {
  // The parameters are taken by value because they must live in the coroutine frame across the
  // suspension; references to ExecuteWhen's arguments could dangle by then.
  if (wait.kind == WaitKind::Seconds) {
    co_await engine::WaitForSeconds{wait.seconds};
  } else if (wait.kind == WaitKind::Realtime) {
    co_await engine::WaitForSecondsRealtime{wait.seconds};
  } else if (wait.kind == WaitKind::EndOfFrame) {
    co_await engine::WaitForEndOfFrame{};
  } else if (wait.kind == WaitKind::Until) {
    Until until{wait.keepWaiting};
    co_await until;
  } else {
    co_await engine::NextFrame{};
  }
  func.CallNamed(what, param);
}

void LuaCoroutine::ExecuteWhen(const lua::Value& instruction, const lua::Value& func, const lua::Value& param) {
  if (!func.IsFunction()) throw engine::HostError("ExecuteWhen needs a Lua function to call");
  // The error text is built now, while the component and its object's name are at hand, not after
  // the wait.
  StartCoroutine(WaitThenCall(ToWait(instruction), func, param, "Lua error in ExecuteWhen on '" + gameObject()->name() + "'"));
}
