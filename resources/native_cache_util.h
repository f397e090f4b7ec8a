// NativeCacheUtil: small text files kept on the device under the cache root (the persistent data
// folder + "/Cache/"), in its "Text/" folder; a chat's text is the file named after the friend's
// id in a folder named after the player's id. Every file name and id must be one plain name (no
// '/', '\', NUL, not "." or ".."; ids from other players arrive here) and the file must lie
// under the text folder once links are followed, else the call fails with a HostError. Writes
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

  // Fails with a HostError unless `name` is one plain name (see above); `what` names it.
  static void CheckPlainName(std::string_view name, std::string_view what);
};
