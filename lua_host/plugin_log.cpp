/*
 * Sends each line a script logs to the engine's log and then, if one is set, to a single sink
 * shared by the process. LogFromLua gives the sink the level, the owner and the raw text;
 * PluginLine is a separate formatting step that takes those same three values.
 */
#include "lua_host/plugin_log.h"

#include "lua_host/lua_manager.h"
#include "luabridge/lua_error.h"

namespace luahost {
namespace {

PluginLineSink& Sink() {
  static PluginLineSink sink;
  return sink;
}

}  // namespace

void SetPluginLineSink(PluginLineSink sink) { Sink() = std::move(sink); }

void LogFromLua(engine::LogLevel level, std::string_view text) {
  engine::Debug::Write(level, text);
  const PluginLineSink& sink = Sink();
  if (!sink) return;
  // The manager's state: a line logged inside a Lua coroutine is owned by the code that resumed it.
  lua_State* L = LuaManager::L();
  std::string owner = L ? lua::OwnerOnStack(L).plugin : std::string();
  sink(level, owner.empty() ? "lua" : owner, text);
}

std::string PluginLine(engine::LogLevel level, const std::string& owner, std::string_view text) {
  const std::string prefix = owner + ": ";
  // Drops one leading owner at most. With owner "game" at Warning, "game: a\nb\n" loses its prefix
  // and its last newline and comes out as "game: warning: a\n  b".
  if (text.substr(0, prefix.size()) == prefix) text.remove_prefix(prefix.size());
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  std::string line = prefix;
  if (level == engine::LogLevel::Warning) line += "warning: ";
  else if (level == engine::LogLevel::Error) line += "error: ";
  for (char c : text) {
    line += c;
    if (c == '\n') line += "  ";
  }
  return line;
}

}  // namespace luahost
