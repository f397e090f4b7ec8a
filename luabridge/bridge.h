// The Lua bridge in one include: the state (runtime.h), values and callbacks (value.h, stack.h),
// class exports (exports.h) and the Lua-side value types (math_types.h).
#pragma once

#include "luabridge/exports.h"
#include "luabridge/math_types.h"
#include "luabridge/runtime.h"
#include "luabridge/stack.h"
#include "luabridge/value.h"
