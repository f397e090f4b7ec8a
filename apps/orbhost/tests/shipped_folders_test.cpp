// Where the binary finds its shipped folders, for made-up layouts of an installation and a build
// tree: the installed share/ folder first, then a checkout's content/ above the build folder, and
// when neither holds the folder, an error naming every place looked and the option to give.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "apps/orbhost/shipped_folders.h"
#include "apps/orbhost/tests/cli_testing.h"

namespace fs = std::filesystem;

namespace {

class ShippedFoldersTest : public orbhost::testing::ScratchFolderTest {};

TEST_F(ShippedFoldersTest, TheInstalledFolderComesFirstThenTheCheckoutAboveTheBuildFolder) {
  struct Case {
    const char* executable;   // relative to the scratch folder
    const char* made;         // the folders that exist, separated by ';'
    const char* expected;     // relative to the scratch folder
  } cases[] = {
      {"prefix/bin/orbhost", "prefix/share/orbhost/builtin", "prefix/share/orbhost/builtin"},
      {"tree/build/release/apps/orbhost/orbhost", "tree/content/builtin", "tree/content/builtin"},
      {"tree/build/apps/orbhost/orbhost", "tree/content/builtin", "tree/content/builtin"},
      // Both: the installed one wins (an install inside a checkout uses its own copy).
      {"tree/prefix/bin/orbhost", "tree/content/builtin;tree/prefix/share/orbhost/builtin",
       "tree/prefix/share/orbhost/builtin"},
      // The nearest checkout above the executable wins over one further up.
      {"a/b/c/orbhost", "a/content/builtin;a/b/content/builtin", "a/b/content/builtin"},
  };
  for (const Case& c : cases) {
    fs::path root = root_ / std::to_string(&c - cases);
    std::string made = c.made;
    for (std::size_t start = 0; start <= made.size();) {
      std::size_t end = std::min(made.find(';', start), made.size());
      fs::create_directories(root / made.substr(start, end - start));
      start = end + 1;
    }
    EXPECT_EQ(orbhost::FindShippedFolder(root / c.executable, "builtin", "the built-in resources", "--resources DIR"),
              root / c.expected)
        << c.executable;
  }
}

TEST_F(ShippedFoldersTest, NothingFoundNamesEveryPlaceLookedAndTheOptionToGive) {
  // A file where the folder belongs, and a checkout five folders above: neither counts.
  fs::path executable = root_ / "x/y/z/prefix/bin/orbhost";
  fs::create_directories(executable.parent_path());
  fs::create_directories(root_ / "x/y/z/prefix/share/orbhost");
  std::ofstream(root_ / "x/y/z/prefix/share/orbhost/demo") << "not a folder";
  fs::create_directories(root_ / "content/demo");
  try {
    orbhost::FindShippedFolder(executable, "demo", "the demo game's content", "--content DIR");
    FAIL() << "found a folder";
  } catch (const orbhost::InstallationError& e) {
    std::string message = e.what();
    EXPECT_NE(message.find("the demo game's content"), std::string::npos) << message;
    for (const auto& place : orbhost::ShippedFolderPlaces(executable, "demo"))
      EXPECT_NE(message.find("'" + place.string() + "'"), std::string::npos) << place << " in " << message;
    EXPECT_EQ(message.find("'" + (root_ / "content/demo").string() + "'"), std::string::npos) << message;
    EXPECT_NE(message.find("--content DIR"), std::string::npos) << message;
    EXPECT_NE(message.find("cmake --install"), std::string::npos) << message;
  }
}

TEST_F(ShippedFoldersTest, TheLookStopsAtTheRoot) {
  const auto places = orbhost::ShippedFolderPlaces("/orbhost", "builtin");
  ASSERT_EQ(places.size(), 2u);
  EXPECT_EQ(places[0], fs::path("/share/orbhost/builtin"));
  EXPECT_EQ(places[1], fs::path("/content/builtin"));
}

}  // namespace
