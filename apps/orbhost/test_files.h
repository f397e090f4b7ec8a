// The test files of a game's folder for `orbhost test`: DIR/tests/*_test.lua in name order, or
// the files named (paths relative to the current folder or to DIR). Main thread only.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orbhost {

struct TestFile {
  std::filesystem::path path;  // absolute
  std::string name;            // relative to the game's folder ("tests/login_test.lua")
};

// Fails with a HostError naming what is missing: DIR not a game's folder, no tests/ folder or no
// test file in it, a named file that does not exist.
std::vector<TestFile> FindTestFiles(const std::filesystem::path& game, const std::vector<std::string>& named);

}  // namespace orbhost
