// engine::PlayerPrefs: the preferences store, int, float and string values by key, kept in an
// SQLite file ("prefs.sqlite3") in the persistent data folder. Every Set is committed when it
// returns, so a value set before the process crashes is there after it, never torn; Save also
// flushes the store to disk, so it survives the machine going down. Reading a key as another
// kind than it was set as gives the default, as does a missing key. A string comes back with
// exactly the bytes it was set with (UTF-8 or not); a key and its value take at most kMaxBytes
// together. The file and the folder it makes are owner-only (0600, 0700). A failing write (disk full,
// too big) fails with a HostError naming the store and the key. Opening a damaged store moves the
// file aside (kept as "prefs.sqlite3.damaged-<time>"), logs an error and starts empty; in a folder
// that cannot be written the store opens read-only (reads work, writes fail naming the key);
// processes opening the same fresh store together wait for each other. Any thread may call;
// calls are serialised.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

class PlayerPrefs {
 public:
  // The most a key and its value may take together, in bytes; a longer Set fails.
  static constexpr std::size_t kMaxBytes = 16 * 1024 * 1024;

  // Opens (creating if needed) the store in `folder`, closing one open before. Without a call,
  // the first use opens the store in Application::persistentDataPath().
  static void Open(const std::string& folder);
  // Closes the store (the next use opens it again).
  static void Close();
  // The store's file, once open.
  static std::string path();

  static void SetInt(const std::string& key, int value);
  static int GetInt(const std::string& key, int defaultValue = 0);
  static void SetFloat(const std::string& key, float value);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  static void SetString(const std::string& key, const std::string& value);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");

  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  static void Save();
};

}  // namespace engine
