// The output folder of a pack, replaced whole: files are written into a staging folder beside
// it ("<out>.tmp-<random>"), which takes the output's place only in Commit (an atomic exchange
// where the file system offers one), so a failed pack leaves the old output as it was. An
// existing output folder must hold nothing but bundle files (an earlier pack's output), so a
// mistaken -o never deletes anything else. Destroying an uncommitted folder removes the
// staging folder. Any thread (no engine state).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace pack {

class OutputFolder {
 public:
  // Fails with a HostError when `outDir` exists and is not a folder of bundle files.
  explicit OutputFolder(const std::string& outDir);
  ~OutputFolder();
  OutputFolder(const OutputFolder&) = delete;
  OutputFolder& operator=(const OutputFolder&) = delete;

  // Writes `name` (a plain relative path) into the staging folder.
  void Write(const std::string& name, std::string_view bytes);
  // Where `name` lies once committed, as the caller named the output.
  std::filesystem::path FinalPath(const std::string& name) const { return given_ / name; }
  // Puts the staging folder in the output's place; fails with a HostError (nothing replaced).
  void Commit();

 private:
  std::filesystem::path given_;
  std::filesystem::path out_;
  std::filesystem::path staging_;
  bool committed_ = false;
};

}  // namespace pack
