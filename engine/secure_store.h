// engine::SecureStore: the device's secure credential storage (the keystore or keychain of a
// phone), values by name. Each value is sealed with a secret-key box (XSalsa20-Poly1305) under a
// fresh random nonce on every write; the per-install key lives in its own owner-only file,
// created exclusively so two processes never make two keys. Values are never logged. The
// store's files sit in the persistent data folder: "secure_store.key" and "secure_store.json",
// the latter replaced atomically (temporary file, flush, rename) on every change.
// Any thread may call; calls are serialised.
#pragma once

#include <optional>
#include <string>

namespace engine {

class SecureStore {
 public:
  // Uses the store in `folder` (closing one in use). Without a call, the first use takes
  // Application::persistentDataPath().
  static void Open(const std::string& folder);
  static void Close();
  // The files of the store in use (it is opened when needed).
  static std::string keyPath();
  static std::string valuesPath();

  // The value saved under `name`; nullopt when none is, or when the saved box does not open
  // (damaged, or sealed under another key), which is logged by name only.
  static std::optional<std::string> Get(const std::string& name);
  // Saves `value` under `name`, replacing an earlier one. Fails with a HostError naming the
  // file when it cannot be written; the earlier value then stays.
  static void Set(const std::string& name, const std::string& value);
  static void Delete(const std::string& name);
};

}  // namespace engine
