// The Lua API reference, generated from what the bridge's registry holds once every export
// function has declared its classes, so it cannot drift from what scripts see: as Markdown
// (docs/lua-api.md) and as annotation files for the Lua language server (docs/lua/*.lua).
// The registry knows each class's path, bases, constructor and members with their kind
// (property read/write, read-only or write-only callback, method, static), the Lua types of
// values, parameters and results as the declaring templates recorded them, and each
// declaration's one-line description and parameter names. Enumeration values and the math
// types are read from a set-up state. Main thread only.
#pragma once

#include <map>
#include <string>

#include "luabridge/exports.h"

namespace luahost {

struct ApiReference {
  std::string markdown;                      // docs/lua-api.md
  std::map<std::string, std::string> files;  // docs/lua/<name> -> annotation file text
};

// `exports` holds the declared classes (as the host's export functions leave them); `L` is a
// state set up with them, read for enumeration values and the math types' members.
ApiReference GenerateApiReference(const lua::Exports& exports, lua_State* L);

// Declares every host export into a fresh lua::Exports (the same declarations a state's set-up
// makes) and generates the reference with `L`.
ApiReference GenerateHostApiReference(lua_State* L);

}  // namespace luahost
