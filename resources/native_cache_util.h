// NativeCacheUtil: small text files kept on the device under the cache root (the persistent data
// folder + "/Cache/"), in its "Text/" folder; a chat's text is the file named after the friend's
// id in a folder named after the player's id. A file name is plain names joined by '/'
// ("player/friend": a file in a sub-folder), each id one plain name (no '/', '\', NUL, not "." or
// ".."; ids from other players arrive here); no absolute path, no empty part. The file must lie
// under the text folder once links are followed, else the call fails with a HostError. Writing
// into a sub-folder that does not exist fails (the chat operations make the player's). Writes
// replace the file at once (temporary file, flush, rename), so a crash keeps the old text or
// the new one. Other file-system errors fail with a HostError. Static only; main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class NativeCacheUtil {
 public:
  static std::string CACHE_ROOT();

  // "" for an absent or empty name or a file never written (the text folder is made either way).
  static std::string ReadText(const std::optional<std::string>& fileName);
  // Nothing for an absent or empty name or an absent value; an empty value empties the file.
  static void WriteText(const std::optional<std::string>& fileName, const std::optional<std::string>& value);
  static std::string ReadChatText(const std::string& playerID, const std::string& friendID);
  static void WriteChatText(const std::string& playerID, const std::string& friendID,
                            const std::optional<std::string>& value);
  // Make a folder or an empty file at `path` when there is none (an existing file stays as it is).
  static void TouchDirectory(const std::string& path);
  static void TouchFile(const std::string& path);

  // The longest file name ReadText and WriteText take, in bytes.
  static constexpr std::size_t kMaxPathBytes = 4096;

  // Fails with a HostError unless `name` is one plain name (see above); `what` names it.
  static void CheckPlainName(std::string_view name, std::string_view what);
  // Fails with a HostError unless `path` is plain names joined by '/' (see above).
  static void CheckRelativePath(std::string_view path, std::string_view what);
};
