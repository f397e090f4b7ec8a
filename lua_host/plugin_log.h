// The scripts' own log lines (engine.Debug.Log, LogWarning, LogError called from Lua): each goes
// into the engine's log as it always did, and to the host's line sink with the plugin it came
// from (the innermost plugin chunk on the calling Lua stack), so a headless run can show a
// game's lines apart from the engine's. Lines from Lua of no plugin (the plugin environment)
// have the owner "lua". Main thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/debug.h"

namespace luahost {

// Called for every line logged from Lua; empty: the engine's log only.
using PluginLineSink = std::function<void(engine::LogLevel level, const std::string& owner, std::string_view text)>;
void SetPluginLineSink(PluginLineSink sink);

// Logs `text` at `level` from the running Lua code.
void LogFromLua(engine::LogLevel level, std::string_view text);

// The line as a user reads it: "game: text", "game: warning: text", "game: error: text"; each
// further line of the text indented under the first. A text that already begins with
// "<owner>: " is not prefixed twice.
std::string PluginLine(engine::LogLevel level, const std::string& owner, std::string_view text);

}  // namespace luahost
