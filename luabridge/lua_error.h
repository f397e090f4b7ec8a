// Lua errors as the host sees them: every Lua error the bridge meets in a call from the host
// (a chunk, a callback, a field read through metamethods, a chunk that does not compile) is
// reported once, here, as a LuaError record: logged to the engine's log and handed to the
// host's observer. The plugin an error belongs to comes from the chunk names on the Lua stack
// where it was raised ("plug://<plugin>/..."), nothing else. Source names in messages and
// tracebacks ("plug://game/main.lua:60:") go through the host's source namer, so they may name
// the file on disk instead. Main thread only; the observer and namer are the process's.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "luabridge/lua_api.h"

namespace lua {

struct LuaError {
  std::string what;       // the call that raised: "Lua error in a callback", "Lua error in main of '...'"
  std::string message;    // the error's message, source names as the namer gives them
  std::string traceback;  // "stack traceback:\n\t..." (source names likewise); empty when none
  std::string plugin;     // the plugin of the innermost plugin chunk on the stack; empty: none
  std::string location;   // "<source>:<line>" where it was raised (named likewise); empty: unknown
  std::string locals;     // the failing frame's locals and upvalues ("locals of ...:\n\tx = 1..."); empty: none
  std::string logged;     // the text it is logged with, "<what>: <message>\n<traceback>\n<locals>"
};

// Called for every reported error, just before it is logged. Empty: none. The observer must not
// call into Lua or log.
void SetErrorObserver(std::function<void(const LuaError&)> observer);

// Chunk name ("plug://game/main.lua", without Lua's '@') -> the name to show (a file on disk),
// or nullopt to keep it. Empty: every name is kept.
void SetSourceNamer(std::function<std::optional<std::string>(std::string_view chunk)> namer);

// `text` with each source reference "<chunk>:<line>" whose chunk the namer knows renamed.
std::string NameSources(std::string_view text);

// "game" for "plug://game/ui.menu" (any chunk name of a plugin's script), else "".
std::string PluginOfChunk(std::string_view chunk);

// Where Lua code runs on L's stack, from `level` up: the plugin of the innermost plugin chunk
// ("" when none), and whether any Lua function is on the stack at all.
struct StackOwner {
  std::string plugin;
  bool inLua = false;
};
StackOwner OwnerOnStack(lua_State* L, int level = 0);

// Reports an error: `what`, the message with its traceback (as the bridge's message handler
// leaves it, "<message>\nstack traceback:\n..."), and the place the handler saw on the stack
// (OwnerOnStack, the innermost Lua frame and its locals), when it ran. Logs
// "<what>: <message>\n<traceback>\n<locals>" after calling the observer; returns the logged text. A `cause` (a passed time budget or memory
// limit) heads the message when the message does not name it. Internal to the bridge.
struct ErrorPlace {
  std::string plugin;
  std::string source;  // chunk name of the innermost Lua frame, without '@'
  int line = -1;
  std::string locals;  // FrameLocalsText of the failing frame; empty: none
};
std::string ReportLuaError(std::string_view what, std::string_view messageWithTraceback, const ErrorPlace* place,
                    std::string_view cause = {});
// The place where an error is being raised, read by the message handler (level 1 and up).
ErrorPlace PlaceOnStack(lua_State* L, int level);

}  // namespace lua
