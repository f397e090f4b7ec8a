// The network engine's classes as Lua sees them: NetEngine.io.NetEngineWrapper and
// UnityThreadRunner, NetEngine.utils.AsynHttpRequest, NetEngine.LogUtils (with the loggers it
// hands out, NetEngine.ILogger), NetEngine.LogOutput, NetEngine.GUILogger and NetEngine.BinUtils.
// Byte arrays are Lua strings; callbacks take Lua functions and run on the main thread.
#include "luabridge/exports.h"
#include "network/bin_utils.h"
#include "network/gui_logger.h"
#include "network/io/net_engine_wrapper.h"
#include "network/io/unity_thread_runner.h"
#include "network/log_output.h"
#include "network/log_utils.h"
#include "network/utils/asyn_http_request.h"

// OnClosed and OnFailed are distinct callback types: Lua functions become them as plain actions.
template <>
struct lua::Stack<NetEngine::io::OnClosed> {
  static NetEngine::io::OnClosed Get(lua_State* L, int index) {
    auto action = Stack<std::function<void()>>::Get(L, index);
    if (!action) return {};
    return NetEngine::io::OnClosed([action = std::move(action)] { action(); });
  }
};
template <>
struct lua::Stack<NetEngine::io::OnFailed> {
  static NetEngine::io::OnFailed Get(lua_State* L, int index) {
    auto action = Stack<std::function<void()>>::Get(L, index);
    if (!action) return {};
    return NetEngine::io::OnFailed([action = std::move(action)] { action(); });
  }
};

namespace {

using NetEngine::Bytes;

std::shared_ptr<NetEngine::ILogger> LoggerNamed(const std::string& name) { return NetEngine::LogUtils::getLogger(name); }

}  // namespace

void ExportNetworkClasses(lua::Exports& exports) {
  using NetEngine::io::NetEngineWrapper;
  exports.Class<NetEngineWrapper>("NetEngine.io.NetEngineWrapper")
      .Constructor<std::string, int, int>()
      .Method<&NetEngineWrapper::start>("start")
      .Method<&NetEngineWrapper::stop>("stop")
      .Method<&NetEngineWrapper::disconnect>("disconnect")
      .Method<&NetEngineWrapper::pause>("pause")
      .Method<&NetEngineWrapper::send>("send")
      .Method<&NetEngineWrapper::sendRoomMsg>("sendRoomMsg")
      .Method<&NetEngineWrapper::publish>("publish")
      .Method<&NetEngineWrapper::subscribe>("subscribe")
      .Method<&NetEngineWrapper::unsubscribe>("unsubscribe")
      .Method<&NetEngineWrapper::cancel>("cancel")
      .Method<&NetEngineWrapper::isPending>("isPending")
      .Method<&NetEngineWrapper::registOnChannelLogon>("registOnChannelLogon")
      .Method<&NetEngineWrapper::registOnChannelOpen>("registOnChannelOpen")
      .Method<&NetEngineWrapper::registOnChannelClosed>("registOnChannelClosed")
      .Method<&NetEngineWrapper::registOnChannelRecv>("registOnChannelRecv")
      .Method<&NetEngineWrapper::registOnRcvRoomMsg>("registOnRcvRoomMsg")
      .Method<&NetEngineWrapper::registOnFailed>("registOnFailed")
      .Method<&NetEngineWrapper::registOnPong>("registOnPong")
      .Method<&NetEngineWrapper::isConnected>("isConnected")
      .Method<&NetEngineWrapper::setMaxErrCnt>("setMaxErrCnt")
      .Method<&NetEngineWrapper::addErrorCnt>("addErrorCnt")
      .Method<&NetEngineWrapper::getErrorCnt>("getErrorCnt")
      .Method<&NetEngineWrapper::getHost>("getHost")
      .Method<&NetEngineWrapper::getPort>("getPort")
      .Method<&NetEngineWrapper::getLogonData>("getLogonData")
      .Method<&NetEngineWrapper::getLogonResponse>("getLogonResponse")
      .Static<&NetEngineWrapper::getSystemTime>("getSystemTime")
      .Static<&NetEngineWrapper::shutdown>("shutdown")
      .Static<&NetEngineWrapper::toBytes>("toBytes")
      .Static<&NetEngineWrapper::fromBytes>("fromBytes")
      .StaticField<&NetEngineWrapper::saveOpCode>("saveOpCode")
      .StaticField<&NetEngineWrapper::donotsaveOpCode>("donotsaveOpCode");

  exports.Class<UnityThreadRunner>("UnityThreadRunner")
      .Base<engine::MonoBehaviour>()
      .StaticProperty<&UnityThreadRunner::Instance>("Instance")
      .Static<&UnityThreadRunner::InitilizeInstance>("InitilizeInstance")
      .Method<&UnityThreadRunner::pauseTask>("pauseTask")
      .Method<&UnityThreadRunner::resumeTask>("resumeTask")
      .Field<&UnityThreadRunner::errorCnt>("errorCnt");

  using NetEngine::utils::AsynHttpRequest;
  exports.Class<AsynHttpRequest>("NetEngine.utils.AsynHttpRequest")
      .Constructor<std::string, int>()
      .Method<&AsynHttpRequest::request>("request")
      .Field<&AsynHttpRequest::host>("host")
      .Field<&AsynHttpRequest::port>("port");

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
