#include "lua_host/api_reference.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <set>
#include <optional>
#include <sstream>
#include <tuple>
#include <vector>

#include "lua_host/export_list.h"

namespace luahost {
namespace {

// Hand-kept: the asset type names LoadAsset takes and the text markup of labels. Not in the
// registry; kept short and next to the generator so the reference carries them.
constexpr const char* kHandWritten = R"(## Asset type names

`LoadAsset(path, type)` and the bundle loaders take the asset's type by name:
`"Texture2D"` (a picture), `"Sprite"`, `"Material"`, `"Font"`, `"TextAsset"` (text or bytes),
`"AudioClip"`, `"GameObject"` (a template), `"AssetBundleManifest"`.

## Text markup

A label with encoding on reads tags inside its text; a tag prints nothing and takes no width.
Anything in brackets that is not one of these tags is shown as text, and so is a `[` whose `]`
is more than 256 UTF-16 units on.

| Tag | Meaning |
|---|---|
| `[rrggbb]`, `[rrggbbaa]` | a colour in hex, from here on |
| `[-]` | ends the last colour |
| `[b]` `[/b]`, `[i]` `[/i]`, `[u]` `[/u]`, `[s]` `[/s]` | bold, italic, underline, strike-through |
| `[sub]` `[/sub]`, `[sup]` `[/sup]` | subscript, superscript |
| `[c]` `[/c]` | the style tag `c` and its end |
| `[url=link]` `[/url]` | a link |
)";

const std::set<std::string>& Keywords() {
  static const std::set<std::string> words = {"and",   "break", "do",  "else", "elseif", "end",    "false",
                                              "for",   "function", "goto", "if", "in",     "local",  "nil",
                                              "not",   "or",    "repeat", "return", "then", "true", "until",
                                              "while"};
  return words;
}

bool IsIdentifier(const std::string& s) {
  if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return !Keywords().contains(s);
}

std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03d", static_cast<unsigned char>(c));
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::vector<std::string> Split(const std::string& path) {
  std::vector<std::string> parts;
  std::stringstream in(path);
  std::string part;
  while (std::getline(in, part, '.')) parts.push_back(part);
  return parts;
}

// A Lua expression for the table at a dotted path ("a.b", a["end"]).
std::string LuaExpr(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) {
    if (out.empty()) out = IsIdentifier(p) ? p : "_G[" + Quoted(p) + "]";
    else out += IsIdentifier(p) ? "." + p : "[" + Quoted(p) + "]";
  }
  return out;
}

// The annotation name of a class: its path when every part is a name, else a quoted form.
std::string AnnotationName(const std::string& path) {
  for (const auto& p : Split(path))
    if (!IsIdentifier(p)) return Quoted(path);
  return path;
}

std::string FieldName(const std::string& name) { return IsIdentifier(name) ? name : "[" + Quoted(name) + "]"; }

// Markdown table cells: the bar separates cells.
std::string Cell(const std::string& s) {
  std::string out;
  for (char c : s) out += c == '|' ? std::string("\\|") : std::string(1, c);
  return out;
}

enum class Kind { ReadWrite, ReadOnly, WriteOnly, Method, Static };

struct Member {
  std::string name;
  Kind kind;
  bool isStatic = false;  // an accessor on the class table
  std::string type = "any";
  std::string value;  // an enumeration value as Lua text
};

struct Class {
  std::string path;
  std::vector<std::string> bases;
  bool constructible = false;
  bool isEnum = false;
  std::vector<Member> members;  // by name, then kind
};

Kind AccessorKind(const lua::ClassInfo::Accessor& a) {
  if (!a.get) return Kind::WriteOnly;
  return a.set ? Kind::ReadWrite : Kind::ReadOnly;
}

// A class whose only members are read-only values on its class table: an enumeration.
bool LooksLikeEnum(const lua::ClassInfo& info) {
  if (info.staticProperties.empty() || !info.methods.empty() || !info.statics.empty() || !info.properties.empty() ||
      info.constructor || !info.bases.empty())
    return false;
  return std::all_of(info.staticProperties.begin(), info.staticProperties.end(),
                     [](const auto& a) { return a.get && !a.set; });
}

