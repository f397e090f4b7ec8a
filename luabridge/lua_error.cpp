/*
 * Turns a failed Lua call's message, traceback and stack place into one record, which goes first
 * to the observer and then to the log. The place is read by walking the Lua stack outward while
 * the error is being raised; the report later combines it with the message text. Chunk names stay
 * raw while locations and plugins are worked out from them, and are renamed only for display.
 * Observer and namer are process-wide and may be unset: without a namer names stay as they are,
 * without an observer the error is only logged.
 */
#include "luabridge/lua_error.h"

#include <cctype>
#include <exception>
#include <map>

#include "engine/debug.h"
#include "engine/error.h"

namespace lua {
namespace {

constexpr std::string_view kPlugScheme = "plug://";

// A static inside the function exists from its first use, so setting the observer works even
// during another file's static initialisation.
std::function<void(const LuaError&)>& Observer() {
  static std::function<void(const LuaError&)> observer;
  return observer;
}

std::function<std::optional<std::string>(std::string_view)>& Namer() {
  static std::function<std::optional<std::string>(std::string_view)> namer;
  return namer;
}

// A colon is not accepted, so a scanned name stops at the one before its line number. The cast is
// needed because isalnum is undefined for negative char values.
bool ChunkNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '/' || c == '-';
}

bool Digit(char c) { return c >= '0' && c <= '9'; }

// "<source>:<line>" at the start of a message (where Lua puts the place of an error), or "".
std::string LeadingLocation(std::string_view message) {
  for (std::size_t colon = message.find(':'); colon != std::string_view::npos; colon = message.find(':', colon + 1)) {
    std::string_view source = message.substr(0, colon);
    if (source.empty() || source.find_first_of(" \t\n") != std::string_view::npos) return {};
    std::size_t end = colon + 1;
    while (end < message.size() && Digit(message[end])) ++end;
    if (end > colon + 1 && end < message.size() && message[end] == ':') return std::string(message.substr(0, end));
  }
  return {};
}

// Chunk name from a frame's source: '@' (a named chunk) and '=' (a chosen name) taken off.
std::string SourceName(const lua_Debug& ar) {
  if (ar.source && (ar.source[0] == '@' || ar.source[0] == '=')) return ar.source + 1;
  return ar.short_src;
}

}  // namespace

void SetErrorObserver(std::function<void(const LuaError&)> observer) { Observer() = std::move(observer); }

void SetSourceNamer(std::function<std::optional<std::string>(std::string_view)> namer) { Namer() = std::move(namer); }

std::string PluginOfChunk(std::string_view chunk) {
  if (chunk.substr(0, kPlugScheme.size()) != kPlugScheme) return {};
  std::string_view rest = chunk.substr(kPlugScheme.size());
  std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos || slash == 0) return {};
  return std::string(rest.substr(0, slash));
}

std::string NameSources(std::string_view text) {
  const auto& namer = Namer();
  if (!namer) return std::string(text);
  std::string out;
  // The keys are views into text, which outlives the map; a nullopt answer is remembered too.
  std::map<std::string_view, std::optional<std::string>> asked;
  std::size_t done = 0;
  for (std::size_t at = text.find(kPlugScheme); at != std::string_view::npos; at = text.find(kPlugScheme, at + 1)) {
    std::size_t end = at + kPlugScheme.size();
    while (end < text.size() && ChunkNameChar(text[end])) ++end;
    // Only a place in a source ("<chunk>:<line>"), not a module name quoted in a message.
    if (end + 1 >= text.size() || text[end] != ':' || !Digit(text[end + 1])) continue;
    // Asked once per name: a message may repeat one many times, and the namer may look at files.
    std::string_view chunk = text.substr(at, end - at);
    auto known = asked.find(chunk);
    if (known == asked.end()) known = asked.emplace(chunk, namer(chunk)).first;
    const std::optional<std::string>& shown = known->second;
    if (!shown) continue;
    out.append(text.substr(done, at - done));
    out += *shown;
    done = end;
    // The loop adds one, so the search resumes exactly at end.
    at = end - 1;
  }
  out.append(text.substr(done));
  return out;
}

StackOwner OwnerOnStack(lua_State* L, int level) {
  StackOwner owner;
  lua_Debug ar;
  for (int i = level; lua_getstack(L, i, &ar); ++i) {
    if (!lua_getinfo(L, "S", &ar)) continue;
    if (ar.what && std::string_view(ar.what) == "C") continue;
    owner.inLua = true;
    if (ar.source && ar.source[0] == '@') {
      owner.plugin = PluginOfChunk(ar.source + 1);
      if (!owner.plugin.empty()) break;
    }
  }
  return owner;
}

ErrorPlace PlaceOnStack(lua_State* L, int level) {
  ErrorPlace place;
  lua_Debug ar;
  for (int i = level; lua_getstack(L, i, &ar); ++i) {
    if (!lua_getinfo(L, "Sl", &ar)) continue;
    if (ar.what && std::string_view(ar.what) == "C") continue;
    // Source and line come from the innermost Lua frame only, while the walk goes on outward for a
    // plugin, which may therefore belong to a caller of that frame.
    if (place.source.empty()) {
      place.source = SourceName(ar);
      place.line = ar.currentline;
    }
    if (ar.source && ar.source[0] == '@') {
      place.plugin = PluginOfChunk(ar.source + 1);
      if (!place.plugin.empty()) break;
    }
  }
  return place;
}

std::string ReportLuaError(std::string_view what, std::string_view text, const ErrorPlace* place,
                           std::string_view cause) {
  LuaError error;
  error.what = std::string(what);
  std::string_view message = text, traceback;
  // The last header is taken, so a message that itself quotes a traceback keeps it.
  if (std::size_t at = text.rfind("\nstack traceback:"); at != std::string_view::npos) {
    message = text.substr(0, at);
    traceback = text.substr(at + 1);
  }
  error.message = NameSources(message);
  error.traceback = NameSources(traceback);
  // The raw message is searched, because a name from the namer may contain spaces, which would end
  // the search early.
  if (std::string leading = LeadingLocation(message); !leading.empty()) error.location = NameSources(leading);
  else if (place && !place->source.empty() && place->line > 0)
    error.location = NameSources(place->source + ":" + std::to_string(place->line));
  if (place) {
    error.plugin = place->plugin;
    error.locals = place->locals;
  }

  std::string logged(what);
  logged += ": ";
  if (!cause.empty() && error.message.find(cause) == std::string::npos) logged += std::string(cause) + "; the Lua error: ";
  logged += error.message;
  if (!error.traceback.empty()) logged += "\n" + error.traceback;
  if (!error.locals.empty()) logged += "\n" + error.locals;
  if (!cause.empty() && error.message.find(cause) == std::string::npos)
    error.message = std::string(cause) + "; the Lua error: " + error.message;
  error.logged = logged;
  if (const auto& observer = Observer()) {
    try {
      observer(error);
    } catch (const std::exception& e) {
      engine::Debug::LogError("the observer of Lua errors failed: " + engine::DescribeException(e));
    }
  }
  engine::Debug::LogError(logged);
  return logged;
}

}  // namespace lua
