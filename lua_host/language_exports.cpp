// The language library's classes as Lua sees them, under "lang.": the string type with the
// static helpers scripts use (Empty, IsNullOrEmpty, Join, Format with numbered placeholders)
// and the list of 32-bit integers (lang.IntList(): Add, Count, Get and Set by index from 0,
// Insert, Remove, RemoveAt, Contains, IndexOf, Clear). A bad index or a value outside the 32-bit
// range is a Lua error.
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "engine/format.h"
#include "lua_host/export_list.h"
#include "lua_host/int_list.h"
#include "luabridge/format_arg.h"

namespace {

// The class Lua sees as the string type; it has static members only.
struct StringType {};

std::string Empty() { return {}; }
bool IsNullOrEmpty(const std::optional<std::string>& value) { return !value || value->empty(); }
std::string Join(const std::string& separator, const std::vector<std::string>& values) {
  std::string out;
  for (std::size_t i = 0; i < values.size(); ++i) out += (i ? separator : std::string()) + values[i];
  return out;
}

// lang.String.Format(format, ...): leaves the text, or the error text when it returns false.
bool FormatOnStack(lua_State* L) noexcept {
  try {
    if (lua_type(L, 1) != LUA_TSTRING) {
      const std::string text =
          std::string("bad argument #1 to 'lang.String.Format' (string expected, got ") + lua::TypeNameAt(L, 1) + ")";
      lua_pushlstring(L, text.data(), text.size());
      return false;
    }
    const int top = lua_gettop(L);
    std::vector<engine::FormatArg> args;
    args.reserve(static_cast<std::size_t>(top - 1));
    for (int i = 2; i <= top; ++i) args.push_back(lua::FormatArgAt(L, i));
    const std::string text = engine::FormatArgs(lua::CheckString(L, 1), args.data(), args.size());
    lua_pushlstring(L, text.data(), text.size());
    return true;
  } catch (const std::exception& e) {
    lua_pushstring(L, e.what());
    return false;
  }
}

// No C++ objects live in this frame when the error is raised.
int Format(lua_State* L) { return FormatOnStack(L) ? 1 : lua_error(L); }

}  // namespace

void ExportLanguageClasses(lua::Exports& exports) {
  exports.Class<StringType>("lang.String")
      .StaticProperty<&Empty>("Empty")
      .Static<&IsNullOrEmpty>("IsNullOrEmpty")
      .Static<&Join>("Join")
      .RawStatic("Format", &Format);
  using luahost::IntList;
  exports.Class<IntList>("lang.IntList")
      .Constructor<>()
      .Property<&IntList::Count>("Count")
      .Method<&IntList::Add>("Add")
      .Method<&IntList::Get>("Get")
      .Method<&IntList::Set>("Set")
      .Method<&IntList::Insert>("Insert")
      .Method<&IntList::Remove>("Remove")
      .Method<&IntList::RemoveAt>("RemoveAt")
      .Method<&IntList::Contains>("Contains")
      .Method<&IntList::IndexOf>("IndexOf")
      .Method<&IntList::Clear>("Clear");
}