const char* const kReadMember = R"(
  local path, key = ...
  local t = _G
  for part in string.gmatch(path, "[^.]+") do t = t[part] end
  return t[key])";

// The Lua text of a number, string or boolean at the top (nil for other values), popped.
std::optional<std::string> LiteralOf(lua_State* L) {
  std::optional<std::string> out;
  switch (lua_type(L, -1)) {
    case LUA_TNUMBER: {
      double d = lua_tonumber(L, -1);
      char buf[40];
      if (std::floor(d) == d && std::fabs(d) < 1e15) std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(d));
      else std::snprintf(buf, sizeof buf, "%.17g", d);
      out = buf;
      break;
    }
    case LUA_TSTRING: out = Quoted(lua_tostring(L, -1)); break;
    case LUA_TBOOLEAN: out = lua_toboolean(L, -1) ? "true" : "false"; break;
    default: break;
  }
  lua_pop(L, 1);
  return out;
}

// Reads path.key in the state (nullopt when it raises or is not a plain value).
std::optional<std::string> ReadLiteral(lua_State* L, const std::string& path, const std::string& key) {
  int top = lua_gettop(L);
  if (luaL_loadstring(L, kReadMember) != 0) {
    lua_settop(L, top);
    return std::nullopt;
  }
  lua_pushlstring(L, path.data(), path.size());
  lua_pushlstring(L, key.data(), key.size());
  if (lua_pcall(L, 2, 1, 0) != 0) {
    lua_settop(L, top);
    return std::nullopt;
  }
  auto out = LiteralOf(L);
  lua_settop(L, top);
  return out;
}

std::vector<Class> Collect(const lua::Exports& exports, lua_State* L) {
  // A class declared again replaces its earlier declaration, as binding does.
  std::map<std::string, const lua::ClassInfo*> byPath;
  for (const lua::ClassInfo* info : exports.classes()) byPath[info->path] = info;
  std::vector<Class> out;
  for (const auto& [path, info] : byPath) {
    Class c;
    c.path = path;
    c.constructible = info->constructor != nullptr;
    c.isEnum = LooksLikeEnum(*info);
    for (const auto& b : info->bases) c.bases.push_back(lua::DescribeClass(b.info));
    // Later declarations of a name win, as they do in the bound tables.
    std::map<std::pair<std::string, int>, Member> members;
    auto add = [&](Member m, int group) { members[{m.name, group}] = std::move(m); };
    for (const auto& m : info->methods) add({m.name, Kind::Method}, 0);
    for (const auto& p : info->properties) {
      Member m{p.name, AccessorKind(p)};
      if (m.kind == Kind::WriteOnly) m.type = "function";
      add(std::move(m), 1);
    }
    for (const auto& s : info->statics) add({s.name, Kind::Static, true}, 2);
    for (const auto& p : info->staticProperties) {
      Member m{p.name, AccessorKind(p), true};
      if (m.kind == Kind::WriteOnly) m.type = "function";
      if (c.isEnum && L) {
        if (auto v = ReadLiteral(L, path, p.name)) {
          m.value = *v;
          m.type = v->front() == '"' ? "string" : (*v == "true" || *v == "false") ? "boolean" : "number";
        }
      }
      add(std::move(m), 3);
    }
    for (auto& [key, m] : members) c.members.push_back(std::move(m));
    out.push_back(std::move(c));
  }
  return out;
}

// ---- the math types, read from the state's global tables

struct MathMember {
  std::string name;
  std::string what;  // "field", "property", "constant", "function"
  std::string type;
};

struct MathType {
  std::string name;
  std::vector<MathMember> members;
};

// The type name of the value at the top: a math type's name, a class path or Lua's type name.
std::string TypeOfTop(lua_State* L) {
  if (lua::Box* box = lua::ToBox(L, -1)) return box->cls->path;
  if (lua_istable(L, -1) && lua_getmetatable(L, -1)) {
    lua_getfield(L, -1, "__typename");
    std::string name = lua_isstring(L, -1) ? lua_tostring(L, -1) : "table";
    lua_pop(L, 2);
    return name;
  }
  if (lua_isnil(L, -1)) return "nil";
  return lua_typename(L, lua_type(L, -1));
}

