// LuaCoroutine: runs a Lua function after an engine wait. The wait is what frame routines
// accept, as Lua passes it: nil (one frame), engine.WaitForSeconds, engine.WaitForSecondsRealtime,
// engine.WaitForEndOfFrame, a routine handle (engine.Coroutine), a scene load
// (engine.AsyncOperation), a bundle or asset load (engine.AssetBundleCreateRequest,
// engine.AssetBundleRequest) or a bundle group request
// (AssetBundleGroup.Request). The routine stops with the component's object. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/component.h"
#include "engine/routine.h"
#include "luabridge/value.h"

class LuaCoroutine : public engine::MonoBehaviour {
 public:
  // Fails with a HostError naming the type when `instruction` is no wait it knows.
  void ExecuteWhen(const lua::Value& instruction, const lua::Value& func, const lua::Value& param);

  // The wait an instruction stands for.
  struct Wait {
    enum class Kind { NextFrame, Seconds, Realtime, EndOfFrame, Until } kind = Kind::NextFrame;
    double seconds = 0;
    std::function<bool()> keepWaiting;  // Until: true while the wait goes on
  };

 private:
  // A member coroutine: the sanitizers' function prologue cannot go into split free ones.
  engine::Routine WaitThenCall(Wait wait, lua::Value func, lua::Value param, std::string what);
};
