// LuaCoroutine: runs a Lua function after an engine wait. The wait is what frame routines
// accept, as Lua passes it: nil (one frame), engine.WaitForSeconds, engine.WaitForSecondsRealtime,
// engine.WaitForEndOfFrame, a routine handle (engine.Coroutine), a scene load
// (engine.AsyncOperation), an asset load (engine.AssetBundleRequest) or a bundle request
// (AssetBundleGroup.Request). The routine stops with the component's object. Main thread only.
#pragma once

#include "engine/component.h"
#include "luabridge/value.h"

class LuaCoroutine : public engine::MonoBehaviour {
 public:
  // Fails with a HostError naming the type when `instruction` is no wait it knows.
  void ExecuteWhen(const lua::Value& instruction, const lua::Value& func, const lua::Value& param);
};