// The upvalue called `name` of the function at `index`; pushes it (nil when absent).
void PushUpvalue(lua_State* L, int index, const char* name) {
  for (int i = 1;; ++i) {
    const char* n = lua_getupvalue(L, index, i);
    if (!n) break;
    if (std::string(n) == name) return;
    lua_pop(L, 1);
  }
  lua_pushnil(L);
}

// For each string key of the table at the top: name -> the type of what `call` gives (called
// with a fresh value of the type at `sample` when `withSample`).
void ReadCallables(lua_State* L, int sample, bool withSample, const char* what, std::vector<MathMember>& out) {
  int table = lua_gettop(L);
  if (!lua_istable(L, table)) return;
  lua_pushnil(L);
  while (lua_next(L, table)) {
    if (lua_type(L, -2) == LUA_TSTRING && lua_isfunction(L, -1)) {
      std::string name = lua_tostring(L, -2);
      if (withSample) lua_pushvalue(L, sample);
      std::string type = lua_pcall(L, withSample ? 1 : 0, 1, 0) == 0 ? TypeOfTop(L) : "any";
      lua_pop(L, 1);
      out.push_back({name, what, type});
    } else {
      lua_pop(L, 1);
    }
  }
}

std::vector<MathType> CollectMath(lua_State* L) {
  std::vector<MathType> out;
  if (!L) return out;
  int top = lua_gettop(L);
  for (const char* name : {"Color", "Quaternion", "Vector2", "Vector3"}) {
    lua_getglobal(L, name);
    if (!lua_istable(L, -1)) {
      lua_settop(L, top);
      continue;
    }
    int methods = lua_gettop(L);
    MathType t{name, {}};
    // A default value: its raw fields are the components.
    lua_pushvalue(L, methods);
    if (lua_pcall(L, 0, 1, 0) != 0 || !lua_istable(L, -1)) {
      lua_settop(L, top);
      continue;
    }
    int sample = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, sample)) {
      if (lua_type(L, -2) == LUA_TSTRING) t.members.push_back({lua_tostring(L, -2), "field", TypeOfTop(L)});
      lua_pop(L, 1);
    }
    lua_pushnil(L);
    while (lua_next(L, methods)) {
      if (lua_type(L, -2) == LUA_TSTRING && lua_isfunction(L, -1)) {
        std::string key = lua_tostring(L, -2);
        if (key.rfind("__", 0) != 0) t.members.push_back({key, "function", "any"});
      }
      lua_pop(L, 1);
    }
    // Computed properties sit in the values' __index, constants in the type table's.
    lua_getfield(L, methods, "__index");
    if (lua_isfunction(L, -1)) {
      PushUpvalue(L, -1, "props");
      ReadCallables(L, sample, true, "property", t.members);
    }
    lua_settop(L, sample);
    if (lua_getmetatable(L, methods)) {
      lua_getfield(L, -1, "__index");
      if (lua_isfunction(L, -1)) {
        PushUpvalue(L, -1, "consts");
        ReadCallables(L, sample, false, "constant", t.members);
      }
    }
    lua_settop(L, top);
    std::sort(t.members.begin(), t.members.end(),
              [](const MathMember& a, const MathMember& b) { return std::tie(a.name, a.what) < std::tie(b.name, b.what); });
    out.push_back(std::move(t));
  }
  return out;
}

// ---- Markdown

const char* KindText(const Member& m, bool isEnum) {
  if (isEnum) return "value";
  switch (m.kind) {
    case Kind::ReadWrite: return m.isStatic ? "static property, read/write" : "property, read/write";
    case Kind::ReadOnly: return m.isStatic ? "static property, read-only" : "property, read-only";
    case Kind::WriteOnly: return m.isStatic ? "static callback, write-only" : "callback, write-only";
    case Kind::Method: return "method";
    case Kind::Static: return "static function";
  }
  return "";
}

