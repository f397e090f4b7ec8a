// The Lua API reference: generated from the registry as the host's state is set up, checked in
// under docs/ and current; its annotation files are Lua that builds every class table.
#include "lua_host/api_reference.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/input.h"
#include "lua_host/export_list.h"
#include "lua_host/tests/lua_host_fixture.h"
#include "luabridge/math_types.h"
#include "luabridge/runtime.h"

namespace {

namespace fs = std::filesystem;
using luahost::testing::LuaHostTest;
using ::testing::HasSubstr;

// Reads in binary mode so that the comparison with the generated text is byte for byte, with no
// newline translation. A file that cannot be opened reads as empty, which is why the caller tests
// for existence first.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Returns void because ASSERT_TRUE needs to return from the function it stands in. A failed write
// therefore ends this call but not the caller's loop over the other files.
void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  ASSERT_TRUE(out.good()) << "cannot write " << path;
}

// The annotation files run in a bare state: they must be Lua whose statements build every table.
void RunInBareState(const luahost::ApiReference& ref, const std::vector<std::string>& paths) {
  // Only the standard libraries are loaded here, none of the host's exports, so a table found
  // later can only have come from the annotation files.
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  for (const auto& [name, text] : ref.files) {
    // The files share one state and run in the order `ref.files` holds them, so a later file can
    // build on tables made by an earlier one. Compiling and running are asserted apart, which
    // tells a syntax error from a failing statement.
    ASSERT_EQ(luaL_loadstring(L, text.c_str()), 0) << name << ": " << lua_tostring(L, -1);
    ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0) << name << ": " << lua_tostring(L, -1);
  }
  for (const auto& path : paths) {
    // For "toy.Toy" this runs `return type(toy.Toy)`. If `toy` itself is missing, indexing it
    // raises an error and the pcall assertion reports it; if only the last name is missing, the
    // result is "nil" and the comparison below fails.
    ASSERT_EQ(luaL_loadstring(L, ("return type(" + path + ")").c_str()), 0) << path;
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0) << path << ": " << lua_tostring(L, -1);
    EXPECT_STREQ(lua_tostring(L, -1), "table") << path;
    lua_pop(L, 1);
  }
  lua_close(L);
}

// The suite name is part of the --gtest_filter in the regeneration message below, so the two must
// change together. It also matches the name of the generated struct, which is why the tests spell
// that one luahost::ApiReference.
class ApiReference : public LuaHostTest {};

// Compares the files under docs/ with freshly generated text, or rewrites them when the
// environment asks for it. It checks three things: a file that is missing, a file whose text
// differs, and a leftover .lua file that nothing generates any more.
TEST_F(ApiReference, CheckedInFilesAreCurrent) {
  PackPlugins();
  SetUpState();
  luahost::ApiReference ref = luahost::GenerateHostApiReference(L());
  // Generating reads the state; it must give the same text each time.
  EXPECT_EQ(luahost::GenerateHostApiReference(L()).markdown, ref.markdown);

  const fs::path docs = ORB_DOCS_DIR;
  // Keyed by full path, built from `docs` in the same way as the paths the directory iterator
  // yields, so the lookup for stale files can compare paths directly.
  std::map<fs::path, std::string> expected{{docs / "lua-api.md", ref.markdown}};
  for (const auto& [name, text] : ref.files) expected[docs / "lua" / name] = text;
  // Collected first and removed or reported later, so no file is deleted while the folder is being
  // iterated.
  std::vector<fs::path> stale;
  if (fs::is_directory(docs / "lua"))
    for (const auto& entry : fs::directory_iterator(docs / "lua"))
      if (entry.path().extension() == ".lua" && !expected.contains(entry.path())) stale.push_back(entry.path());

  const char* update = std::getenv("ORB_UPDATE_API_DOCS");
  // Only the exact value "1" switches to writing. That run returns before any comparison, so it
  // takes a second run without the variable to check the files.
  if (update && std::string(update) == "1") {
    for (const auto& [path, text] : expected) WriteText(path, text);
    for (const auto& path : stale) fs::remove(path);
    return;
  }
  const std::string how =
      " does not match the Lua exports. Regenerate the reference and commit it:\n"
      "  ORB_UPDATE_API_DOCS=1 build/release/lua_host/orb_lua_host_tests "
      "--gtest_filter='ApiReference.CheckedInFilesAreCurrent'";
  for (const auto& [path, text] : expected) {
    if (!fs::exists(path)) ADD_FAILURE() << path.string() << " is missing: it" << how;
    else if (ReadText(path) != text) ADD_FAILURE() << path.string() << how;
  }
  for (const auto& path : stale) ADD_FAILURE() << path.string() << " is no longer generated: it" << how;
}

