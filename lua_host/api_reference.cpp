#include "lua_host/api_reference.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>
#include <span>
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

struct Param {
  std::string name;
  std::string type;
};

// One way of calling a function: unknown (a raw function) reads `(...) -> any`.
struct Overload {
  bool known = false;
  std::vector<Param> params;
  std::vector<std::string> results;  // empty: returns nothing
};

struct Member {
  std::string name;
  Kind kind;
  bool isStatic = false;  // an accessor on the class table
  std::string type = "any";
  std::string value;  // an enumeration value as Lua text
  std::string doc;
  std::vector<Overload> overloads;  // methods and statics
};

struct Class {
  std::string path;
  std::string doc;
  std::vector<std::string> bases;
  bool constructible = false;
  bool isEnum = false;
  std::vector<Overload> constructors;
  std::string constructorDoc;
  std::vector<Member> members;  // by name, then kind
};

// A description on one line.
std::string OneLine(const char* text) {
  std::string out;
  if (!text) return out;
  for (const char* c = text; *c; ++c) out += (*c == '\n' || *c == '\r') ? ' ' : *c;
  return out;
}

// "name, loop" -> {"name", "loop"}; "texts: table" also names a type where the C++ one is open
// (a Lua value). Spaces are dropped.
std::vector<Param> ParamNames(const char* list) {
  std::vector<Param> names;
  if (!list) return names;
  std::string text;
  for (const char* c = list;; ++c) {
    if (*c == ',' || *c == '\0') {
      size_t colon = text.find(':');
      names.push_back({text.substr(0, colon), colon == std::string::npos ? "" : text.substr(colon + 1)});
      text.clear();
      if (*c == '\0') break;
    } else if (!std::isspace(static_cast<unsigned char>(*c))) {
      text += *c;
    }
  }
  return names;
}

std::string TypeText(lua::TypeNameFn fn) { return fn ? fn() : "any"; }

