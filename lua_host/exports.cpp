#include "lua_host/exports.h"

namespace luahost {

std::vector<lua::ExportFunction> HostExportFunctions() {
  return {&ExportEngineClasses, &ExportNetworkClasses, &ExportUiClasses, &ExportBundleClasses, &ExportLuaHostClasses};
}

}  // namespace luahost
