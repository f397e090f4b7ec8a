// Declares the network engine's classes to the Lua bridge (see lua_exports.cpp for the list).
// The Lua host calls it while the state is set up; main thread.
#pragma once

namespace lua {
class Exports;
}

void ExportNetworkClasses(lua::Exports& exports);
