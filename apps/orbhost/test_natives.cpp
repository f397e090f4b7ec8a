/*
 * Builds the table of C functions through which a Lua test reaches the client's log and the
 * development server's session. Each function is a closure over one shared userdata, a Context,
 * which Of fetches and checks on each call. PushTestNatives fills the Context and EndTestNatives
 * empties it, so a closure that outlives the run raises a Lua error instead of following old
 * pointers. Session frames are recorded from the server's side, so the directions swap when they
 * are shown to a test.
 */
#include "apps/orbhost/test_natives.h"

#include "apps/orbhost/test_natives_context.h"

#include "devserver/fault.h"
#include "engine/error.h"

namespace orbhost {
namespace natives {

Context& Of(lua_State* L) {
  // The Context is upvalue 1 of the running closure, so this works only in functions registered
  // through SetFunctions. The log pointer stands for the whole Context, as its pointers are set
  // and cleared together.
  auto* context = static_cast<Context*>(lua_touserdata(L, lua_upvalueindex(1)));
  if (!context->log) luaL_error(L, "the test's client is gone: its tests are over");
  return *context;
}

void SetFunctions(lua_State* L, int context, const std::pair<const char*, lua_CFunction>* functions, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    // lua_pushcclosure takes this copy off the stack as the upvalue and setfield takes the
    // closure, so each round leaves the table on top. A relative `context` would point elsewhere
    // once values are pushed.
    lua_pushvalue(L, context);
    lua_pushcclosure(L, functions[i].second, 1);
    lua_setfield(L, -2, functions[i].first);
  }
}

}  // namespace natives

