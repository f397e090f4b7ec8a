// PlayerUtil: the player's identity as Lua and the host see it — the per-install random id
// ("OpenUUID", a version-4 UUID), the saved account name ("AcountNameID", scrambled with Tools
// and kept as its 16-bit units so every text round-trips), the saved password (in the secure
// store under "AcountPwd", never in the preferences or a log; a value an earlier version left in
// the preferences is moved there once), and the platform's game-service sign-in: the iPhone half
// when the engine's platform is iPhone at the time of the call, else the Android half.
// Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

class PlayerUtil {
 public:
  using Action = std::function<void()>;
  static constexpr const char* kUuidKey = "OpenUUID";
  static constexpr const char* kNameKey = "AcountNameID";
  static constexpr const char* kPasswordName = "AcountPwd";

  // The stored id when longer than 9 characters, else a new one, stored and returned.
  static std::string uuid();
  // [account name, "name"], or [uuid, "uuid"] when no name is saved.
  static std::vector<std::string> getAccountID();
  static std::string getNameID();
  // Fails with a HostError when `id` is not UTF-8 text.
  static void setNameID(const std::string& id);
  static std::string getPwd();
  static void setPwd(const std::string& pwd);
  // Clears the saved name and password and stores a new id.
  static void RegenerateUUID();

  static void RegisterLocalGameService(Action successAction, Action failedAction);
  static bool localGameServiceAuthencated();
  static std::string localGameServiceID();
  static std::string localGameServiceUserName();

  // A new random id: 36 characters, lower-case hex in groups of 8, 4, 4, 4 and 12.
  static std::string NewUuid();
};
