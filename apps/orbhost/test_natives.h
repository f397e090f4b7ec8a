// What a test file reaches of its client beyond the host's classes, as a table of functions the
// test runner hands to content/testing/client.lua. Main thread only.
//   log_since(n)          -> { {number=, level="log"|"warning"|"error", text=}, ... }
//   log_last()            -> the number of the last line written
//   fault(text)           -> adds a fault of `orbhost serve --fault` for the answers to come
//   session_sent()        -> the frames the client sent: { {connection=, type=, user=, index=,
//                            opcode= and message= of a request, payload=}, ... }
//   session_received()    -> the frames the server sent the client, likewise (responses carry
//                            their message)
//   session_answer(op, s) -> requests with opcode `op` get `s` as their response
//   session_ignore(op)    -> requests with opcode `op` get no response
//   session_push(op, s)   -> the server sends a request to every logged-on client; its index
// and, over the scene (automation/):
//   find_all(q), find_one(q) -> objects / object or nil and the miss message; q is a path or
//                            { path=, name=, text=, text_contains=, component=, visible= }
//   describe(q)           -> how the query reads in messages
//   tap(obj | x, y), drag(obj | x, y, dx, dy, steps), type(text), key(name), keyboard_done(),
//   keyboard_cancel()     -> an action, begun (a Lua error says why it cannot be done)
//   step(action)          -> true once the action is over, after the frame it waited for
//   screenshot(name, threshold, max_pixels, max_ratio) -> passed, message (the golden picture)
//   dump_tree()           -> the widget tree as JSON text
//   save_failure(name)    -> the folder where the screen's picture and the tree dump were kept
#pragma once

#include <string>

#include "apps/orbhost/log_lines.h"
#include "devserver/dev_servers.h"
#include "luabridge/lua_api.h"

namespace orbhost {

struct TestNativesOptions {
  std::string goldens;  // the golden pictures' folder (the game's tests/__screenshots__)
  bool updateGoldens = false;
  std::string results;  // the folder for the failures' pictures and trees (empty: none kept)
};

// Pushes the natives' table onto L's stack; `log`, `servers` and `options` must outlive the
// state's use of it. Returns the table's handle for EndTestNatives.
void* PushTestNatives(lua_State* L, LogLines& log, devserver::DevServers& servers, const TestNativesOptions& options);
// Once the tests are over (while the table is still referenced): the functions fail from then on
// with "the test's client is gone" instead of reaching what they were given.
void EndTestNatives(void* natives);

}  // namespace orbhost
