#include "lua_host/exports.h"

#include "lua_host/lua_thrift_dll.h"

namespace luahost {

std::vector<lua::ExportFunction> HostExportFunctions() {
  return {&ExportEngineClasses, &ExportNetworkClasses, &ExportUiClasses, &ExportBundleClasses, &ExportLuaHostClasses,
          &ExportLuaThriftDll};
}

}  // namespace luahost
