/*
 * Turns a game folder and an optional list of names into the test files to run. Named files are
 * taken in the order given, while without names the tests folder itself is listed, not its
 * subfolders, and sorted. Filesystem checks use the error_code overloads, so a path that cannot be
 * examined counts as absent and ends in a HostError with advice.
 */
#include "apps/orbhost/test_files.h"

#include <algorithm>

#include "engine/error.h"

namespace fs = std::filesystem;

namespace orbhost {

std::vector<TestFile> FindTestFiles(const fs::path& given, const std::vector<std::string>& named) {
  std::error_code error;
  fs::path game = fs::absolute(given).lexically_normal();
  if (!fs::is_directory(game / "plugins", error))
    throw engine::HostError("'" + given.string() + "' is not a game's content folder (it has no plugins/ folder; orbhost new DIR "
                            "writes one, with tests)");
  // With the game in /g, /g/tests/a_test.lua is named "tests/a_test.lua"; /h/a_test.lua would
  // start with ".." and keeps its full path.
  auto entry = [&](const fs::path& path) {
    fs::path rel = path.lexically_relative(game);
    bool inside = !rel.empty() && *rel.begin() != "..";
    return TestFile{path, inside ? rel.generic_string() : path.string()};
  };
  std::vector<TestFile> files;
  if (!named.empty()) {
    for (const auto& name : named) {
      fs::path path = fs::absolute(name).lexically_normal();
      // The current folder wins when both places hold the file.
      if (!fs::is_regular_file(path, error) && fs::is_regular_file(game / name, error)) path = game / name;
      if (!fs::is_regular_file(path, error))
        throw engine::HostError("test file '" + name + "' does not exist (give it relative to the current folder or to '" +
                                given.string() + "')");
      files.push_back(entry(path));
    }
    return files;
  }
  fs::path tests = game / "tests";
  if (!fs::is_directory(tests, error))
    throw engine::HostError("'" + given.string() + "' has no tests/ folder: put test files there, named <what>_test.lua");
  for (const auto& e : fs::directory_iterator(tests, error)) {
    std::string file = e.path().filename().string();
    // The suffix is 9 characters long, so a file called just "_test.lua" is left out.
    if (e.is_regular_file() && file.size() > 9 && file.ends_with("_test.lua")) files.push_back(entry(e.path()));
  }
  if (files.empty())
    throw engine::HostError("'" + tests.string() + "' holds no test file: name them <what>_test.lua");
  // Directory iteration has no set order; sorting makes runs repeatable.
  std::sort(files.begin(), files.end(), [](const TestFile& a, const TestFile& b) { return a.name < b.name; });
  return files;
}

}  // namespace orbhost
