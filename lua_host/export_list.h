// The export functions of every folder with classes seen from Lua (each folder's
// lua_exports.cpp, the engine's and the UI kit's platform classes in lua_host/), in the order
// the Lua manager hands them to the bridge while the state is set up. Main thread only.
#pragma once

#include <vector>

#include "luabridge/exports.h"
#include "luabridge/runtime.h"

void ExportEngineClasses(lua::Exports& exports);   // lua_host/engine_exports.cpp
void ExportNetworkClasses(lua::Exports& exports);  // network/lua_exports.cpp
void ExportEngineGeometryClasses(lua::Exports& exports);  // lua_host/geometry_exports.cpp
void ExportUiKitClasses(lua::Exports& exports);    // lua_host/uikit_exports.cpp
void ExportUiKitLayoutClasses(lua::Exports& exports);  // lua_host/uikit_layout_exports.cpp
void ExportUiClasses(lua::Exports& exports);       // ui/lua_exports.cpp
void ExportTweenClasses(lua::Exports& exports);    // ui/tween_lua_exports.cpp
void ExportScreenClasses(lua::Exports& exports);   // ui/screen_lua_exports.cpp
void ExportEngineContentClasses(lua::Exports& exports);  // lua_host/content_exports.cpp
void ExportSkeletonClasses(lua::Exports& exports);  // lua_host/skeleton_exports.cpp
void ExportTextInputClasses(lua::Exports& exports);  // lua_host/text_input_exports.cpp
void ExportResourceClasses(lua::Exports& exports);  // resources/lua_exports.cpp
void ExportAudioClasses(lua::Exports& exports);     // resources/audio_lua_exports.cpp
void ExportResourceLoaderClasses(lua::Exports& exports);  // resources/loader_lua_exports.cpp
void ExportBootScreenClasses(lua::Exports& exports);  // boot/screen_lua_exports.cpp
void ExportBundleClasses(lua::Exports& exports);   // bundles/lua_exports.cpp
void ExportBootClasses(lua::Exports& exports);     // boot/lua_exports.cpp
void ExportLuaHostClasses(lua::Exports& exports);  // lua_host/lua_exports.cpp
void ExportLanguageClasses(lua::Exports& exports);  // lua_host/language_exports.cpp
// platform/settings, purchases, identity, analytics, social: ExportPlatformSettings,
// ExportPlatformPurchases, ExportPlatformIdentity, ExportPlatformAnalytics, ExportPlatformSocial
// (each folder's lua_exports.h)

namespace luahost {

// Every export function above (and the native module openers), in binding order.
std::vector<lua::ExportFunction> HostExportFunctions();

}  // namespace luahost
