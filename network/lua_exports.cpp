// The network engine's classes as Lua sees them: NetEngine.io.NetEngineWrapper and
// UnityThreadRunner, NetEngine.utils.AsynHttpRequest, NetEngine.LogUtils (with the loggers it
// hands out, NetEngine.ILogger, and the helper type it stores, NetEngine.ILogHelper), LogOutput
// and GUILogger (plain globals, as the export list names them) and NetEngine.BinUtils.
// Byte arrays are Lua strings; callbacks take Lua functions and run on the main thread.
#include "network/lua_exports.h"

#include <string>
#include <vector>

#include "luabridge/exports.h"
#include "luabridge/format_arg.h"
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
  static constexpr const char* kLuaType = "function";
  // The conversion is left to the bridge's plain action type and its result wrapped, since a Lua
  // function carries nothing that tells an OnClosed from an OnFailed. The C++ parameter type being
  // filled makes that choice.
  static NetEngine::io::OnClosed Get(lua_State* L, int index) {
    auto action = Stack<std::function<void()>>::Get(L, index);
    // An empty action must become an empty OnClosed. Wrapped in the lambda below it would look
    // set, and running it would throw std::bad_function_call.
    if (!action) return {};
    // The action is moved into the lambda, so the callback owns it and can run long after this
    // call returned.
    return NetEngine::io::OnClosed([action = std::move(action)] { action(); });
  }
};
template <>
struct lua::Stack<NetEngine::io::OnFailed> {
  static constexpr const char* kLuaType = "function";
  static NetEngine::io::OnFailed Get(lua_State* L, int index) {
    auto action = Stack<std::function<void()>>::Get(L, index);
    // As for OnClosed, an empty action stays an empty callback instead of a lambda that throws
    // when it runs.
    if (!action) return {};
    return NetEngine::io::OnFailed([action = std::move(action)] { action(); });
  }
};

namespace {

using NetEngine::Bytes;

using NetEngine::ILogger;

// Gives the bridge one function with a fixed signature, a name in and a shared logger out, to
// register as getLogger.
std::shared_ptr<ILogger> LoggerNamed(const std::string& name) { return NetEngine::LogUtils::getLogger(name); }

// BinUtils.toIntValue(bytes): a Lua string cannot change, so the caller's bytes stay as they were.
std::int32_t ToIntValueOfFour(NetEngine::Bytes intBytes) { return NetEngine::BinUtils::toIntValue(intBytes); }

using Plain = void (ILogger::*)(std::string_view);
using Formatted = void (ILogger::*)(std::string_view, NetEngine::LogArgs);

// One log level as Say needs it: the method name for error texts and the two overloads of that
// method, one for a finished text and one for a format with arguments.
struct Level {
  const char* name;
  Plain plain;
  Formatted formatted;
};
// The order is fixed by the SayThunk<0> to SayThunk<3> registrations below, so moving a row here
// makes a Lua method log at another level. Each row names the same method twice; the type of the
// field being filled selects the overload.
constexpr Level kLevels[] = {{"debug", &ILogger::debug, &ILogger::debug},
                             {"info", &ILogger::info, &ILogger::info},
                             {"warn", &ILogger::warn, &ILogger::warn},
                             {"error", &ILogger::error, &ILogger::error}};

// Builds an error text in Lua's own style, such as: bad argument #1 to 'NetEngine.ILogger.info'
// (string expected, got nil).
std::string BadCall(const char* what, const Level& level, const std::string& detail) {
  return std::string(what) + " to 'NetEngine.ILogger." + level.name + "' (" + detail + ")";
}

// logger:info(text) or logger:info(format, ...): the plain form for one argument, the format
// form for more. False with the Lua error text pushed when the call is wrong.
bool Say(lua_State* L, const Level& level) noexcept {
  // Say is noexcept and its caller raises the Lua error, so failures are turned into a text on the
  // Lua stack here. Every string and vector of the call is destroyed before lua_error can jump
  // past it.
  try {
    // The count includes the logger itself in slot 1: logger:info("a", 5) gives 3, with the text
    // in slot 2 and one format argument in slot 3.
    const int top = lua_gettop(L);
    auto* self = static_cast<ILogger*>(lua::CheckObject(L, 1, &lua::InfoOf<ILogger>()));
    // Tested before CheckString so that a wrong text is not reported as a bad self by the ArgError
    // handler. A missing argument fails here too, so top is at least 2 from here on. Numbers pass,
    // since lua_isstring accepts them.
    if (!lua_isstring(L, 2)) {
      // Slot 2 is called argument #1 because a call written with ':' does not show the logger
      // among its arguments.
      const std::string text = BadCall("bad argument #1", level, std::string("string expected, got ") + lua::TypeNameAt(L, 2));
      lua_pushlstring(L, text.data(), text.size());
      return false;
    }
    const std::string_view format = lua::CheckString(L, 2);
    // An explicit nil still occupies a slot: logger:info("a", nil) has a top of 3 and takes the
    // format form.
    if (top == 2) {
      (self->*level.plain)(format);
      return true;
    }
    std::vector<engine::FormatArg> args;
    // The subtraction cannot wrap, because the string test above has already turned away calls
    // with fewer than two slots.
    args.reserve(static_cast<std::size_t>(top - 2));
    for (int i = 3; i <= top; ++i) args.push_back(lua::FormatArgAt(L, i));
    (self->*level.formatted)(format, NetEngine::LogArgs(args));
    return true;
  } catch (const lua::ArgError& e) {
    // Calling logger.info("a") with a dot puts the text in slot 1, where the logger belongs. That
    // is the usual way to get here, hence the hint about ':' at the end.
    const std::string text =
        BadCall("bad self", level, e.expected + " expected, got " + lua::TypeNameAt(L, 1)) + "; call it with ':'";
    lua_pushlstring(L, text.data(), text.size());
  } catch (const std::exception& e) {
    // Lua copies the text, so it stays valid after the exception object is gone.
    lua_pushstring(L, e.what());
  }
  // Reached only from the handlers, each of which has left its error text on top of the stack for
  // SayThunk to raise.
  return false;
}

// The Lua error is raised here, where no C++ object of the call is left.
template <int I>
int SayThunk(lua_State* L) {
  // lua_error never returns. By then only a bool is left of Say, so the jump skips no destructor;
  // on success Lua gets no results.
  return Say(L, kLevels[I]) ? 0 : lua_error(L);
}

}  // namespace