// Checks the annotation files against the export functions rather than against the reference's own
// list of classes, so a class that the generator leaves out is noticed.
TEST_F(ApiReference, AnnotationsAreLuaThatBuildsEveryClassTable) {
  PackPlugins();
  SetUpState();
  luahost::ApiReference ref = luahost::GenerateHostApiReference(L());
  // A second collection, filled by the same functions that the host's set-up uses. It is needed
  // here just for the class paths.
  lua::Exports exports;
  for (const auto& fn : luahost::HostExportFunctions()) fn(exports);
  // The four math types are named by hand; the exported classes add their own paths after them.
  std::vector<std::string> paths{"Vector2", "Vector3", "Color", "Quaternion"};
  for (const lua::ClassInfo* info : exports.classes()) paths.push_back(info->path);
  RunInBareState(ref, paths);
  EXPECT_THAT(ref.files["math_types.lua"], HasSubstr("---@field x number\n"));
  EXPECT_THAT(ref.files["math_types.lua"], HasSubstr("---@field normalized Vector3 property\n"));
  EXPECT_THAT(ref.files["math_types.lua"], HasSubstr("---@field one Vector3 constant\n"));
  // The expected number is taken from the C++ enum, so the row has to follow the enum if its
  // values change.
  EXPECT_THAT(ref.markdown, HasSubstr("| `Escape` | value | `engine.KeyCode.Escape == " +
                                      std::to_string(static_cast<int>(engine::KeyCode::Escape)) + "` | integer |"));
}

// A small export set with one member of each kind, and one value of each type, shows what each
// becomes.
enum class ToyMode { Off = 0, On = 7 };
enum class ToyHidden { A };  // not exported: travels as its number
// Exported with a single field, so that Toy has a base to name and Parent and Self have a class to
// return.
struct ToyBase : engine::Object {
  int level = 0;
};
// Each member stands for one rule of the generator. A const field becomes read-only, a
// std::function becomes a write-only callback, and a byte vector becomes a string where other
// vectors become arrays. A vector of name and function pairs shows as a table. A returned pointer
// may be nil ("toy.Base?") while a reference may not ("toy.Base"), a tuple spreads into several
// results, and an optional gains a "?".
struct Toy : ToyBase {
  int count = 0;
  const int limit = 3;
  double speed = 1;
  std::string title;
  std::function<void()> onDone;
  std::vector<std::string> tags;
  std::map<std::string, int> scores;
  std::vector<std::pair<std::string, std::function<void()>>> onEvent;
  engine::Vector3 where;
  std::vector<std::uint8_t> bytes;
  ToyHidden hidden = ToyHidden::A;
  int Add(int n) { return count += n; }
  ToyBase* Parent() { return nullptr; }
  ToyBase& Self() { return *this; }
  std::tuple<bool, std::string> Check(const std::string&) { return {true, ""}; }
  std::optional<double> Maybe() { return std::nullopt; }
  void Pick(int) {}
  void Take(const lua::Value&, const std::string&) {}
  void PickNamed(const std::string&, double) {}
  static int Twice(int n) { return 2 * n; }
};
// A free function taking Toy& is exported as a method. Its Lua name will be "end", a keyword, so
// the reference has to show the call as obj["end"](obj) instead of obj:end().
int ToyEnd(Toy& t) { return t.count; }
// Together with ModeOf this forms the property "mode": a getter and a setter outside the class,
// shown as one read/write row.
void SetMode(Toy&, ToyMode) {}
ToyMode ModeOf(const Toy&) { return ToyMode::On; }
std::shared_ptr<Toy> MakeToy(int) { return std::make_shared<Toy>(); }
// A raw Lua function carries no C++ signature, so it is shown as (...) -> any. Exported again as
// "RawTyped" with the type std::string(int), it gets a full signature.
int Raw(lua_State*) { return 0; }

