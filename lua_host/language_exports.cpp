// The language library's classes as Lua sees them, under "lang.": the string type with the
// static helpers scripts use (Empty, IsNullOrEmpty, Join, Format with numbered placeholders)
// and the list of 32-bit integers (lang.IntList(): Add, Count, Get and Set by index from 0,
// Insert, Remove, RemoveAt, Contains, IndexOf, Clear). A bad index, a value that is not a whole
// number or one outside the 32-bit range is a Lua error; so is a format past its bounds.
#include <cmath>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "engine/error.h"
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

// lang.String.Format(format, ...): the text in `out`, or the error text when it returns false.
// Nothing is pushed here: a Lua error (out of memory) must not unwind through this noexcept frame.
bool FormatText(lua_State* L, std::string& out) noexcept {
  try {
    if (lua_type(L, 1) != LUA_TSTRING) {
      out = std::string("bad argument #1 to 'lang.String.Format' (string expected, got ") + lua::TypeNameAt(L, 1) + ")";
      return false;
    }
    const int top = lua_gettop(L);
    std::vector<engine::FormatArg> args;
    args.reserve(static_cast<std::size_t>(top - 1));
    for (int i = 2; i <= top; ++i) args.push_back(lua::FormatArgAt(L, i));
    out = engine::FormatArgsChecked(lua::CheckString(L, 1), args.data(), args.size());
    return true;
  } catch (const std::exception& e) {
    try {
      out = std::string("lang.String.Format: ") + e.what();
    } catch (...) {
      out.clear();
    }
    return false;
  }
}

// The only C++ object left when Lua is entered is the text, bounded by the format's own limit.
int Format(lua_State* L) {
  std::string text;
  const bool ok = FormatText(L, text);
  lua_pushlstring(L, text.data(), text.size());
  if (ok) return 1;
  text = std::string();
  return lua_error(L);
}

// The list holds 32-bit integers: a fraction, a non-finite number or one outside the range is
// refused rather than cut to fit.
std::int32_t WholeValue(double value, const char* method) {
  if (!(std::isfinite(value) && value == std::trunc(value)))
    throw engine::HostError(std::string("lang.IntList.") + method + ": " + engine::Format("{0}", value) +
                            " is not a whole number (the list holds 32-bit integers)");
  if (value < -2147483648.0 || value > 2147483647.0)
    throw engine::HostError(std::string("lang.IntList.") + method + ": " + engine::Format("{0}", value) +
                            " is outside the range of the parameter type (a 32-bit integer)");
  return static_cast<std::int32_t>(value);
}

using luahost::IntList;
void Add(IntList& list, double value) { list.Add(WholeValue(value, "Add")); }
void Set(IntList& list, int index, double value) { list.Set(index, WholeValue(value, "Set")); }
void Insert(IntList& list, int index, double value) { list.Insert(index, WholeValue(value, "Insert")); }
bool Remove(IntList& list, double value) { return list.Remove(WholeValue(value, "Remove")); }
bool Contains(const IntList& list, double value) { return list.Contains(WholeValue(value, "Contains")); }
int IndexOf(const IntList& list, double value) { return list.IndexOf(WholeValue(value, "IndexOf")); }

}  // namespace

void ExportLanguageClasses(lua::Exports& exports) {
  exports.Class<StringType>("lang.String")
      .StaticProperty<&Empty>("Empty")
      .Static<&IsNullOrEmpty>("IsNullOrEmpty")
      .Static<&Join>("Join")
      .RawStatic("Format", &Format);
  exports.Class<IntList>("lang.IntList")
      .Constructor<>()
      .Property<&IntList::Count>("Count")
      .Method<&Add>("Add")
      .Method<&IntList::Get>("Get")
      .Method<&Set>("Set")
      .Method<&Insert>("Insert")
      .Method<&Remove>("Remove")
      .Method<&IntList::RemoveAt>("RemoveAt")
      .Method<&Contains>("Contains")
      .Method<&IndexOf>("IndexOf")
      .Method<&IntList::Clear>("Clear");
}
