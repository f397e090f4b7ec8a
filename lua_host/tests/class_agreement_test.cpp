// The classes scenes name and the classes Lua sees are declared in two tables (the engine's class
// registry and the Lua exports). This walks both: every field a scene or template can set on a
// class that Lua also sees must be a property of it in Lua, under the same name, so a script
// reads what the scene set.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <typeindex>

#include "engine/registry.h"
#include "engine/testing/world_test.h"
#include "lua_host/export_list.h"
#include "lua_host/scene_classes.h"
#include "luabridge/exports.h"

namespace {

// The properties of a Lua class and of its bases.
void PropertiesOf(const lua::ClassInfo& info, std::set<std::string>& out) {
  for (const auto& p : info.properties) out.insert(p.name);
  for (const auto& base : info.bases) PropertiesOf(*base.info, out);
}

class ClassAgreement : public engine::testing::WorldTest {};

TEST_F(ClassAgreement, EveryFieldAScenesSetsOnALuaVisibleClassIsALuaPropertyOfTheSameName) {
  luahost::RegisterSceneClasses();
  lua::Exports exports;
  for (const auto& declare : luahost::HostExportFunctions()) declare(exports);
  std::map<std::type_index, const lua::ClassInfo*> lua;
  for (const lua::ClassInfo* info : exports.classes())
    if (info->type) lua.emplace(*info->type, info);

  std::vector<std::string> disagreements;
  int compared = 0;
  const auto& registry = engine::ClassRegistry::Instance();
  for (const std::string& name : registry.Names()) {
    const engine::ClassInfo* scene = registry.Find(name);
    auto seen = lua.find(scene->type);
    if (seen == lua.end()) continue;  // scenes only: not a class scripts are given
    ++compared;
    std::set<std::string> properties;
    PropertiesOf(*seen->second, properties);
    for (const auto& field : scene->properties)
      if (!properties.count(field.name))
        disagreements.push_back(name + "." + field.name + " (Lua: " + seen->second->path + ")");
  }
  EXPECT_GT(compared, 40) << "the walk found the classes both tables hold";
  EXPECT_TRUE(disagreements.empty()) << "set by scenes, unknown to Lua:\n  " << ::testing::PrintToString(disagreements);
}

}  // namespace
