// Short texts of Lua values and of a frame's locals, for error reports and the debugger; and the
// record of loaded chunks.
#include <cmath>
#include <cstdio>

#include "luabridge/debug_hooks.h"
#include "luabridge/lua_error.h"
#include "luabridge/stack.h"
#include "luabridge/value.h"
#include "luabridge/runtime.h"

namespace lua {
namespace {

constexpr std::size_t kChunkTextLimit = std::size_t{4} << 20;   // one chunk's kept text
constexpr std::size_t kChunkTextTotal = std::size_t{64} << 20;  // every kept text together
constexpr int kCountLimit = 100000;                               // keys counted in a summary

// Text over the limit is cut and gets "..." on top of it. The end moves back while it points at a
// continuation byte: for 61 C3 B1 62 and limit 2 it goes from B1 to C3, leaving "a...".
std::string Cut(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return std::string(text);
  // Not inside a UTF-8 sequence.
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end)) + "...";
}

std::string Quoted(std::string_view s, std::size_t limit) {
  std::string out = "\"";
  // One byte more than the limit is enough to make Cut shorten the result, without escaping all of
  // a long string.
  for (char c : s.substr(0, std::min(s.size(), limit + 1))) {
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else if (c == '"') out += "\\\"";
    else if (c == '\\') out += "\\\\";
    else if (static_cast<unsigned char>(c) < 0x20) out += '?';
    else out += c;
  }
  // The added 1 is for the opening quote. With limit 3, abcdef gives "abc..." (6 bytes).
  if (s.size() > limit) return Cut(out, limit + 1) + "\" (" + std::to_string(s.size()) + " bytes)";
  return out + "\"";
}

// After '@' or '=' the source is a name; otherwise it can be the chunk's whole text, so the
// shortened short_src is used.
std::string SourceOf(const lua_Debug& ar) {
  if (ar.source && (ar.source[0] == '@' || ar.source[0] == '=')) return ar.source + 1;
  return ar.short_src;
}

}  // namespace

std::string DescribeValue(lua_State* L, int index, std::size_t limit) {
  if (!lua_checkstack(L, 4)) return "?";
  switch (lua_type(L, index)) {
    case LUA_TNONE:
    case LUA_TNIL: return "nil";
    case LUA_TBOOLEAN: return lua_toboolean(L, index) ? "true" : "false";
    case LUA_TNUMBER: {
      const lua_Number n = lua_tonumber(L, index);
      char buf[64];
      // Whole numbers below 1e15 print with all their digits, where %.14g would round a 15-digit
      // one to an exponent form. Infinities and NaN take the other branch.
      if (std::isfinite(n) && n == std::floor(n) && std::fabs(n) < 1e15) std::snprintf(buf, sizeof buf, "%.0f", n);
      else std::snprintf(buf, sizeof buf, "%.14g", n);
      return buf;
    }
    case LUA_TSTRING: {
      size_t len = 0;
      const char* s = lua_tolstring(L, index, &len);
      return Quoted(std::string_view(s, len), limit);
    }
    case LUA_TTABLE: {
      // The pushes below would shift a relative index; pseudo-indexes stay as they are.
      const int t = index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(L) + index + 1 : index;
      const int indexed = static_cast<int>(lua_objlen(L, t));
      int named = 0;
      bool more = false;
      lua_pushnil(L);
      while (lua_next(L, t)) {
        lua_pop(L, 1);
        if (lua_type(L, -1) == LUA_TNUMBER) {
          const lua_Number k = lua_tonumber(L, -1);
          // Keys from 1 to the length are already counted as indexed; others, such as 0, 1.5 or a
          // number past the length, count as named. {10, 20, x = 1} gives "table (2 indexed, 1
          // named)".
          if (k >= 1 && k <= indexed && k == std::floor(k)) continue;
        }
        if (++named >= kCountLimit) {
          more = true;
          // Leaving early keeps the key on the stack, while a finished lua_next has already
          // removed it.
          lua_pop(L, 1);
          break;
        }
      }
      std::string text = "table";
      if (indexed == 0 && named == 0) return "table (empty)";
      text += " (";
      if (indexed > 0) text += std::to_string(indexed) + " indexed";
      if (indexed > 0 && named > 0) text += ", ";
      if (named > 0) text += std::to_string(named) + (more ? "+" : "") + " named";
      return text + ")";
    }
    case LUA_TFUNCTION: {
      if (lua_iscfunction(L, index)) return "function (host)";
      lua_Debug ar;
      lua_pushvalue(L, index);
      // The ">" makes lua_getinfo pop the function pushed above, so the stack is level again.
      if (!lua_getinfo(L, ">S", &ar)) return "function";
      return "function " + Cut(SourceOf(ar), limit) + ":" + std::to_string(ar.linedefined);
    }
    case LUA_TUSERDATA: {
      if (Box* box = ToBox(L, index)) return std::string(box->cls->path) + (box->alive() ? "" : " (destroyed)");
      return "userdata";
    }
    case LUA_TLIGHTUSERDATA: return "light userdata";
    case LUA_TTHREAD: return "thread";
    default: return luaL_typename(L, index);
  }
}

