/*
 * Builds the list of functions that describe the host's classes to Lua. It holds addresses only,
 * so calling HostExportFunctions registers nothing by itself; the receiver works through the list
 * later, engine classes first and the native module last. Each call returns a new vector.
 */
#include "lua_host/export_list.h"

#include "lua_host/lua_thrift_dll.h"
#include "platform/analytics/lua_exports.h"
#include "platform/identity/lua_exports.h"
#include "platform/purchases/lua_exports.h"
#include "platform/settings/lua_exports.h"
#include "platform/social/lua_exports.h"

namespace luahost {

std::vector<lua::ExportFunction> HostExportFunctions() {
  // Declaring an export function in a header does not bind its classes; it has to be listed here
  // too.
  return {&ExportEngineClasses,
          &ExportEngineContentClasses,
          &ExportEngineGeometryClasses,
          &ExportUiKitClasses,
          &ExportUiKitLayoutClasses,
          &ExportSkeletonClasses,
          &ExportNetworkClasses,
          &ExportUiClasses,
          &ExportTweenClasses,
          &ExportScreenClasses,
          &ExportTextInputClasses,
          &ExportBundleClasses,
          &ExportPlatformSettings,
          &ExportPlatformPurchases,
          &ExportPlatformIdentity,
          &ExportPlatformAnalytics,
          &ExportPlatformSocial,
          &ExportResourceClasses,
          &ExportAudioClasses,
          &ExportResourceLoaderClasses,
          &ExportBootClasses,
          &ExportBootScreenClasses,
          &ExportLuaHostClasses,
          &ExportLanguageClasses,
          &ExportLuaThriftDll};
}

}  // namespace luahost
