#include "apps/orbhost/new_content.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include <nlohmann/json.hpp>

#include "apps/orbhost/shipped_folders.h"
#include "engine/error.h"

namespace fs = std::filesystem;

namespace orbhost {
namespace {

using engine::HostError;

void CheckTarget(const fs::path& dir) {
  std::error_code ec;
  fs::file_status status = fs::symlink_status(dir, ec);
  if (!fs::exists(status)) return;
  if (!fs::is_directory(status))
    throw HostError("'" + dir.string() + "' exists and is not a folder; give the name of a new folder");
  if (!fs::is_empty(dir, ec) || ec)
    throw HostError("'" + dir.string() + "' already exists and is not empty; nothing was written. Give the name of a new "
                    "folder, or empty this one first");
}

// A new folder beside `dir` (same file system, so it can be renamed into place).
fs::path MakeStaging(const fs::path& dir) {
  std::string pattern = (dir.parent_path() / ("." + dir.filename().string() + ".new-XXXXXX")).string();
  if (!mkdtemp(pattern.data()))
    throw HostError("cannot create a folder beside '" + dir.string() + "': " + std::strerror(errno));
  mode_t mask = umask(0);  // mkdtemp's folder is the owner's alone: give it a new folder's mode
  umask(mask);
  chmod(pattern.c_str(), 0777 & ~mask);
  return pattern;
}

// Moves each entry of `staging` into the existing empty folder `dir`, which stays the same folder
// (a shell may be in it); on a failure the entries already moved go again.
void MoveInto(const fs::path& staging, const fs::path& dir) {
  std::vector<fs::path> moved;
  for (const auto& entry : fs::directory_iterator(staging)) {
    fs::path to = dir / entry.path().filename();
    // The folder was found empty, but another process may be writing to it: never replace.
    bool taken = fs::exists(fs::symlink_status(to));
    if (taken || std::rename(entry.path().c_str(), to.c_str()) != 0) {
      std::string why = taken ? "'" + to.string() + "' appeared meanwhile" : std::strerror(errno);
      std::error_code ec;
      for (const auto& m : moved) fs::remove_all(m, ec);
      throw HostError("cannot put the new content in place at '" + dir.string() + "': " + why + "; nothing was left there");
    }
    moved.push_back(to);
  }
}

// The Lua language server's settings for the game's folder: the host's annotation files as a
// library, the Lua the client runs, and the globals a plugin defines for the host.
std::string LanguageServerSettings(const fs::path& annotations) {
  nlohmann::json settings = {
      {"runtime.version", "LuaJIT"},
      {"workspace.library", {fs::absolute(annotations).lexically_normal().string()}},
      {"diagnostics.globals", {"main"}},
  };
  return settings.dump(2) + "\n";
}

}  // namespace

std::vector<fs::path> WriteNewContent(const fs::path& target, const fs::path& given, const fs::path& givenAnnotations) {
  if (target.empty()) throw HostError("give the folder to write the new content into");
  const fs::path starter = given.empty() ? ShippedFolder("starter", "the starter content", "") : given;
  const fs::path annotations =
      givenAnnotations.empty() ? ShippedFolder("lua", "the Lua annotation files", "") : givenAnnotations;
  fs::path dir = fs::absolute(target).lexically_normal();
  if (dir.filename().empty()) dir = dir.parent_path();  // "game/" names the folder "game"
  CheckTarget(dir);
  if (!fs::is_directory(starter))
    throw HostError("the starter content '" + starter.string() + "' is missing from this installation");
  if (!fs::is_directory(annotations))
    throw HostError("the Lua annotation files '" + annotations.string() + "' are missing from this installation");
  std::error_code ec;
  fs::create_directories(dir.parent_path(), ec);
  if (ec) throw HostError("cannot create '" + dir.parent_path().string() + "': " + ec.message());

  fs::path staging = MakeStaging(dir);
  std::vector<fs::path> written;
  try {
    fs::copy(starter, staging, fs::copy_options::recursive);
    std::ofstream(staging / ".luarc.json") << LanguageServerSettings(annotations);
    for (const auto& entry : fs::recursive_directory_iterator(staging))
      if (entry.is_regular_file()) written.push_back(fs::relative(entry.path(), staging));
    if (fs::exists(dir)) MoveInto(staging, dir);
    else if (std::rename(staging.c_str(), dir.c_str()) != 0)
      throw HostError("cannot put the new content in place at '" + dir.string() + "': " + std::strerror(errno));
    fs::remove_all(staging, ec);
  } catch (const fs::filesystem_error& e) {
    fs::remove_all(staging, ec);
    throw HostError("cannot write the new content into '" + dir.string() + "': " + e.code().message());
  } catch (...) {
    fs::remove_all(staging, ec);
    throw;
  }
  std::sort(written.begin(), written.end());
  return written;
}

}  // namespace orbhost