std::string Usage(const Class& c, const Member& m) {
  std::string on = m.isStatic || m.kind == Kind::Static ? c.path : "obj";
  std::string access = IsIdentifier(m.name) ? on + "." + m.name : on + "[" + Quoted(m.name) + "]";
  switch (m.kind) {
    case Kind::Method: return IsIdentifier(m.name) ? "obj:" + m.name + "(...)" : access + "(obj, ...)";
    case Kind::Static: return access + "(...)";
    case Kind::WriteOnly: return access + " = function(...) end";
    case Kind::ReadWrite: return access + " = v";
    case Kind::ReadOnly: return m.value.empty() ? access : access + " == " + m.value;
  }
  return access;
}

std::string Anchor(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

std::string Markdown(const std::vector<Class>& classes, const std::vector<MathType>& math) {
  std::ostringstream md;
  md << "# Lua API reference\n\n"
        "Generated from the Lua bridge's registry by `lua_host/api_reference.cpp`; do not edit by hand.\n"
        "After changing an export, regenerate it and the annotation files in `docs/lua/`:\n\n"
        "    ORB_UPDATE_API_DOCS=1 build/release/lua_host/orb_lua_host_tests --gtest_filter='ApiReference.*'\n\n"
        "The registry keeps each member's kind but not its C++ types: values, parameters and results\n"
        "read `any` except callbacks, which take a function. Members of a base class apply to the\n"
        "classes derived from it. `obj` stands for an object of the class.\n\n";
  md << "## Math types\n\n"
        "Values of these global types are Lua tables, passed by value; calling the type table makes one\n"
        "(missing components are 0, alpha and `w` are 1). Functions are called on the type\n"
        "(`Vector3.Distance(a, b)`) or on a value (`v:Normalized()`); properties are computed on read;\n"
        "constants give a fresh value on each read.\n\n";
  for (const auto& t : math) {
    md << "### " << t.name << "\n\n| Member | Kind | Type |\n|---|---|---|\n";
    for (const auto& m : t.members) md << "| `" << Cell(m.name) << "` | " << m.what << " | " << Cell(m.type) << " |\n";
    md << "\n";
  }
  md << "## Classes\n\n";
  for (const auto& c : classes) md << "- [`" << c.path << "`](#" << Anchor(c.path) << ")" << (c.isEnum ? " (enumeration)" : "") << "\n";
  md << "\n";
  for (const auto& c : classes) {
    md << "### " << c.path << "\n\n";
    if (c.isEnum) md << "Enumeration.\n";
    for (const auto& b : c.bases) md << "Derives from `" << b << "`.\n";
    if (!c.isEnum) {
      md << (c.constructible ? "Created by calling the class: `" + c.path + "(...)`.\n"
                             : "Not created from Lua.\n");
    }
    if (c.members.empty()) {
      md << "\nNo members of its own.\n\n";
      continue;
    }
    md << "\n| Member | Kind | Use | Type |\n|---|---|---|---|\n";
    for (const auto& m : c.members)
      md << "| `" << Cell(m.name) << "` | " << KindText(m, c.isEnum) << " | `" << Cell(Usage(c, m)) << "` | " << m.type
         << " |\n";
    md << "\n";
  }
  md << kHandWritten;
  return md.str();
}

// ---- annotations

// Namespaces first, each table before what is inside it.
bool PathLess(const std::string& a, const std::string& b) { return Split(a) < Split(b); }

std::string ClassAnnotations(const std::vector<Class>& classes) {
  std::ostringstream out;
  out << "---@meta\n"
         "-- The host classes seen from Lua, for the Lua language server. Generated from the bridge's\n"
         "-- registry by lua_host/api_reference.cpp (see docs/lua-api.md); do not edit by hand.\n"
         "-- Types the registry does not keep read `any`.\n\n";
  std::set<std::string> classPaths;
  for (const auto& c : classes) classPaths.insert(c.path);
  std::vector<std::string> tables;  // every class and namespace path
  std::set<std::string> seen;
  for (const auto& c : classes) {
    auto parts = Split(c.path);
    std::string prefix;
    for (const auto& p : parts) {
      prefix += (prefix.empty() ? "" : ".") + p;
      if (seen.insert(prefix).second) tables.push_back(prefix);
    }
  }
  std::sort(tables.begin(), tables.end(), PathLess);
  std::map<std::string, const Class*> byPath;
  for (const auto& c : classes) byPath[c.path] = &c;
  for (const auto& path : tables) {
    std::string expr = LuaExpr(Split(path));
    auto it = byPath.find(path);
    if (it == byPath.end()) {
      out << expr << " = {}\n\n";
      continue;
    }
    const Class& c = *it->second;
    std::string name = AnnotationName(c.path);
    if (c.isEnum) {
      out << "---@enum " << name << "\n" << expr << " = {\n";
      for (const auto& m : c.members)
        out << "  " << (IsIdentifier(m.name) ? m.name : "[" + Quoted(m.name) + "]") << " = "
            << (m.value.empty() ? "nil" : m.value) << ",\n";
      out << "}\n\n";
      continue;
    }
    out << "---@class " << name;
    for (size_t i = 0; i < c.bases.size(); ++i) out << (i ? ", " : " : ") << AnnotationName(c.bases[i]);
    out << "\n";
    for (const auto& m : c.members) {
      if (m.kind == Kind::Method || m.kind == Kind::Static) continue;
      out << "---@field " << FieldName(m.name) << " " << m.type;
      if (m.kind == Kind::ReadOnly) out << " read-only";
      else if (m.kind == Kind::WriteOnly) out << " write-only: assign a function";
      if (m.isStatic) out << (m.kind == Kind::ReadWrite ? " static" : ", static");
      out << "\n";
    }
    if (c.constructible) out << "---@overload fun(...: any): " << name << "\n";
    out << expr << " = {}\n\n";
    for (const auto& m : c.members) {
      if (m.kind != Kind::Method && m.kind != Kind::Static) continue;
      out << "---@param ... any\n---@return any\n";
      bool method = m.kind == Kind::Method;
      if (IsIdentifier(m.name)) {
        out << "function " << expr << (method ? ":" : ".") << m.name << "(...) end\n\n";
      } else {
        out << expr << "[" << Quoted(m.name) << "] = function(" << (method ? "self, " : "") << "...) end\n\n";
      }
    }
  }
  return out.str();
}

std::string MathAnnotations(const std::vector<MathType>& math) {
  std::ostringstream out;
  out << "---@meta\n"
         "-- The global math value types, for the Lua language server. Generated by\n"
         "-- lua_host/api_reference.cpp (see docs/lua-api.md); do not edit by hand.\n\n";
  for (const auto& t : math) {
    out << "---@class " << t.name << "\n";
    for (const auto& m : t.members) {
      if (m.what == "function") continue;
      out << "---@field " << FieldName(m.name) << " " << (m.type == "nil" ? "any" : m.type);
      if (m.what != "field") out << " " << m.what;
      out << "\n";
    }
    out << "---@overload fun(...: number): " << t.name << "\n" << t.name << " = {}\n\n";
    for (const auto& m : t.members) {
      if (m.what != "function") continue;
      out << "---@param ... any\n---@return any\n";
      if (IsIdentifier(m.name)) out << "function " << t.name << "." << m.name << "(...) end\n\n";
      else out << t.name << "[" << Quoted(m.name) << "] = function(...) end\n\n";
    }
  }
  return out.str();
}

}  // namespace

ApiReference GenerateApiReference(const lua::Exports& exports, lua_State* L) {
  std::vector<Class> classes = Collect(exports, L);
  std::vector<MathType> math = CollectMath(L);
  ApiReference ref;
  ref.markdown = Markdown(classes, math);
  ref.files["classes.lua"] = ClassAnnotations(classes);
  ref.files["math_types.lua"] = MathAnnotations(math);
  return ref;
}

ApiReference GenerateHostApiReference(lua_State* L) {
  lua::Exports exports;
  for (const auto& fn : HostExportFunctions()) fn(exports);
  return GenerateApiReference(exports, L);
}

}  // namespace luahost
