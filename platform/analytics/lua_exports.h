// Declares the analytics classes to the Lua bridge: AdjustUtil, AppsflyerUtil, CountlyWrapper,
// FacebookUtil, FirebaseUtil, ToutiaoUtil, UmengUtil. A segmentation table from Lua becomes
// its keys' and values' texts in the table's own order. The Lua host calls it while the state
// is set up; main thread.
#pragma once

namespace lua {
class Exports;
}

void ExportPlatformAnalytics(lua::Exports& exports);
