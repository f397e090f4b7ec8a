// LuaRunMode: how the Lua manager was told to find its scripts. Recorded for the scripts (the
// launcher sets it); the host finds scripts the same way in both modes.
#pragma once

#include <cstdint>

enum class LuaRunMode : std::int32_t { Editor = 0, AssetBundle = 1 };