// Describes the first frame at or above the given level that is not a C function, so a host
// function on top is passed over. The text is empty when there is no such frame, nothing was
// listed or an exception came up.
std::string FrameLocalsText(lua_State* L, int level, int maxEntries) {
  try {
    lua_Debug ar;
    for (;; ++level) {
      if (!lua_getstack(L, level, &ar)) return {};
      if (!lua_getinfo(L, "Sln", &ar)) return {};
      if (!(ar.what && std::string_view(ar.what) == "C")) break;
    }
    if (!lua_checkstack(L, 8)) return {};
    std::string head = "locals at " + SourceOf(ar) + ":" + std::to_string(ar.currentline);
    if (ar.name) head += std::string(" in function '") + ar.name + "'";
    else if (ar.what && std::string_view(ar.what) == "main") head += " in the main chunk";
    head += ":";
    std::string text = NameSources(head);
    int entries = 0, left = 0;
    // Expects the value on top of the stack and pops it whether it is listed or only counted as
    // left over.
    auto add = [&](const char* name) {
      if (entries >= maxEntries) {
        ++left;
      } else {
        text += "\n\t";
        text += name;
        text += " = " + DescribeValue(L, -1, 60);
        ++entries;
      }
      lua_pop(L, 1);
    };
    for (int n = 1;; ++n) {
      const char* name = lua_getlocal(L, &ar, n);
      if (!name) break;
      // Names in parentheses are Lua's internal slots, such as loop state and temporaries. Their
      // value was pushed all the same and must be popped.
      if (name[0] == '(') {
        lua_pop(L, 1);
        continue;
      }
      add(name);
    }
    if (lua_getinfo(L, "f", &ar)) {
      bool header = false;
      for (int n = 1;; ++n) {
        const char* name = lua_getupvalue(L, -1, n);
        if (!name) break;
        // Upvalues share the limit with the locals, and the heading appears only if one still
        // fits. With a limit of 3, two locals and four upvalues, one upvalue is listed and "...
        // and 3 more" follows.
        if (!header && entries < maxEntries) {
          text += "\nupvalues:";
          header = true;
        }
        add(name[0] ? name : "?");
      }
      lua_pop(L, 1);
    }
    if (left > 0) text += "\n\t... and " + std::to_string(left) + " more";
    return entries > 0 ? text : std::string();
  } catch (...) {
    return {};
  }
}

// Exceptions end here, so a failed record does not disturb the load.
void NoteChunkLoaded(lua_State* L, std::string_view chunk, std::string_view bytes) noexcept {
  try {
    auto token = TokenOf(L);
    if (!token) return;
    std::string name(chunk.substr(!chunk.empty() && (chunk[0] == '@' || chunk[0] == '=') ? 1 : 0));
    auto& slot = token->chunks[name];
    // A chunk loaded again under its name replaces the old text, whose size must leave the total
    // before the new one is measured against it.
    if (slot) token->chunkBytes -= slot->size();
    slot.reset();
    // A text that does not fit is not kept and no other is dropped for it: with 62 MiB held, a 3
    // MiB chunk is refused. Its name stays in the record without text.
    if (bytes.size() <= kChunkTextLimit && token->chunkBytes + bytes.size() <= kChunkTextTotal) {
      slot = std::string(bytes);
      token->chunkBytes += bytes.size();
    }
    // Comes after the record is updated, and also for chunks whose text was not kept.
    if (token->debugger) token->debugger->ChunkLoaded(L, name);
  } catch (...) {
  }
}

}  // namespace lua
