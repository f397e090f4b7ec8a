// Declares this folder's classes to the Lua bridge: PlayerUtil (the id, saved account and
// game-service sign-in) and QuickUtil (the channel SDK: operations, actions as write-only
// fields, the message handlers as methods). The Lua host calls it while the state is set up.
#pragma once

namespace lua {
class Exports;
}

void ExportPlatformIdentity(lua::Exports& exports);
