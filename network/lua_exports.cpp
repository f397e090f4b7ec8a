// The network engine's classes as Lua sees them: NetEngine.LogUtils (with the loggers it hands
// out, NetEngine.ILogger), NetEngine.LogOutput, NetEngine.GUILogger and NetEngine.BinUtils.
// Byte arrays are Lua strings.
#include "luabridge/exports.h"
#include "network/bin_utils.h"
#include "network/gui_logger.h"
#include "network/log_output.h"
#include "network/log_utils.h"

namespace {

using NetEngine::Bytes;

std::shared_ptr<NetEngine::ILogger> LoggerNamed(const std::string& name) { return NetEngine::LogUtils::getLogger(name); }

}  // namespace

void ExportNetworkClasses(lua::Exports& exports) {
  using NetEngine::BinUtils;
  using NetEngine::ILogger;
  using Say = void (ILogger::*)(std::string_view);

  exports.Class<ILogger>("NetEngine.ILogger")
      .Method<static_cast<Say>(&ILogger::debug)>("debug")
      .Method<static_cast<Say>(&ILogger::info)>("info")
      .Method<static_cast<Say>(&ILogger::warn)>("warn")
      .Method<static_cast<Say>(&ILogger::error)>("error");
  exports.Class<NetEngine::LogUtils>("NetEngine.LogUtils")
      .Static<&LoggerNamed>("getLogger")
      .Static<&NetEngine::LogUtils::setLoggerEmpty>("setLoggerEmpty");

  exports.Class<NetEngine::LogOutput>("NetEngine.LogOutput")
      .Base<engine::MonoBehaviour>()
      .Static<&NetEngine::LogOutput::Log>("Log");
  exports.Class<NetEngine::GUILogger>("NetEngine.GUILogger")
      .Base<engine::MonoBehaviour>()
      .Static<&NetEngine::GUILogger::Log>("Log")
      .StaticField<&NetEngine::GUILogger::INSTANCE>("INSTANCE")
      .Field<&NetEngine::GUILogger::text>("text");

  exports.Class<BinUtils>("NetEngine.BinUtils")
      .Static<&BinUtils::toBytes>("toBytes")
      .Static<&BinUtils::fromBytes>("fromBytes")
      .Static<&BinUtils::ntohs>("ntohs")
      .Static<&BinUtils::ntohi>("ntohi")
      .Static<&BinUtils::ntohl>("ntohl")
      .Static<&BinUtils::htons>("htons")
      .Static<&BinUtils::htoni>("htoni")
      .Static<&BinUtils::htonl>("htonl")
      .Static<&BinUtils::toByteArray>("toByteArray")
      .Static<&BinUtils::toLongValue>("toLongValue")
      .Static<static_cast<std::int32_t (*)(const Bytes&, int)>(&BinUtils::toIntValue)>("toIntValue")
      .Static<&BinUtils::getSimpleHex>("getSimpleHex")
      .StaticOverloads<static_cast<std::string (*)(const Bytes&)>(&BinUtils::getHex),
                       static_cast<std::string (*)(const Bytes&, int, int)>(&BinUtils::getHex)>("getHex")
      .Static<&BinUtils::getPrintByte>("getPrintByte")
      .Static<&BinUtils::readable>("readable")
      .Static<&BinUtils::UnixTimeNow>("UnixTimeNow");
}