// In the braces the first text is the description and the second the parameter names, with ";"
// between overloads: "index; what, weight" gives Pick(index) and Pick(what, weight). A parameter
// without a name is numbered, as in Twice(a1). Parent is exported twice to show that NeverNil
// takes the "?" off the result. The test below expects these texts word for word, so a change here
// needs one there.
void ExportToys(lua::Exports& exports) {
  exports.Class<ToyBase>("toy.Base").Field<&ToyBase::level>("level");
  // Declared before toy.Mode: a type's name is looked up when the reference is made.
  exports.Class<Toy>("toy.Toy", "A toy for the tests.")
      .Base<ToyBase>()
      .Factory<&MakeToy>({"Makes a toy.", "size"})
      .Field<&Toy::count>("count", "How many.")
      .Field<&Toy::limit>("limit")
      .Field<&Toy::speed>("speed", "Fast | slow,\nin metres.")  // a table cell and one line
      .Field<&Toy::title>("title")
      .Field<&Toy::onDone>("onDone", "Called when done.")
      .Field<&Toy::tags>("tags")
      .Field<&Toy::scores>("scores")
      .Field<&Toy::onEvent>("onEvent")
      .Field<&Toy::where>("where")
      .Field<&Toy::bytes>("bytes")
      .Field<&Toy::hidden>("hidden")
      .Property<&ModeOf, &SetMode>("mode")
      .Method<&Toy::Add>("Add", {"Adds `n` to the count.", "n"})
      .Method<&Toy::Parent>("Parent")
      .Method<&Toy::Parent>("Owner", lua::NeverNil("Never nil."))
      .Method<&Toy::Self>("Self")
      .Method<&Toy::Check>("Check", {"", "name"})
      .Method<&Toy::Maybe>("Maybe")
      .Overloads<&Toy::Pick, &Toy::PickNamed>("Pick", {"Picks one.", "index; what, weight"})
      .Method<&ToyEnd>("end")
      .RawMethod("Raw", &Raw)
      .RawStatic<std::string(int)>("RawTyped", &Raw, {"", "n"})
      .Method<&Toy::Take>("Take", {"", "texts: table, key: table"})
      .Static<&Toy::Twice>("Twice");
  // On is declared before Off, yet the expected annotation lists Off first, so the output does not
  // simply follow the order of declaration.
  exports.Class<ToyMode>("toy.Mode").Constant<ToyMode::On>("On").Constant<ToyMode::Off>("Off", "Switched off.");
}

