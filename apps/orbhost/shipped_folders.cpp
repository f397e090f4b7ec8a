/*
 * Locates a shipped folder from the running binary's own path. ShippedFolder reads that path,
 * ShippedFolderPlaces derives the candidates from it without touching the disk, and
 * FindShippedFolder returns the first that is a directory or throws an error listing them all.
 */
#include "apps/orbhost/shipped_folders.h"

#include <system_error>

namespace fs = std::filesystem;

namespace orbhost {

std::vector<fs::path> ShippedFolderPlaces(const fs::path& executable, std::string_view name) {
  fs::path folder = executable.parent_path();
  std::vector<fs::path> places{(folder.parent_path() / "share" / "orbhost" / name).lexically_normal()};
  const fs::path inCheckout = name == "lua" ? fs::path("docs") / "lua" : fs::path("content") / name;
  // For /r/build/rel/apps/orbhost/orbhost the five rounds try the folders orbhost, apps, rel,
  // build and finally /r, which gives /r/content/<name>.
  for (int up = 0; up <= 4; ++up) {
    places.push_back((folder / inCheckout).lexically_normal());
    if (folder == folder.parent_path()) break;  // the root
    folder = folder.parent_path();
  }
  return places;
}

fs::path FindShippedFolder(const fs::path& executable, std::string_view name, std::string_view what,
                           std::string_view instead) {
  std::vector<fs::path> places = ShippedFolderPlaces(executable, name);
  std::string looked;
  for (const auto& place : places) {
    // The error_code overload makes a place that cannot be examined count as not found, so the
    // search goes on instead of throwing.
    std::error_code error;
    if (fs::is_directory(place, error)) return place;
    looked += (looked.empty() ? "'" : ", '") + place.string() + "'";
  }
  std::string message = "cannot find " + std::string(what) + " of this installation of '" + executable.string() +
                        "': looked in " + looked + ". Install orbhost with its share/orbhost folder beside bin/ "
                        "(cmake --install BUILD --prefix PREFIX)";
  if (!instead.empty()) message += ", or name the folder with " + std::string(instead);
  throw InstallationError(message);
}

fs::path ShippedFolder(std::string_view name, std::string_view what, std::string_view instead) {
  std::error_code error;
  // The link leads to the real binary, so starting it through a symlink or PATH does not change
  // where it looks.
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error)
    throw InstallationError("cannot find " + std::string(what) + ": this process's own path (/proc/self/exe) " +
                            "cannot be read (" + error.message() + ")" +
                            (instead.empty() ? std::string() : "; name the folder with " + std::string(instead)));
  return FindShippedFolder(self, name, what, instead);
}

}  // namespace orbhost
