#include "lua_host/export_list.h"

#include "lua_host/lua_thrift_dll.h"
#include "platform/settings/lua_exports.h"

namespace luahost {

std::vector<lua::ExportFunction> HostExportFunctions() {
  return {&ExportEngineClasses, &ExportNetworkClasses, &ExportUiClasses, &ExportBundleClasses,
          &ExportPlatformSettings, &ExportBootClasses, &ExportLuaHostClasses,
          &ExportLuaThriftDll};
}

}  // namespace luahost
