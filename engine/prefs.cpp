#include "engine/prefs.h"

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <mutex>

#include "engine/application.h"
#include "engine/error.h"

namespace engine {
namespace {

constexpr const char* kFileName = "prefs.sqlite3";

// One prepared statement, reset after each use.
class Statement {
 public:
  Statement() = default;
  ~Statement() { sqlite3_finalize(stmt_); }
  void Prepare(sqlite3* db, const char* sql) {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
      throw HostError(std::string("cannot prepare its statements: ") + sqlite3_errmsg(db));
  }
  void Finalize() {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

struct Store {
  std::mutex mutex;
  sqlite3* db = nullptr;
  std::string path;
  Statement select, upsert, remove, removeAll;

  ~Store() { CloseLocked(); }

  void CloseLocked() {
    select.Finalize();
    upsert.Finalize();
    remove.Finalize();
    removeAll.Finalize();
    if (db) sqlite3_close(db);
    db = nullptr;
  }

  [[noreturn]] void Fail(const std::string& what) const {
    throw HostError("preferences store '" + path + "': " + what + ": " + (db ? sqlite3_errmsg(db) : "not open"));
  }

  // Runs `sql`; on failure throws "<what>: <SQLite's message>".
  void Exec(const char* sql, const std::string& what) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
      std::string text = message ? message : sqlite3_errmsg(db);
      sqlite3_free(message);
      throw HostError(what + ": " + text);
    }
  }

  void OpenLocked(const std::string& folder) {
    CloseLocked();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    path = (std::filesystem::path(folder) / kFileName).string();
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
      std::string message = db ? sqlite3_errmsg(db) : "out of memory";
      CloseLocked();
      throw HostError("cannot open preferences store '" + path + "': " + message);
    }
    try {
      sqlite3_busy_timeout(db, 5000);
      // WAL: a commit is one append to the log, so a crash mid-write leaves the last commit whole.
      Exec("PRAGMA journal_mode=WAL", "cannot switch to write-ahead logging");
      Exec("PRAGMA synchronous=NORMAL", "cannot set its sync mode");
      Exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value)", "cannot create its table");
      // `value` has no declared type, so each value keeps the storage class it was set with.
      select.Prepare(db, "SELECT value FROM prefs WHERE key = ?1");
      upsert.Prepare(db, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)");
      remove.Prepare(db, "DELETE FROM prefs WHERE key = ?1");
      removeAll.Prepare(db, "DELETE FROM prefs");
    } catch (const HostError& e) {
      std::string message = e.what();
      CloseLocked();
      throw HostError("cannot open preferences store '" + path + "': " + message +
                      " (if the file is damaged, move it away to start with empty preferences)");
    }
  }

  void EnsureOpen() {
    if (!db) OpenLocked(Application::persistentDataPath());
  }

  // Runs a statement that returns no rows; `bind` binds its parameters.
  template <typename Bind>
  void Run(Statement& statement, const std::string& what, Bind bind) {
    sqlite3_stmt* stmt = statement.get();
    bind(stmt);
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc != SQLITE_DONE) Fail(what);
  }

  void Set(const std::string& key, const std::function<void(sqlite3_stmt*)>& bindValue) {
    std::lock_guard lock(mutex);
    EnsureOpen();
    Run(upsert, "cannot set '" + key + "'", [&](sqlite3_stmt* stmt) {
      sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
      bindValue(stmt);
    });
  }

  // Calls `read` with the row of `key` when there is one; returns whether there was.
  template <typename Read>
  bool Get(const std::string& key, Read read) {
    std::lock_guard lock(mutex);
    EnsureOpen();
    sqlite3_stmt* stmt = select.get();
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(stmt);
    bool found = rc == SQLITE_ROW;
    if (found) read(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) Fail("cannot read '" + key + "'");
    return found;
  }
};

Store& S() {
  static Store store;
  return store;
}

}  // namespace

void PlayerPrefs::Open(const std::string& folder) {
  std::lock_guard lock(S().mutex);
  S().OpenLocked(folder);
}

void PlayerPrefs::Close() {
  std::lock_guard lock(S().mutex);
  S().CloseLocked();
}

std::string PlayerPrefs::path() {
  std::lock_guard lock(S().mutex);
  return S().db ? S().path : std::string();
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
  S().Set(key, [value](sqlite3_stmt* stmt) { sqlite3_bind_int64(stmt, 2, value); });
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
  int out = defaultValue;
  S().Get(key, [&](sqlite3_stmt* stmt) {
    if (sqlite3_column_type(stmt, 0) == SQLITE_INTEGER) out = static_cast<int>(sqlite3_column_int64(stmt, 0));
  });
  return out;
}

void PlayerPrefs::SetFloat(const std::string& key, float value) {
  S().Set(key, [value](sqlite3_stmt* stmt) { sqlite3_bind_double(stmt, 2, value); });
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
  float out = defaultValue;
  S().Get(key, [&](sqlite3_stmt* stmt) {
    if (sqlite3_column_type(stmt, 0) == SQLITE_FLOAT) out = static_cast<float>(sqlite3_column_double(stmt, 0));
  });
  return out;
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
  S().Set(key, [&value](sqlite3_stmt* stmt) {
    sqlite3_bind_text(stmt, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  });
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  std::string out = defaultValue;
  S().Get(key, [&](sqlite3_stmt* stmt) {
    if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT) return;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    out.assign(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
  });
  return out;
}

bool PlayerPrefs::HasKey(const std::string& key) {
  return S().Get(key, [](sqlite3_stmt*) {});
}

void PlayerPrefs::DeleteKey(const std::string& key) {
  Store& s = S();
  std::lock_guard lock(s.mutex);
  s.EnsureOpen();
  s.Run(s.remove, "cannot delete '" + key + "'", [&](sqlite3_stmt* stmt) {
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  });
}

void PlayerPrefs::DeleteAll() {
  Store& s = S();
  std::lock_guard lock(s.mutex);
  s.EnsureOpen();
  s.Run(s.removeAll, "cannot delete every key", [](sqlite3_stmt*) {});
}

void PlayerPrefs::Save() {
  Store& s = S();
  std::lock_guard lock(s.mutex);
  s.EnsureOpen();
  // Copies the log into the database file with both synced to disk.
  s.Exec("PRAGMA wal_checkpoint(FULL)", "preferences store '" + s.path + "': cannot save to disk");
}

}  // namespace engine
