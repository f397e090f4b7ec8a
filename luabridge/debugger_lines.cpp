// The lines that have code in a loaded chunk: every function's line info, nested ones included
// (LuaJIT: activelines of each prototype found through jit.util.funck; PUC Lua 5.1: the line
// info of the chunk's dump, which lists every prototype).
#include <cstdint>
#include <cstring>
#include <set>
#include <string>

#include "luabridge/debugger_lines.h"

namespace lua {
namespace {

#ifdef LUAJIT_VERSION
// Every bytecode's line of the prototype and of those nested in it (jit.util gives the nested
// prototypes of a function as constants).
constexpr const char* kWalker = R"lua(
local f, loaded = ...
local util = loaded["jit.util"]
if not util then
  local open = loaded.package and loaded.package.preload and loaded.package.preload["jit.util"]
  util = open and open("jit.util")
end
local lines, seen = {}, 0
if type(util) ~= "table" then return lines end
local function walk(p, depth)
  if depth > 200 or seen > 1000000 then return end
  local info = util.funcinfo(p)
  for pc = 1, info.bytecodes or 0 do
    local line = util.funcinfo(p, pc).currentline
    if line then lines[line] = true end
    seen = seen + 1
  end
  local i = -1
  while true do
    local k = util.funck(p, i)
    if k == nil then break end
    if type(k) == "proto" then walk(k, depth + 1) end
    i = i - 1
  end
end
walk(f, 0)
return lines
)lua";
#else
constexpr int kMaxNesting = 200;  // functions nested in a chunk's dump, at most
// A cursor over the bytes of a dump. A failed read clears ok for good: from then on reads give 0,
// skips do nothing and the loops stop, so callers test ok once, at the end.
struct Reader {
  const unsigned char* p;
  const unsigned char* end;
  int intSize = 4, sizeSize = 8, instrSize = 4, numberSize = 8;
  bool little = true;
  bool ok = true;

