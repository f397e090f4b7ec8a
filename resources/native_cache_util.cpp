/*
 * Reads and writes cache texts in two stages. The public text methods first check the name as a
 * string, or build it from two checked ids. Read and Write then make the text folder, resolve the
 * name on disk through Confined and open the file only if the result still lies inside. The string
 * check rejects malformed names before the disk is touched, and the resolved check catches links
 * that the string cannot show. TouchDirectory and TouchFile stand apart and use their path as
 * given.
 */
#include "resources/native_cache_util.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/application.h"
#include "engine/atomic_file.h"
#include "engine/error.h"
#include "engine/format.h"

namespace fs = std::filesystem;

namespace {

std::string TextFolder() { return NativeCacheUtil::CACHE_ROOT() + "Text/"; }

// `relative` (plain names joined by '/') inside the text folder, checked to stay there once
// links are followed.
fs::path Confined(const std::string& relative) {
  std::error_code ec;
  fs::path root = fs::weakly_canonical(TextFolder(), ec);
  if (ec) throw engine::HostError(engine::Format("cannot use the text cache '{0}': {1}", TextFolder(), ec.message()));
  // weakly_canonical follows links in the part of the path that exists and accepts a missing rest,
  // so a file about to be written for the first time resolves too.
  fs::path full = fs::weakly_canonical(root / relative, ec);
  if (ec) throw engine::HostError(engine::Format("cannot use the cache file '{0}': {1}", relative, ec.message()));
  // Compares whole path components, not characters: for a root /c/Text, the path /c/TextOld/a
  // differs at the second name and is refused, though its string begins the same. A path equal to
  // the root is refused as well, since no file name is left.
  auto [rootEnd, fullAt] = std::mismatch(root.begin(), root.end(), full.begin(), full.end());
  if (rootEnd != root.end() || fullAt == full.end())
    throw engine::HostError(engine::Format("cannot use the cache file '{0}': it leads outside the text cache '{1}'",
                                           relative, root.string()));
  return full;
}

// A folder that already exists is no error, so callers can run this before each access. Missing
// parents are made too.
void MakeFolder(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec) throw engine::HostError(engine::Format("cannot make the folder '{0}': {1}", path, ec.message()));
}

std::string Read(const std::string& relative) {
  MakeFolder(TextFolder());
  fs::path file = Confined(relative);
  std::error_code ec;
  if (!fs::exists(file, ec)) return "";
  // On some systems a folder opens for reading like a file, and would then pass for an empty text.
  if (fs::is_directory(file, ec))
    throw engine::HostError(engine::Format("cannot read the cache file '{0}': it is a folder", relative));
  std::ifstream in(file, std::ios::binary);
  if (!in) throw engine::HostError(engine::Format("cannot read the cache file '{0}': {1}", relative, std::strerror(errno)));
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void Write(const std::string& relative, const std::string& value) {
  MakeFolder(TextFolder());
  fs::path file = Confined(relative);
  std::error_code ec;
  if (!fs::is_directory(file.parent_path(), ec)) {
    // For "player/friend" this gives "player", the folder the message tells the caller to make.
    std::string folder = relative.substr(0, relative.rfind('/'));
    throw engine::HostError(engine::Format(
        "cannot write the cache file '{0}': its folder '{1}' does not exist in the text cache (make it first with "
        "NativeCacheUtil.TouchDirectory(NativeCacheUtil.CACHE_ROOT .. 'Text/{1}'))",
        relative, folder));
  }
  if (fs::is_directory(file, ec))
    throw engine::HostError(engine::Format("cannot write the cache file '{0}': it is a folder", relative));
  // The resolved path is written, so when the name is a link to an existing file, that target is
  // replaced and the link stays.
  engine::WriteFileAtomically(file.string(), value);
}

// Both ids are checked before the folder is made, so a refused id leaves nothing on disk. Ids "p1"
// and "f2" give "p1/f2" and the folder "Text/p1/".
std::string ChatFile(const std::string& playerID, const std::string& friendID) {
  NativeCacheUtil::CheckPlainName(playerID, "player id");
  NativeCacheUtil::CheckPlainName(friendID, "friend id");
  MakeFolder(TextFolder() + playerID + "/");
  return playerID + "/" + friendID;
}

}  // namespace

void NativeCacheUtil::CheckPlainName(std::string_view name, std::string_view what) {
  // The explicit length 3 keeps the NUL in the search set; without it the literal would end there
  // and a NUL in the name would go unnoticed.
  bool plain = !name.empty() && name != "." && name != ".." && name.find_first_of(std::string_view("/\\\0", 3)) ==
                                                                     std::string_view::npos;
  if (!plain)
    throw engine::HostError(engine::Format(
        "cannot use '{0}' as a {1} in the text cache: it must be one plain name (no '/', '\\', NUL, '.' or '..')",
        std::string(name.substr(0, name.find('\0'))), what));
}

void NativeCacheUtil::CheckRelativePath(std::string_view path, std::string_view what) {
  bool ok = !path.empty() && path.size() <= kMaxPathBytes;
  // Takes one part per round: "a/b" gives "a", then "b", where no further slash ends the loop. A
  // leading, trailing or doubled slash yields an empty part and fails.
  for (std::size_t from = 0; ok;) {
    std::size_t end = path.find('/', from);
    std::string_view part = path.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from);
    ok = !part.empty() && part != "." && part != ".." &&
         part.find_first_of(std::string_view("\\\0", 2)) == std::string_view::npos;
    if (end == std::string_view::npos) break;
    from = end + 1;
  }
  if (!ok)
    throw engine::HostError(engine::Format(
        "cannot use '{0}' as a {1} in the text cache: it must be plain names joined by '/' (such as 'player/friend'), "
        "with no leading '/', no '.', '..' or empty part, no '\\' or NUL, at most {2} bytes",
        std::string(path.substr(0, std::min<std::size_t>(path.find('\0'), 200))), what, kMaxPathBytes));
}

std::string NativeCacheUtil::CACHE_ROOT() { return engine::Application::persistentDataPath() + "/Cache/"; }

std::string NativeCacheUtil::ReadText(const std::optional<std::string>& fileName) {
  if (!fileName || fileName->empty()) return "";
  CheckRelativePath(*fileName, "file name");
  return Read(*fileName);
}

void NativeCacheUtil::WriteText(const std::optional<std::string>& fileName, const std::optional<std::string>& value) {
  if (!fileName || !value || fileName->empty()) return;
  CheckRelativePath(*fileName, "file name");
  Write(*fileName, *value);
}

std::string NativeCacheUtil::ReadChatText(const std::string& playerID, const std::string& friendID) {
  return Read(ChatFile(playerID, friendID));
}

void NativeCacheUtil::WriteChatText(const std::string& playerID, const std::string& friendID,
                                    const std::optional<std::string>& value) {
  // Runs even when the value is absent, so the ids are still checked and the player's folder made.
  std::string file = ChatFile(playerID, friendID);
  if (value) Write(file, *value);
}

void NativeCacheUtil::TouchDirectory(const std::string& path) { MakeFolder(path); }

void NativeCacheUtil::TouchFile(const std::string& path) {
  std::error_code ec;
  if (fs::exists(path, ec)) return;
  // Append mode keeps the content of a file that appears between the check and this open. The
  // parent folder is not made here, so a missing one ends in the error below.
  std::ofstream out(path, std::ios::binary | std::ios::app);
  if (!out) throw engine::HostError(engine::Format("cannot make the file '{0}': {1}", path, std::strerror(errno)));
}
