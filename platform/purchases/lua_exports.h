// Declares IAPManager to the Lua bridge: type, isInited, the four handlers (write-only), the
// operations (Remove_Previous with or without the receipt) and the hand-over functions. The Lua
// host calls it while the state is set up; main thread.
#pragma once

namespace lua {
class Exports;
}

void ExportPlatformPurchases(lua::Exports& exports);