  // Builds the value from its most significant byte down, whichever end comes first in the dump.
  // Little-endian 2C 01 00 00 is read at offsets 3, 2, 1, 0 and gives 0x12C, 300.
  std::uint64_t Unsigned(int size) {
    if (!ok || size <= 0 || size > 8 || end - p < size) {
      ok = false;
      return 0;
    }
    std::uint64_t v = 0;
    for (int i = 0; i < size; ++i) {
      const int at = little ? size - 1 - i : i;
      v = (v << 8) | p[at];
    }
    p += size;
    return v;
  }
  // The cast brings back the sign: four FF bytes become -1, which Count then refuses.
  long long Int() { return static_cast<std::int32_t>(Unsigned(intSize)); }
  // Compares with the bytes left before moving p, so a huge length cannot carry p past end.
  void Skip(std::uint64_t n) {
    if (!ok || static_cast<std::uint64_t>(end - p) < n) ok = false;
    else p += n;
  }
  void String() { Skip(Unsigned(sizeSize)); }
  // Each counted element takes at least one byte, so a count above the bytes left cannot be real.
  // This also bounds the loops that use it.
  long long Count() {
    long long n = Int();
    if (n < 0 || n > end - p) ok = false;
    return ok ? n : 0;
  }
  // The format holds no offsets, so every part must be read in its stored order, even those not
  // needed here, to arrive at the line info.
  void Function(std::set<int>& lines, int depth) {
    if (depth > kMaxNesting) {
      ok = false;
      return;
    }
    String();
    Int();
    Int();
    // Four single bytes: upvalue count, parameter count, vararg flag and stack size.
    Skip(4);
    Skip(static_cast<std::uint64_t>(Count()) * instrSize);
    for (long long n = Count(); ok && n > 0; --n) {
      switch (Unsigned(1)) {
        case LUA_TNIL: break;
        case LUA_TBOOLEAN: Skip(1); break;
        case LUA_TNUMBER: Skip(numberSize); break;
        case LUA_TSTRING: String(); break;
        // The length of an unknown constant is unknown too, so nothing after it could be located.
        default: ok = false;
      }
    }
    // Nested functions are stored whole before this function's own line info; they add to the same
    // set.
    for (long long n = Count(); ok && n > 0; --n) Function(lines, depth + 1);
    for (long long n = Count(); ok && n > 0; --n) lines.insert(static_cast<int>(Int()));
    for (long long n = Count(); ok && n > 0; --n) {
      String();
      Int();
      Int();
    }
    for (long long n = Count(); ok && n > 0; --n) String();
  }
};

int Collect(lua_State*, const void* data, size_t size, void* ud) {
  static_cast<std::string*>(ud)->append(static_cast<const char*>(data), size);
  return 0;
}

void DumpedLines(lua_State* L, int fn, std::set<int>& lines) {
  std::string dump;
  // lua_dump takes the function on top of the stack and leaves it there, hence the copy and the
  // pop.
  lua_pushvalue(L, fn);
  lua_dump(L, &Collect, &dump);
  lua_pop(L, 1);
  // The header is 12 bytes; those at 6 to 10 give the byte order and the sizes that the Reader
  // needs.
  if (dump.size() < 12 || std::memcmp(dump.data(), "\x1bLua\x51", 5) != 0) return;
  Reader r{reinterpret_cast<const unsigned char*>(dump.data()) + 12,
           reinterpret_cast<const unsigned char*>(dump.data()) + dump.size()};
  r.little = dump[6] == 1;
  r.intSize = static_cast<unsigned char>(dump[7]);
  r.sizeSize = static_cast<unsigned char>(dump[8]);
  r.instrSize = static_cast<unsigned char>(dump[9]);
  r.numberSize = static_cast<unsigned char>(dump[10]);
  // Collected apart, so that a dump that fails halfway adds no lines.
  std::set<int> found;
  r.Function(found, 0);
  if (r.ok) lines.merge(found);
}
#endif

int CollectBody(lua_State* L) {
  auto* lines = static_cast<std::set<int>*>(lua_touserdata(L, 2));
#ifdef LUAJIT_VERSION
  lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
  if (luaL_loadstring(L, kWalker) != 0) return lua_error(L);
  lua_pushvalue(L, 1);
  // With the function, the pointer, _LOADED, the walker and the function's copy on the stack, -3
  // is slot 3, _LOADED.
  lua_pushvalue(L, -3);
  lua_call(L, 2, 1);
  lua_pushnil(L);
  while (lua_next(L, -2)) {
    // Drops the value and keeps the key on top, where the next lua_next expects it.
    lua_pop(L, 1);
    if (lua_type(L, -1) == LUA_TNUMBER) lines->insert(static_cast<int>(lua_tonumber(L, -1)));
  }
#else
  DumpedLines(L, 1, *lines);
#endif
  return 0;
}

}  // namespace

std::set<int> LinesWithCode(lua_State* L, int index) {
  std::set<int> lines;
  if (!lua_isfunction(L, index) || lua_iscfunction(L, index) || !lua_checkstack(L, 4)) return lines;
  // Made absolute before the pushes below shift relative indexes: with 5 values on the stack, -1
  // becomes 5.
  const int fn = index < 0 ? lua_gettop(L) + index + 1 : index;
  lua_pushcfunction(L, &CollectBody);
  lua_pushvalue(L, fn);
  lua_pushlightuserdata(L, &lines);
  try {
    // On an error the message is popped and the partial set dropped, so the caller gets the full
    // result or nothing.
    if (lua_pcall(L, 2, 0, 0) != 0) {
      lua_pop(L, 1);
      lines.clear();
    }
  } catch (...) {
    lines.clear();
  }
  // Source lines count from 1, so 0 names no line.
  lines.erase(0);
  return lines;
}

}  // namespace lua
