// What the bridge tells an attached debugger (internal): chunks as they load, errors as they are
// raised, and the texts both the debugger and the error reports use for values and locals.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "luabridge/lua_api.h"

namespace lua {

class DebugAttachment {
 public:
  virtual ~DebugAttachment() = default;
  // The chunk `name` was loaded; its function is on top of L's stack (left there).
  virtual void ChunkLoaded(lua_State* L, const std::string& name) = 0;
  // An error is being raised on L (its value at index 1, the handler's frame at level 0):
  // `uncaught` when the host's protected call handles it, else a script's pcall.
  virtual void ErrorRaised(lua_State* L, bool uncaught) = 0;
};

// Records a chunk the bridge loaded (its function on top of L's stack) and tells the debugger.
// `chunk` as given to the loader ("@plug://game/main.lua", "=test"). Never raises.
void NoteChunkLoaded(lua_State* L, std::string_view chunk, std::string_view bytes) noexcept;

// The value at `index` as a short text: strings quoted and cut to `limit` bytes, tables
// summarised by their counts, host objects by their class, functions by where they are defined.
// Reads raw: no metamethod runs. Never raises.
std::string DescribeValue(lua_State* L, int index, std::size_t limit = 80);

// The locals and upvalues of the first Lua frame at `level` or above of L, one "\tname = value"
// line each (at most `maxEntries`), headed by where the frame is; "" when no Lua frame. Never
// raises.
std::string FrameLocalsText(lua_State* L, int level, int maxEntries = 30);

}  // namespace lua
