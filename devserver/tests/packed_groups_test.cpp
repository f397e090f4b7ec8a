// Reading a folder of packed groups: what the packer wrote becomes the announced groups, a new
// pack a new version, and a damaged folder an error naming the file and the fix.
#include "devserver/packed_groups.h"

#include <gtest/gtest.h>

#include <fstream>

#include "devserver/tests/packed_folder.h"
#include "engine/error.h"
#include "engine/testing/world_test.h"

namespace devserver {
namespace {
namespace fs = std::filesystem;

using PackedGroupsTest = engine::testing::WorldTest;

TEST_F(PackedGroupsTest, TheGroupsListTheManifestsBundlesWithTheirServedPathsAndSizes) {
  fs::path served = testing::PackTestContent(tempDir());
  auto groups = ReadPackedGroups(served);
  // The groups come in a fixed order, Bundles before LuaPlugins, which the indexes below rely on.
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].name, "Bundles");
  EXPECT_EQ(groups[0].manifestPath, "Bundles/Bundles");
  EXPECT_EQ(groups[0].manifestSize, fs::file_size(served / "Bundles" / "Bundles"));
  ASSERT_EQ(groups[0].bundles.size(), 2u);
  // "data" is listed before "texts", although the helper writes the sources the other way round.
  EXPECT_EQ(groups[0].bundles[0].name, "data");
  EXPECT_EQ(groups[0].bundles[0].path, "Bundles/data");
  EXPECT_EQ(groups[0].bundles[0].size, fs::file_size(served / "Bundles" / "data"));
  EXPECT_EQ(groups[1].name, "LuaPlugins");
  ASSERT_EQ(groups[1].bundles.size(), 1u);
  EXPECT_EQ(groups[1].bundles[0].path, "LuaPlugins/demo");
  EXPECT_GE(groups[0].version, 1);
  EXPECT_NE(groups[0].version, groups[1].version);

  EXPECT_EQ(ReadPackedGroups(served)[0].version, groups[0].version) << "the same manifest, the same version";
  // Packs into the same root again, so the served path still holds but its content is new: "hello"
  // has become "changed text".
  testing::PackTestContent(tempDir(), "changed text");
  auto repacked = ReadPackedGroups(served);
  EXPECT_NE(repacked[0].version, groups[0].version) << "a new pack, a new version";
}

TEST_F(PackedGroupsTest, ADamagedFolderFailsNamingTheFileAndTheFix) {
  // damage receives a good folder, breaks one thing and returns the folder to read, which is not
  // always the one it was given: the first two rows point to a missing and an empty subfolder.
  struct Row {
    const char* what;
    std::function<fs::path(const fs::path& served)> damage;
    const char* message;
  };
  const Row rows[] = {
      {"no folder", [](const fs::path& s) { return s / "nowhere"; }, "does not exist"},
      {"no group", [](const fs::path& s) {
         fs::create_directories(s / "empty");
         return s / "empty";
       }, "holds no packed group"},
      {"no manifest", [](const fs::path& s) {
         fs::remove(s / "LuaPlugins" / "LuaPlugins");
         return s;
       }, "has no manifest bundle 'LuaPlugins'"},
      {"a damaged manifest", [](const fs::path& s) {
         // Truncates the manifest and writes garbage, so the file exists and the failure has to
         // come from reading it, unlike the row before, where it is gone.
         std::ofstream(s / "Bundles" / "Bundles", std::ios::trunc) << "ORBBNDL garbage";
         return s;
       }, "cannot be read"},
      {"a missing bundle", [](const fs::path& s) {
         // The manifest stays intact and still lists "texts", so reading must compare the list
         // with the files that are there.
         fs::remove(s / "Bundles" / "texts");
         return s;
       }, "bundle 'texts' of the manifest"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // Each row packs under a root of its own, as the damage of one row would otherwise show up in
    // the next.
    fs::path root = fs::path(tempDir()) / row.what;
    fs::path folder = row.damage(testing::PackTestContent(root));
    try {
      ReadPackedGroups(folder);
      // Does not throw, so the handler below cannot swallow it and the other rows still run.
      ADD_FAILURE() << "read";
    } catch (const engine::HostError& e) {
      std::string message = e.what();
      EXPECT_NE(message.find(row.message), std::string::npos) << message;
      // Each of these errors must also name the command that makes a good folder.
      EXPECT_NE(message.find("orbhost pack"), std::string::npos) << message;
    }
  }
}

}  // namespace
}  // namespace devserver