// Registers each class under the Lua name given as a string. That string is what scripts use, so
// renaming a C++ method leaves scripts working while changing the string breaks them. Braced pairs
// hold a description and then the parameter names.
void ExportNetworkClasses(lua::Exports& exports) {
  using NetEngine::io::NetEngineWrapper;
  exports.Class<NetEngineWrapper>("NetEngine.io.NetEngineWrapper", "One game session: a TCP channel to a session server, its results delivered on the main thread.")
      .Constructor<std::string, int, int>({"A session with `host`:`port` and a request timeout of `timeout` seconds; nothing connects yet.",
                                           "host, port, timeout"})
      .Method<&NetEngineWrapper::start>("start", {"Connects and logs on with `logonData`.", "logonData"})
      .Method<&NetEngineWrapper::stop>("stop", "Stops the session for good.")
      .Method<&NetEngineWrapper::disconnect>("disconnect", "Drops the connection.")
      .Method<&NetEngineWrapper::pause>("pause")
      .Method<&NetEngineWrapper::send>(
          "send", {"Sends a request; onResponse(ok, data, index) runs when it is answered or times out. The index, or 0 when not connected.",
                   "opCode, message, onResponse"})
      .Method<&NetEngineWrapper::sendRoomMsg>("sendRoomMsg")
      .Method<&NetEngineWrapper::publish>("publish", {"Publishes `message` on `topic`.", "topic, message"})
      .Method<&NetEngineWrapper::subscribe>("subscribe", {"Subscribes to `topic`; onSubscribe runs with what is published there.", "topic, onSubscribe"})
      .Method<&NetEngineWrapper::unsubscribe>("unsubscribe", {"Ends the subscription to `topic`.", "topic"})
      .Method<&NetEngineWrapper::cancel>("cancel", {"Forgets a pending request; false when its result was already queued (and is removed).", "msgIdx"})
      .Method<&NetEngineWrapper::isPending>("isPending", {"Whether the request is still waiting for its answer.", "msgIdx"})
      .Method<&NetEngineWrapper::registOnChannelLogon>("registOnChannelLogon", {"Sets the callback run once logged on.", "onLogon"})
      .Method<&NetEngineWrapper::registOnChannelOpen>("registOnChannelOpen", {"Sets the callback run when a connection opens or fails to.", "onOpen"})
      .Method<&NetEngineWrapper::registOnChannelClosed>("registOnChannelClosed", {"Sets the callback run when the connection closes.", "onClosed"})
      .Method<&NetEngineWrapper::registOnChannelRecv>("registOnChannelRecv", {"Sets the callback run for each server push.", "onRecv"})
      .Method<&NetEngineWrapper::registOnRcvRoomMsg>("registOnRcvRoomMsg", {"Sets the callback run for each room message.", "onRoomMsg"})
      .Method<&NetEngineWrapper::registOnFailed>("registOnFailed", {"Sets the callback run when the session gives up.", "onFailed"})
      .Method<&NetEngineWrapper::registOnPong>("registOnPong", {"Sets the callback run for each pong.", "onPong"})
      .Method<&NetEngineWrapper::isConnected>("isConnected", "Whether a connection is up.")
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

  // Registered without the NetEngine prefix, so scripts reach it as a plain global, and with
  // engine::MonoBehaviour as its base.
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

  // The four methods are raw because their argument count varies: Say reads the Lua stack itself.
  // Each template argument is a row of kLevels and has to match the name beside it.
  exports.Class<ILogger>("NetEngine.ILogger")
      .RawMethod("debug", &SayThunk<0>)
      .RawMethod("info", &SayThunk<1>)
      .RawMethod("warn", &SayThunk<2>)
      .RawMethod("error", &SayThunk<3>);
  // Only known to Lua as what setLogger takes (nil clears it).
  exports.Class<NetEngine::ILogHelper>("NetEngine.ILogHelper");
  // getLogger goes through LoggerNamed, and the loggers it returns are of the ILogger class
  // registered above. No constructor is exported, as the class offers only static functions.
  exports.Class<NetEngine::LogUtils>("NetEngine.LogUtils")
      .Static<&LoggerNamed>("getLogger")
      .Static<&NetEngine::LogUtils::setLoggerEmpty>("setLoggerEmpty")
      .Static<&NetEngine::LogUtils::setLogger>("setLogger");

  // The C++ class is in the NetEngine namespace but its Lua name is not, and the same holds for
  // GUILogger below.
  exports.Class<NetEngine::LogOutput>("LogOutput")
      .Base<engine::MonoBehaviour>()
      .Static<&NetEngine::LogOutput::Log>("Log");
  exports.Class<NetEngine::GUILogger>("GUILogger")
      .Base<engine::MonoBehaviour>()
      .Static<&NetEngine::GUILogger::Log>("Log")
      .StaticField<&NetEngine::GUILogger::INSTANCE>("INSTANCE")
      .Field<&NetEngine::GUILogger::text>("text");

  // The casts select one C++ overload where a name has several. toIntValue and getHex keep two
  // forms under one Lua name, told apart by their arguments; the one-argument toIntValue goes
  // through ToIntValueOfFour, which hands over its own copy of the bytes.
  exports.Class<BinUtils>("NetEngine.BinUtils")
      .Static<&BinUtils::toBytes>("toBytes")
      .Static<static_cast<std::string (*)(const NetEngine::Bytes&)>(&BinUtils::fromBytes)>("fromBytes")
      .Static<&BinUtils::ntohs>("ntohs")
      .Static<&BinUtils::ntohi>("ntohi")
      .Static<&BinUtils::ntohl>("ntohl")
      .Static<&BinUtils::htons>("htons")
      .Static<&BinUtils::htoni>("htoni")
      .Static<&BinUtils::htonl>("htonl")
      .Static<&BinUtils::toByteArray>("toByteArray")
      .Static<&BinUtils::toLongValue>("toLongValue")
      .StaticOverloads<static_cast<std::int32_t (*)(const Bytes&, int)>(&BinUtils::toIntValue), &ToIntValueOfFour>(
          "toIntValue")
      .Static<&BinUtils::getSimpleHex>("getSimpleHex")
      .StaticOverloads<static_cast<std::string (*)(const Bytes&)>(&BinUtils::getHex),
                       static_cast<std::string (*)(const Bytes&, int, int)>(&BinUtils::getHex)>("getHex")
      .Static<&BinUtils::getPrintByte>("getPrintByte")
      .Static<&BinUtils::readable>("readable")
      .Static<&BinUtils::UnixTimeNow>("UnixTimeNow");
}