namespace {

using natives::Guarded;
using natives::Of;

// Expects the table on top and leaves it there. The length is passed along, so zero bytes in the
// value survive.
void SetField(lua_State* L, const char* key, const std::string& value) {
  lua_pushlstring(L, value.data(), value.size());
  lua_setfield(L, -2, key);
}
void SetField(lua_State* L, const char* key, double value) {
  lua_pushnumber(L, value);
  lua_setfield(L, -2, key);
}

// An offset at or past the end gives an empty string, as for a request whose payload stops right
// after its opcode.
std::string Bytes(const devserver::SessionBytes& bytes, std::size_t from = 0) {
  return from < bytes.size() ? std::string(bytes.begin() + static_cast<long>(from), bytes.end()) : std::string();
}

// Names for frames that the client sent; ReceivedTypeName covers the other direction, where the
// logon and ping types have different numbers.
const char* TypeName(std::uint8_t type) {
  switch (type) {
    case 0: return "LogonRequest";
    case 16: return "Request";
    case 17: return "Response";
    case 32: return "Subscribe";
    case 33: return "Publish";
    case 34: return "Unsubscribe";
    case 48: return "RoomMsg";
    case 64: return "Ping";
    default: return "Other";
  }
}

int LogSince(lua_State* L) {
  // Without an argument the count starts from 0. Numbers cross into Lua as doubles, which are
  // exact up to 2^53.
  auto after = static_cast<std::uint64_t>(luaL_optnumber(L, 1, 0));
  lua_newtable(L);
  int i = 0;
  for (const auto& line : Of(L).log->Since(after)) {
    lua_newtable(L);
    SetField(L, "number", static_cast<double>(line.number));
    SetField(L, "level", std::string(line.level == engine::LogLevel::Error     ? "error"
                                     : line.level == engine::LogLevel::Warning ? "warning"
                                                                               : "log"));
    SetField(L, "text", line.text);
    lua_rawseti(L, -2, ++i);
  }
  return 1;
}

int LogLast(lua_State* L) {
  lua_pushnumber(L, static_cast<double>(Of(L).log->last()));
  return 1;
}

int Fault(lua_State* L) {
  std::string text = luaL_checkstring(L, 1);
  return Guarded(L, [&] {
    Of(L).servers->AddFault(devserver::ParseFault(text));
    return 0;
  });
}

const char* ReceivedTypeName(std::uint8_t type) {
  switch (type) {
    case 1: return "LogonReply";
    case 16: return "Request";
    case 17: return "Response";
    case 33: return "Publish";
    case 48: return "RoomMsg";
    case 65: return "Pong";
    default: return "Other";
  }
}

// `frames` as a list of tables; a request's opcode and message apart.
int PushFrames(lua_State* L, const std::vector<devserver::SessionFrame>& frames, const char* (*typeName)(std::uint8_t)) {
  lua_newtable(L);
  int i = 0;
  for (const auto& f : frames) {
    lua_newtable(L);
    SetField(L, "connection", f.connection);
    SetField(L, "type", std::string(typeName(f.type)));
    SetField(L, "user", static_cast<double>(f.userId));
    SetField(L, "index", f.msgIdx);
    SetField(L, "payload", Bytes(f.payload));
    // A request's payload starts with the opcode's length in one byte. For the bytes 3, a, b, c, x
    // the check is 4 <= 5, the opcode is "abc" and the message "x". A length that runs past the
    // payload leaves both fields unset, and the raw payload is still there.
    if (f.type == 16 && !f.payload.empty() && f.payload[0] + 1u <= f.payload.size()) {
      SetField(L, "opcode", Bytes(devserver::SessionBytes(f.payload.begin() + 1, f.payload.begin() + 1 + f.payload[0])));
      SetField(L, "message", Bytes(f.payload, 1u + f.payload[0]));
    } else if (f.type == 17) {
      SetField(L, "message", Bytes(f.payload));
    }
    lua_rawseti(L, -2, ++i);
  }
  return 1;
}

// What the server received is what the client sent, hence the crossed names here and in
// SessionReceived.
int SessionSent(lua_State* L) { return PushFrames(L, Of(L).servers->session().received(), TypeName); }
int SessionReceived(lua_State* L) { return PushFrames(L, Of(L).servers->session().sent(), ReceivedTypeName); }

devserver::SessionBytes ArgBytes(lua_State* L, int index) {
  std::size_t size = 0;
  const char* data = luaL_checklstring(L, index, &size);
  return devserver::SessionBytes(data, data + size);
}

int SessionAnswer(lua_State* L) {
  Of(L).servers->session().Answer(luaL_checkstring(L, 1), ArgBytes(L, 2));
  return 0;
}

int SessionIgnore(lua_State* L) {
  Of(L).servers->session().Ignore(luaL_checkstring(L, 1));
  return 0;
}

int SessionPush(lua_State* L) {
  std::size_t size = 0;
  luaL_checklstring(L, 1, &size);
  // The opcode's length has to fit the single byte that PushFrames reads back.
  if (size > 255) return luaL_error(L, "session_push: an opcode has at most 255 bytes, this one %d", static_cast<int>(size));
  lua_pushinteger(L, Of(L).servers->session().PushRequest(lua_tostring(L, 1), ArgBytes(L, 2)));
  return 1;
}

}  // namespace

void* PushTestNatives(lua_State* L, LogLines& log, devserver::DevServers& servers, const TestNativesOptions& options) {
  // Lua owns this memory and frees it without a destructor, which is fine while Context holds
  // nothing but plain pointers.
  auto* context = static_cast<natives::Context*>(lua_newuserdata(L, sizeof(natives::Context)));
  *context = {&log, &servers, &options};
  // An absolute index, since the function table pushed next would shift a relative one.
  const int at = lua_gettop(L);
  static const std::pair<const char*, lua_CFunction> functions[] = {
      {"log_since", LogSince},         {"log_last", LogLast},             {"fault", Fault},
      {"session_sent", SessionSent},   {"session_received", SessionReceived},
      {"session_answer", SessionAnswer}, {"session_ignore", SessionIgnore},
      {"session_push", SessionPush},
  };
  lua_newtable(L);
  natives::SetFunctions(L, at, functions, std::size(functions));
  natives::AddSceneFunctions(L, at);
  lua_remove(L, at);  // the userdata lives on as the closures' upvalue
  return context;
}

// Null pointers are what Of tests for. The userdata must still be alive, as this writes into it.
void EndTestNatives(void* context) { *static_cast<natives::Context*>(context) = {}; }

}  // namespace orbhost
