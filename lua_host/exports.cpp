/*
 * Returns the export functions as plain addresses for the caller to run later, with the engine and
 * UI kit classes first and the native module last.
 */
#include "lua_host/exports.h"

#include "lua_host/lua_thrift_dll.h"
#include "platform/settings/lua_exports.h"

namespace luahost {

std::vector<lua::ExportFunction> HostExportFunctions() {
  return {&ExportEngineClasses,
          &ExportUiKitClasses,
          &ExportNetworkClasses,
          &ExportUiClasses,
          &ExportBundleClasses,
          &ExportPlatformSettings,
          &ExportResourceClasses,
          &ExportAudioClasses,
          &ExportBootClasses,
          &ExportBootScreenClasses,
          &ExportLuaHostClasses,
          &ExportLuaThriftDll};
}

}  // namespace luahost