std::vector<Overload> OverloadsOf(std::span<const lua::Signature> signatures, const lua::Doc& doc) {
  std::vector<Overload> out;
  // Overloads' names are separated by ';' ("to; from, to"); the last list serves the rest.
  std::vector<std::string> lists;
  if (doc.params) {
    std::string all = doc.params;
    for (size_t start = 0;;) {
      size_t end = all.find(';', start);
      lists.push_back(all.substr(start, end == std::string::npos ? std::string::npos : end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  for (size_t k = 0; k < signatures.size(); ++k) {
    const lua::Signature& sig = signatures[k];
    std::vector<Param> names =
        lists.empty() ? std::vector<Param>{} : ParamNames(lists[std::min(k, lists.size() - 1)].c_str());
    Overload o{.known = true};
    for (size_t i = 0; i < sig.params.size(); ++i) {
      Param p{"a" + std::to_string(i + 1), TypeText(sig.params[i])};
      if (i < names.size() && IsIdentifier(names[i].name)) p.name = names[i].name;
      if (i < names.size() && !names[i].type.empty() && p.type == "any") p.type = names[i].type;
      o.params.push_back(std::move(p));
    }
    for (auto fn : sig.results) {
      o.results.push_back(TypeText(fn));
      if (doc.neverNil && o.results.back().ends_with('?')) o.results.back().pop_back();
    }
    out.push_back(std::move(o));
  }
  if (out.empty()) out.push_back({});
  return out;
}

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
    c.doc = OneLine(info->doc);
    c.constructible = info->constructor != nullptr;
    if (c.constructible) {
      c.constructors = OverloadsOf(info->constructorSignatures, info->constructorDoc);
      c.constructorDoc = OneLine(info->constructorDoc.text);
      // Calling the class gives an object, never nil.
      for (auto& o : c.constructors)
        for (auto& r : o.results)
          if (!r.empty() && r.back() == '?') r.pop_back();
    }
    c.isEnum = LooksLikeEnum(*info);
    for (const auto& b : info->bases) c.bases.push_back(lua::DescribeClass(b.info));
    // Later declarations of a name win, as they do in the bound tables.
    std::map<std::pair<std::string, int>, Member> members;
    auto add = [&](Member m, int group) { members[{m.name, group}] = std::move(m); };
    auto function = [](const lua::ClassInfo::Member& f, Kind kind) {
      Member m{f.name, kind, kind == Kind::Static};
      m.type.clear();
      m.doc = OneLine(f.doc.text);
      m.overloads = OverloadsOf(f.signatures, f.doc);
      return m;
    };
    auto accessor = [](const lua::ClassInfo::Accessor& a, bool isStatic) {
      Member m{a.name, AccessorKind(a), isStatic};
      m.type = TypeText(a.type);
      if (m.kind == Kind::WriteOnly && m.type == "any") m.type = "function";
      if (a.doc.neverNil && m.type.ends_with('?')) m.type.pop_back();
      m.doc = OneLine(a.doc.text);
      return m;
    };
    for (const auto& m : info->methods) add(function(m, Kind::Method), 0);
    for (const auto& p : info->properties) add(accessor(p, false), 1);
    for (const auto& s : info->statics) add(function(s, Kind::Static), 2);
    for (const auto& p : info->staticProperties) {
      Member m = accessor(p, true);
      if (c.isEnum && L) {
        if (auto v = ReadLiteral(L, path, p.name)) {
          m.value = *v;
          bool whole = v->find_first_of(".eEn") == std::string::npos;  // not 1.5, 1e300, nan, inf
          m.type = v->front() == '"'                        ? "string"
                   : (*v == "true" || *v == "false")        ? "boolean"
                   : whole                                  ? "integer"
                                                            : "number";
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

std::string ParamList(const Overload& o, bool typed) {
  if (!o.known) return "...";
  std::string out;
  for (const auto& p : o.params) out += (out.empty() ? "" : ", ") + p.name + (typed ? ": " + p.type : "");
  return out;
}

std::string ResultList(const Overload& o) {
  if (!o.known) return "any";
  std::string out;
  for (const auto& r : o.results) out += (out.empty() ? "" : ", ") + r;
  return out;
}

// "name(a: integer) -> string" after `callee`.
std::string Call(const std::string& callee, const Overload& o, const std::string& self = "") {
  std::string params = ParamList(o, true);
  std::string out = callee + "(" + self + (self.empty() || params.empty() ? "" : ", ") + params + ")";
  std::string results = ResultList(o);
  return results.empty() ? out : out + " -> " + results;
}

std::string Usage(const Class& c, const Member& m) {
  std::string on = m.isStatic || m.kind == Kind::Static ? c.path : "obj";
  std::string access = IsIdentifier(m.name) ? on + "." + m.name : on + "[" + Quoted(m.name) + "]";
  switch (m.kind) {
    case Kind::Method:
    case Kind::Static: {
      std::string out;
      for (const auto& o : m.overloads) {
        if (!out.empty()) out += "`<br>`";
        if (m.kind == Kind::Static) out += Call(access, o);
        else if (IsIdentifier(m.name)) out += Call("obj:" + m.name, o);
        else out += Call(access, o, "obj");
      }
      return out;
    }
    case Kind::WriteOnly: return access + " = function(...) end";
    case Kind::ReadWrite: return access + " = v";
    case Kind::ReadOnly: return m.value.empty() ? access : access + " == " + m.value;
  }
  return access;
}

// The Type column: a value's type, or what a function gives (nil when nothing).
std::string TypeColumn(const Member& m) {
  if (m.kind != Kind::Method && m.kind != Kind::Static) return m.type;
  std::vector<std::string> seen;
  std::string out;
  for (const auto& o : m.overloads) {
    std::string r = ResultList(o);
    if (r.empty()) r = "nil";
    if (std::find(seen.begin(), seen.end(), r) != seen.end()) continue;
    seen.push_back(r);
    out += (out.empty() ? "" : "<br>") + r;
  }
  return out;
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
        "Types are Lua's: `integer` is a whole number, `T?` may be nil, `T[]` is an array and\n"
        "`table<string, T>` a table by name; a class path (`engine.GameObject`) is an object of that\n"
        "class or of one derived from it, and `any` is open. Parameters the export does not name read\n"
        "`a1`, `a2`, ... Descriptions come from the declarations. Members of a base class apply to the\n"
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
    if (!c.doc.empty()) md << c.doc << "\n\n";
    if (c.isEnum) md << "Enumeration.\n";
    for (const auto& b : c.bases) md << "Derives from `" << b << "`.\n";
    if (!c.isEnum) {
      if (c.constructible) {
        md << "Created by calling the class:";
        for (size_t i = 0; i < c.constructors.size(); ++i)
          md << (i ? " or" : "") << " `" << Call(c.path, c.constructors[i]) << "`";
        md << "." << (c.constructorDoc.empty() ? "" : " " + c.constructorDoc) << "\n";
      } else {
        md << "Not created from Lua.\n";
      }
    }
    if (c.members.empty()) {
      md << "\nNo members of its own.\n\n";
      continue;
    }
    md << "\n| Member | Kind | Use | Type | Description |\n|---|---|---|---|---|\n";
    for (const auto& m : c.members)
      md << "| `" << Cell(m.name) << "` | " << KindText(m, c.isEnum) << " | `" << Cell(Usage(c, m)) << "` | "
         << Cell(TypeColumn(m)) << " | " << Cell(m.doc) << " |\n";
    md << "\n";
  }
  md << kHandWritten;
  return md.str();
}

// ---- annotations

// Namespaces first, each table before what is inside it.
bool PathLess(const std::string& a, const std::string& b) { return Split(a) < Split(b); }

// A description as annotation comment lines ("---text"), or nothing.
std::string DocLine(const std::string& doc) { return doc.empty() ? "" : "---" + doc + "\n"; }

// A type for the language server: class paths that are not plain names are quoted.
std::string AnnotationType(const std::string& type, const std::set<std::string>& classPaths) {
  size_t end = type.size();
  while (end >= 2 && type.compare(end - 2, 2, "[]") == 0) end -= 2;
  if (end >= 1 && type[end - 1] == '?') --end;
  std::string base = type.substr(0, end);
  if (!classPaths.contains(base)) return type;
  return AnnotationName(base) + type.substr(end);
}

// `fun(a: integer): string` for an overload.
std::string FunType(const Overload& o, const std::string& self, const std::set<std::string>& classPaths) {
  std::string out = "fun(" + self;
  bool first = self.empty();
  for (const auto& p : o.params) {
    out += (first ? "" : ", ") + p.name + ": " + AnnotationType(p.type, classPaths);
    first = false;
  }
  out += ")";
  for (size_t i = 0; i < o.results.size(); ++i) out += (i ? ", " : ": ") + AnnotationType(o.results[i], classPaths);
  return out;
}

// @param / @return lines of an overload; an unknown one takes and gives anything.
std::string ParamAndReturnLines(const Overload& o, const std::set<std::string>& classPaths) {
  if (!o.known) return "---@param ... any\n---@return any\n";
  std::string out;
  for (const auto& p : o.params) out += "---@param " + p.name + " " + AnnotationType(p.type, classPaths) + "\n";
  for (const auto& r : o.results) out += "---@return " + AnnotationType(r, classPaths) + "\n";
  return out;
}

std::string ClassAnnotations(const std::vector<Class>& classes) {
  std::ostringstream out;
  out << "---@meta\n"
         "-- The host classes seen from Lua, for the Lua language server. Generated from the bridge's\n"
         "-- registry by lua_host/api_reference.cpp (see docs/lua-api.md); do not edit by hand.\n\n";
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
    out << DocLine(c.doc);
    if (c.isEnum) {
      out << "---@enum " << name << "\n" << expr << " = {\n";
      for (const auto& m : c.members) {
        if (!m.doc.empty()) out << "  ---" << m.doc << "\n";
        out << "  " << (IsIdentifier(m.name) ? m.name : "[" + Quoted(m.name) + "]") << " = "
            << (m.value.empty() ? "nil" : m.value) << ",\n";
      }
      out << "}\n\n";
      continue;
    }
    out << "---@class " << name;
    for (size_t i = 0; i < c.bases.size(); ++i) out << (i ? ", " : " : ") << AnnotationName(c.bases[i]);
    out << "\n";
    for (const auto& m : c.members) {
      if (m.kind == Kind::Method || m.kind == Kind::Static) continue;
      out << "---@field " << FieldName(m.name) << " " << AnnotationType(m.type, classPaths);
      std::string tags;
      if (m.kind == Kind::ReadOnly) tags = "read-only";
      else if (m.kind == Kind::WriteOnly) tags = "write-only: assign a function";
      if (m.isStatic) tags += tags.empty() ? "static" : ", static";
      if (!tags.empty()) out << " (" << tags << ")";
      if (!m.doc.empty()) out << " " << m.doc;
      out << "\n";
    }
    for (const auto& o : c.constructors)
      out << "---@overload " << (o.known ? FunType(o, "", classPaths) : "fun(...: any): " + name) << "\n";
    out << expr << " = {}\n\n";
    for (const auto& m : c.members) {
      if (m.kind != Kind::Method && m.kind != Kind::Static) continue;
      bool method = m.kind == Kind::Method;
      const Overload& first = m.overloads.front();
      out << DocLine(m.doc) << ParamAndReturnLines(first, classPaths);
      for (size_t i = 1; i < m.overloads.size(); ++i)
        out << "---@overload " << FunType(m.overloads[i], method ? "self: " + name : "", classPaths) << "\n";
      std::string params = first.known ? ParamList(first, false) : "...";
      if (IsIdentifier(m.name)) {
        out << "function " << expr << (method ? ":" : ".") << m.name << "(" << params << ") end\n\n";
      } else {
        out << expr << "[" << Quoted(m.name) << "] = function(" << (method ? "self" : "")
            << (method && !params.empty() ? ", " : "") << params << ") end\n\n";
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
