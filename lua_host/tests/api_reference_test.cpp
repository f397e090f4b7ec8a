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
#include "luabridge/runtime.h"

namespace {

namespace fs = std::filesystem;
using luahost::testing::LuaHostTest;
using ::testing::HasSubstr;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  ASSERT_TRUE(out.good()) << "cannot write " << path;
}

// The annotation files run in a bare state: they must be Lua whose statements build every table.
void RunInBareState(const luahost::ApiReference& ref, const std::vector<std::string>& paths) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  for (const auto& [name, text] : ref.files) {
    ASSERT_EQ(luaL_loadstring(L, text.c_str()), 0) << name << ": " << lua_tostring(L, -1);
    ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0) << name << ": " << lua_tostring(L, -1);
  }
  for (const auto& path : paths) {
    ASSERT_EQ(luaL_loadstring(L, ("return type(" + path + ")").c_str()), 0) << path;
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0) << path << ": " << lua_tostring(L, -1);
    EXPECT_STREQ(lua_tostring(L, -1), "table") << path;
    lua_pop(L, 1);
  }
  lua_close(L);
}

class ApiReference : public LuaHostTest {};

TEST_F(ApiReference, CheckedInFilesAreCurrent) {
  PackPlugins();
  SetUpState();
  luahost::ApiReference ref = luahost::GenerateHostApiReference(L());
  // Generating reads the state; it must give the same text each time.
  EXPECT_EQ(luahost::GenerateHostApiReference(L()).markdown, ref.markdown);

  const fs::path docs = ORB_DOCS_DIR;
  std::map<fs::path, std::string> expected{{docs / "lua-api.md", ref.markdown}};
  for (const auto& [name, text] : ref.files) expected[docs / "lua" / name] = text;
  std::vector<fs::path> stale;
  if (fs::is_directory(docs / "lua"))
    for (const auto& entry : fs::directory_iterator(docs / "lua"))
      if (entry.path().extension() == ".lua" && !expected.contains(entry.path())) stale.push_back(entry.path());

  const char* update = std::getenv("ORB_UPDATE_API_DOCS");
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

TEST_F(ApiReference, AnnotationsAreLuaThatBuildsEveryClassTable) {
  PackPlugins();
  SetUpState();
  luahost::ApiReference ref = luahost::GenerateHostApiReference(L());
  lua::Exports exports;
  for (const auto& fn : luahost::HostExportFunctions()) fn(exports);
  std::vector<std::string> paths{"Vector2", "Vector3", "Color", "Quaternion"};
  for (const lua::ClassInfo* info : exports.classes()) paths.push_back(info->path);
  RunInBareState(ref, paths);
  EXPECT_THAT(ref.files["math_types.lua"], HasSubstr("---@field x number\n"));
  EXPECT_THAT(ref.files["math_types.lua"], HasSubstr("---@field normalized Vector3 property\n"));
  EXPECT_THAT(ref.files["math_types.lua"], HasSubstr("---@field one Vector3 constant\n"));
  EXPECT_THAT(ref.markdown, HasSubstr("| `Escape` | value | `engine.KeyCode.Escape == " +
                                      std::to_string(static_cast<int>(engine::KeyCode::Escape)) + "` | number |"));
}

// A small export set with one member of each kind shows what each becomes.
struct ToyBase {
  virtual ~ToyBase() = default;
  int level = 0;
};
struct Toy : ToyBase {
  int count = 0;
  const int limit = 3;
  std::function<void()> onDone;
  int Add(int n) { return count += n; }
  static int Twice(int n) { return 2 * n; }
};
enum class ToyMode { Off = 0, On = 7 };
int ToyEnd(Toy& t) { return t.count; }

void ExportToys(lua::Exports& exports) {
  exports.Class<ToyBase>("toy.Base").Field<&ToyBase::level>("level");
  exports.Class<Toy>("toy.Toy")
      .Base<ToyBase>()
      .Constructor<>()
      .Field<&Toy::count>("count")
      .Field<&Toy::limit>("limit")
      .Field<&Toy::onDone>("onDone")
      .Method<&Toy::Add>("Add")
      .Method<&ToyEnd>("end")
      .Static<&Toy::Twice>("Twice");
  exports.Class<ToyMode>("toy.Mode").Constant<ToyMode::On>("On").Constant<ToyMode::Off>("Off");
}

TEST_F(ApiReference, EachKindOfMemberIsShownAsTheRegistryHoldsIt) {
  lua::Runtime runtime;
  runtime.Init({.exports = {&ExportToys}});
  lua::Exports exports;
  ExportToys(exports);
  luahost::ApiReference ref = luahost::GenerateApiReference(exports, runtime.L());
  const std::string& md = ref.markdown;
  for (const char* row : {
           "| `count` | property, read/write | `obj.count = v` | any |",
           "| `limit` | property, read-only | `obj.limit` | any |",
           "| `onDone` | callback, write-only | `obj.onDone = function(...) end` | function |",
           "| `Add` | method | `obj:Add(...)` | any |",
           "| `end` | method | `obj[\"end\"](obj, ...)` | any |",
           "| `Twice` | static function | `toy.Toy.Twice(...)` | any |",
           "| `Off` | value | `toy.Mode.Off == 0` | number |",
           "| `On` | value | `toy.Mode.On == 7` | number |",
           "Derives from `toy.Base`.",
           "Created by calling the class: `toy.Toy(...)`.",
       })
    EXPECT_THAT(md, HasSubstr(row));
  // Sorted: members by name, classes by path.
  EXPECT_LT(md.find("| `Add` |"), md.find("| `Twice` |"));
  EXPECT_LT(md.find("### toy.Base"), md.find("### toy.Mode"));
  EXPECT_LT(md.find("### toy.Mode"), md.find("### toy.Toy"));

  const std::string& lua = ref.files["classes.lua"];
  for (const char* line : {
           "toy = {}\n",
           "---@class toy.Toy : toy.Base\n",
           "---@field count any\n",
           "---@field limit any read-only\n",
           "---@field onDone function write-only: assign a function\n",
           "---@overload fun(...: any): toy.Toy\n",
           "function toy.Toy:Add(...) end\n",
           "toy.Toy[\"end\"] = function(self, ...) end\n",
           "function toy.Toy.Twice(...) end\n",
           "---@enum toy.Mode\ntoy.Mode = {\n  Off = 0,\n  On = 7,\n}\n",
       })
    EXPECT_THAT(lua, HasSubstr(line));
  RunInBareState(ref, {"toy", "toy.Base", "toy.Toy", "toy.Mode"});
}

}  // namespace