// Uses a small runtime with only the toy exports, so the expected rows stay independent of what
// the host exports.
TEST_F(ApiReference, EachKindOfMemberAndTypeIsShownAsDeclared) {
  lua::Runtime runtime;
  runtime.Init({.exports = {&ExportToys}});
  // The generator takes both a list of exports and a live state, so the same function fills this
  // list and the runtime above.
  lua::Exports exports;
  ExportToys(exports);
  luahost::ApiReference ref = luahost::GenerateApiReference(exports, runtime.L());
  const std::string& md = ref.markdown;
  // Each row is matched whole, with its cell borders, so an extra or missing "?" or a changed
  // description fails. The rows are checked one by one, and a failure names the row concerned.
  for (const char* row : {
           "| `count` | property, read/write | `obj.count = v` | integer | How many. |",
           "| `limit` | property, read-only | `obj.limit` | integer |  |",
           "| `speed` | property, read/write | `obj.speed = v` | number | Fast \\| slow, in metres. |",
           "| `title` | property, read/write | `obj.title = v` | string |  |",
           "| `onDone` | callback, write-only | `obj.onDone = function(...) end` | function | Called when done. |",
           "| `tags` | property, read/write | `obj.tags = v` | string[] |  |",
           "| `scores` | property, read/write | `obj.scores = v` | table<string, integer> |  |",
           "| `onEvent` | property, read/write | `obj.onEvent = v` | table<string, function> |  |",
           "| `where` | property, read/write | `obj.where = v` | Vector3 |  |",
           "| `mode` | property, read/write | `obj.mode = v` | toy.Mode |  |",
           "| `Add` | method | `obj:Add(n: integer) -> integer` | integer | Adds `n` to the count. |",
           "| `Parent` | method | `obj:Parent() -> toy.Base?` | toy.Base? |  |",
           "| `Owner` | method | `obj:Owner() -> toy.Base` | toy.Base | Never nil. |",
           "| `bytes` | property, read/write | `obj.bytes = v` | string |  |",
           "| `hidden` | property, read/write | `obj.hidden = v` | integer |  |",
           "| `Self` | method | `obj:Self() -> toy.Base` | toy.Base |  |",
           "| `Check` | method | `obj:Check(name: string) -> boolean, string` | boolean, string |  |",
           "| `Maybe` | method | `obj:Maybe() -> number?` | number? |  |",
           "| `Pick` | method | `obj:Pick(index: integer)`<br>`obj:Pick(what: string, weight: number)` | nil | Picks one. |",
           "| `Raw` | method | `obj:Raw(...) -> any` | any |  |",
           "| `RawTyped` | static function | `toy.Toy.RawTyped(n: integer) -> string` | string |  |",
           // A type given with the name only where the C++ type is open.
           "| `Take` | method | `obj:Take(texts: table, key: string)` | nil |  |",
           "| `end` | method | `obj[\"end\"](obj) -> integer` | integer |  |",
           "| `Twice` | static function | `toy.Toy.Twice(a1: integer) -> integer` | integer |  |",
           "| `Off` | value | `toy.Mode.Off == 0` | integer | Switched off. |",
           "| `On` | value | `toy.Mode.On == 7` | integer |  |",
           "### toy.Toy\n\nA toy for the tests.\n",
           "Derives from `toy.Base`.",
           "Created by calling the class: `toy.Toy(size: integer) -> toy.Toy`. Makes a toy.",
       })
    EXPECT_THAT(md, HasSubstr(row));
  // Sorted: members by name, classes by path.
  EXPECT_LT(md.find("| `Add` |"), md.find("| `Twice` |"));
  // The declaration order was Base, Toy, Mode; finding Mode ahead of Toy is what proves the
  // sorting.
  EXPECT_LT(md.find("### toy.Base"), md.find("### toy.Mode"));
  EXPECT_LT(md.find("### toy.Mode"), md.find("### toy.Toy"));

  const std::string& lua = ref.files["classes.lua"];
  // The same members as annotations. Descriptions keep their "|" unescaped here because there is
  // no table cell to protect, though the line break in the text of `speed` is still folded into a
  // space. Further overloads become ---@overload lines with an explicit self.
  for (const char* line : {
           "toy = {}\n",
           "---A toy for the tests.\n---@class toy.Toy : toy.Base\n",
           "---@field count integer How many.\n",
           "---@field limit integer (read-only)\n",
           "---@field onDone function (write-only: assign a function) Called when done.\n",
           "---@field speed number Fast | slow, in metres.\n",
           "---@field tags string[]\n",
           "---@field scores table<string, integer>\n",
           "---@field mode toy.Mode\n",
           "---@overload fun(size: integer): toy.Toy\n",
           "---Adds `n` to the count.\n---@param n integer\n---@return integer\nfunction toy.Toy:Add(n) end\n",
           "---@return toy.Base?\nfunction toy.Toy:Parent() end\n",
           "---@param name string\n---@return boolean\n---@return string\nfunction toy.Toy:Check(name) end\n",
           "---Picks one.\n---@param index integer\n---@overload fun(self: toy.Toy, what: string, weight: number)\n"
           "function toy.Toy:Pick(index) end\n",
           "---@param ... any\n---@return any\nfunction toy.Toy:Raw(...) end\n",
           "---@return integer\ntoy.Toy[\"end\"] = function(self) end\n",
           "---@param a1 integer\n---@return integer\nfunction toy.Toy.Twice(a1) end\n",
           "---@enum toy.Mode\ntoy.Mode = {\n  ---Switched off.\n  Off = 0,\n  On = 7,\n}\n",
       })
    EXPECT_THAT(lua, HasSubstr(line));
  // "toy" is no class, only the prefix of the others, but its table has to exist before toy.Base
  // and the rest can be assigned into it.
  RunInBareState(ref, {"toy", "toy.Base", "toy.Toy", "toy.Mode"});
}

}  // namespace
