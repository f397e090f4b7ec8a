// Declares this folder's classes to the Lua bridge: GameSettings (its facts as read-only
// properties, packageName and targetFrameRate writable, its operations as functions) and
// QuickData (loginUserInfo). The Lua host calls it while the state is set up; main thread.
#pragma once

namespace lua {
class Exports;
}

void ExportPlatformSettings(lua::Exports& exports);
