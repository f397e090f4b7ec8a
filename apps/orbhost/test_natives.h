// What a test file reaches of its client beyond the host's classes, as a table of functions the
// test runner hands to content/testing/client.lua: the engine log as it is written (numbered
// lines), the dev servers' faults for the answers to come, and the session server's traffic and
// scripted answers. Main thread only.
#pragma once

#include "apps/orbhost/log_lines.h"
#include "devserver/dev_servers.h"
#include "luabridge/lua_api.h"

namespace orbhost {

// Pushes the natives' table onto L's stack; `log` and `servers` must outlive the state's use of it:
//   log_since(n)          -> { {number=, level="log"|"warning"|"error", text=}, ... }
//   log_last()            -> the number of the last line written
//   fault(text)           -> adds a fault of `orbhost serve --fault` for the answers to come
//   session_sent()        -> the frames the client sent: { {connection=, type=, user=, index=,
//                            opcode= (requests and room messages), message=, payload=}, ... }
//   session_answer(op, s) -> requests with opcode `op` get `s` as their response
//   session_ignore(op)    -> requests with opcode `op` get no response
//   session_push(op, s)   -> the server sends a request to every logged-on client; its index
// Returns the table's handle for EndTestNatives.
void* PushTestNatives(lua_State* L, LogLines& log, devserver::DevServers& servers);
// Once the tests are over (while the table is still referenced): the functions fail from then on
// with "the test's client is gone" instead of reaching `log` and `servers`.
void EndTestNatives(void* natives);

}  // namespace orbhost
