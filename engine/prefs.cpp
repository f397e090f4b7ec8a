#include "engine/prefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <thread>

#include "engine/application.h"
#include "engine/atomic_file.h"
#include "engine/debug.h"
#include "engine/error.h"
#include "engine/mutex.h"

namespace engine {
namespace {

constexpr const char* kFileName = "prefs.sqlite3";
// How long opening keeps trying while another process holds the store (a fresh store's set-up).
constexpr auto kBusyLimit = std::chrono::seconds(5);

// A failure of SQLite, with its result code, so that opening can tell damage and contention apart.
class StoreFailure : public HostError {
 public:
  StoreFailure(int code, const std::string& message) : HostError(message), code(code) {}
  int code;
};

bool IsDamage(int code) {
  code &= 0xff;
  return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

bool IsBusy(int code) {
  code &= 0xff;
  return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

// One prepared statement, reset after each use.
class Statement {
 public:
  Statement() = default;
  ~Statement() { sqlite3_finalize(stmt_); }
  void Prepare(sqlite3* db, const char* sql) {
    Finalize();
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
    if (rc != SQLITE_OK) throw StoreFailure(rc, std::string("cannot prepare its statements: ") + sqlite3_errmsg(db));
  }
  void Finalize() {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// `path` as an SQLite URI with the given query ("mode=ro").
std::string FileUri(const std::string& path, const char* query) {
  std::string uri = "file:";
  for (char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      static const char* kHex = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[static_cast<unsigned char>(c) >> 4];
      uri += kHex[c & 0xf];
    } else {
      uri += c;
    }
  }
  return uri + "?" + query;
}

// A key as error texts show it: cut short when long.
std::string Quoted(const std::string& key) {
  constexpr std::size_t kShown = 80;
  return "'" + (key.size() <= kShown ? key : key.substr(0, kShown) + "...") + "'";
}

// The name the damaged file is kept under: "<file>.damaged-<UTC time>", numbered if taken.
std::string DamagedName(const std::string& path) {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  std::string base = path + ".damaged-" + stamp;
  std::string name = base;
  for (int n = 2; std::filesystem::exists(name); ++n) name = base + "-" + std::to_string(n);
  return name;
}

struct Store {
  engine::Mutex mutex;
  sqlite3* db ORB_GUARDED_BY(mutex) = nullptr;
  std::string path ORB_GUARDED_BY(mutex);
  bool readOnly ORB_GUARDED_BY(mutex) = false;  // the folder cannot be written: reads work, writes fail
  Statement select ORB_GUARDED_BY(mutex);
  Statement upsert ORB_GUARDED_BY(mutex);
  Statement remove ORB_GUARDED_BY(mutex);
  Statement removeAll ORB_GUARDED_BY(mutex);

  // Nothing else uses the store while it is destroyed.
  ~Store() ORB_NO_THREAD_SAFETY_ANALYSIS { CloseLocked(); }

  void CloseLocked() ORB_REQUIRES(mutex) {
    select.Finalize();
    upsert.Finalize();
    remove.Finalize();
    removeAll.Finalize();
    if (db) sqlite3_close(db);
    db = nullptr;
  }

  [[noreturn]] void Fail(const std::string& what) const ORB_REQUIRES(mutex) {
    std::string text = "preferences store '" + path + "': " + what + ": " + (db ? sqlite3_errmsg(db) : "not open");
    if (readOnly) text += " (its folder cannot be written, so the store is read-only)";
    throw HostError(text);
  }

  // Runs `sql`; on failure throws "<what>: <SQLite's message>" with SQLite's result code.
  void Exec(const char* sql, const std::string& what) ORB_REQUIRES(mutex) {
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
      std::string text = message ? message : sqlite3_errmsg(db);
      sqlite3_free(message);
      throw StoreFailure(rc, what + ": " + text);
    }
  }

  // Reads every page of the store; a damaged one fails as SQLITE_CORRUPT.
  void CheckIntact() ORB_REQUIRES(mutex) {
    Statement check;
    check.Prepare(db, "PRAGMA quick_check");
    int rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) throw StoreFailure(rc, std::string("cannot check it: ") + sqlite3_errmsg(db));
    const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
    std::string text = verdict ? verdict : "";
    if (text != "ok") throw StoreFailure(SQLITE_CORRUPT, "its check found: " + text);
  }

  void OpenConnection(const std::string& name, int flags) ORB_REQUIRES(mutex) {
    int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) throw StoreFailure(rc, db ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_busy_timeout(db, 5000);
    // Bounds every key and value written; a longer bind fails with SQLITE_TOOBIG.
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, static_cast<int>(PlayerPrefs::kMaxBytes));
  }

  void PrepareStatements() ORB_REQUIRES(mutex) {
    select.Prepare(db, "SELECT value FROM prefs WHERE key = ?1");
    upsert.Prepare(db, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)");
    remove.Prepare(db, "DELETE FROM prefs WHERE key = ?1");
    removeAll.Prepare(db, "DELETE FROM prefs");
  }

  // The store holds unsettled receipts and ids: its file is owner-only (0600) before SQLite opens
  // it, and SQLite gives its log and shared-memory files the same mode. A file an earlier version
  // made open to others is closed too.
  void MakeFilesPrivate() ORB_REQUIRES(mutex) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return;  // SQLite's own open says why
    struct stat st {};
    if (::fstat(fd, &st) == 0 && (st.st_mode & 077) != 0) ::fchmod(fd, 0600);
    ::close(fd);
    for (const char* suffix : {"-wal", "-shm"}) {
      std::string side = path + suffix;
      if (::stat(side.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0) ::chmod(side.c_str(), 0600);
    }
  }

  void OpenWritable() ORB_REQUIRES(mutex) {
    MakeFilesPrivate();
    OpenConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // WAL: a commit is one append to the log, so a crash mid-write leaves the last commit whole.
    Exec("PRAGMA journal_mode=WAL", "cannot switch to write-ahead logging");
    Exec("PRAGMA synchronous=NORMAL", "cannot set its sync mode");
    CheckIntact();
    // `value` has no declared type, so each value keeps the storage class it was set with.
    Exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value)", "cannot create its table");
    PrepareStatements();
  }

  // Opens the store of a folder that cannot be written: the file as it is when there is one (a
  // WAL store whose shared-memory file cannot be made is read as immutable), else an empty store.
  void OpenReadOnly() ORB_REQUIRES(mutex) {
    readOnly = true;
    if (std::filesystem::exists(path)) {
      try {
        OpenFileReadOnly();
        return;
      } catch (const StoreFailure& e) {
        CloseLocked();
        Debug::LogError("preferences store '" + path + "' cannot be read (" + e.what() + "); going on with empty preferences");
      }
    }
    OpenConnection(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    Exec("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value)", "cannot create its table");
    Exec("PRAGMA query_only=ON", "cannot make it read-only");
    PrepareStatements();
  }

  void OpenFileReadOnly() ORB_REQUIRES(mutex) {
    try {
      OpenConnection(FileUri(path, "mode=ro"), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
      PrepareStatements();  // reads the schema, which needs the shared-memory file in WAL mode
    } catch (const StoreFailure&) {
      CloseLocked();
      OpenConnection(FileUri(path, "immutable=1"), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
      PrepareStatements();
    }
  }

  // Keeps a damaged store for diagnosis under another name (with its log), so a fresh one starts.
  void MoveAside(const std::string& why) ORB_REQUIRES(mutex) {
    std::string kept = DamagedName(path);
    std::error_code ec;
    std::filesystem::rename(path, kept, ec);
    if (ec) throw HostError("cannot open preferences store '" + path + "': it is damaged (" + why +
                            ") and cannot be moved aside (" + ec.message() + "); move it away to start with empty preferences");
    std::filesystem::rename(path + "-wal", kept + "-wal", ec);
    std::filesystem::remove(path + "-shm", ec);
    Debug::LogError("preferences store '" + path + "' is damaged (" + why + "); moved it to '" + kept +
                    "' and started with empty preferences");
  }

  void OpenLocked(const std::string& folder) ORB_REQUIRES(mutex) {
    CloseLocked();
    readOnly = false;
    try {
      MakePrivateFolders(folder);
    } catch (const HostError&) {
      // A folder that cannot be made is found out below, as one that cannot be written.
    }
    path = (std::filesystem::path(folder) / kFileName).string();
    if (::access(folder.c_str(), W_OK) != 0) {
      Debug::LogWarning("preferences folder '" + folder + "' cannot be written: settings are read but not kept");
      OpenReadOnly();
      return;
    }
    auto busyUntil = std::chrono::steady_clock::now() + kBusyLimit;
    bool movedAside = false;
    for (;;) {
      try {
        OpenWritable();
        return;
      } catch (const StoreFailure& e) {
        CloseLocked();
        if (IsBusy(e.code) && std::chrono::steady_clock::now() < busyUntil) {
          // Another process is setting the store up (a fresh store's switch to WAL).
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } else if (IsDamage(e.code) && !movedAside) {
          MoveAside(e.what());
          movedAside = true;
        } else {
          throw HostError("cannot open preferences store '" + path + "': " + e.what());
        }
      }
    }
  }

  void EnsureOpen() ORB_REQUIRES(mutex) {
    if (!db) OpenLocked(Application::persistentDataPath());
  }

  [[noreturn]] void FailTooBig(const std::string& what) const ORB_REQUIRES(mutex) {
    throw HostError("preferences store '" + path + "': " + what + ": too big (a key and its value take at most " +
                    std::to_string(PlayerPrefs::kMaxBytes) + " bytes)");
  }

  // Fails with `what` unless a bind succeeded (binding past kMaxBytes fails as too big).
  void CheckBind(sqlite3_stmt* stmt, int rc, const std::string& what) ORB_REQUIRES(mutex) {
    if (rc == SQLITE_OK) return;
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc == SQLITE_TOOBIG) FailTooBig(what);
    Fail(what);
  }

  void BindText(sqlite3_stmt* stmt, int index, const std::string& text, const std::string& what) ORB_REQUIRES(mutex) {
    CheckBind(stmt, sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8), what);
  }

  // Runs a statement that returns no rows; `bind` binds its parameters.
  template <typename Bind>
  void Run(Statement& statement, const std::string& what, Bind bind) ORB_REQUIRES(mutex) {
    sqlite3_stmt* stmt = statement.get();
    bind(stmt);
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc == SQLITE_TOOBIG) FailTooBig(what);
    if (rc != SQLITE_DONE) Fail(what);
  }

  void Set(const std::string& key, const std::function<void(sqlite3_stmt*, const std::string&)>& bindValue) {
    engine::MutexLock lock(mutex);
    EnsureOpen();
    std::string what = "cannot set " + Quoted(key);
    Run(upsert, what, [&](sqlite3_stmt* stmt) ORB_REQUIRES(mutex) {
      BindText(stmt, 1, key, what);
      bindValue(stmt, what);
    });
  }

  // Calls `read` with the row of `key` when there is one; returns whether there was.
  template <typename Read>
  bool Get(const std::string& key, Read read) {
    engine::MutexLock lock(mutex);
    EnsureOpen();
    std::string what = "cannot read " + Quoted(key);
    sqlite3_stmt* stmt = select.get();
    BindText(stmt, 1, key, what);
    int rc = sqlite3_step(stmt);
    bool found = rc == SQLITE_ROW;
    if (found) read(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) Fail(what);
    return found;
  }
};

Store& S() {
  static Store store;
  return store;
}

}  // namespace

void PlayerPrefs::Open(const std::string& folder) {
  engine::MutexLock lock(S().mutex);
  S().OpenLocked(folder);
}

void PlayerPrefs::Close() {
  engine::MutexLock lock(S().mutex);
  S().CloseLocked();
}

std::string PlayerPrefs::path() {
  engine::MutexLock lock(S().mutex);
  return S().db ? S().path : std::string();
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
  Store& s = S();
  s.Set(key, [&s, value](sqlite3_stmt* stmt, const std::string& what) ORB_REQUIRES(s.mutex) {
    s.CheckBind(stmt, sqlite3_bind_int64(stmt, 2, value), what);
  });
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
  int out = defaultValue;
  S().Get(key, [&](sqlite3_stmt* stmt) {
    if (sqlite3_column_type(stmt, 0) == SQLITE_INTEGER) out = static_cast<int>(sqlite3_column_int64(stmt, 0));
  });
  return out;
}

void PlayerPrefs::SetFloat(const std::string& key, float value) {
  Store& s = S();
  s.Set(key, [&s, value](sqlite3_stmt* stmt, const std::string& what) ORB_REQUIRES(s.mutex) {
    s.CheckBind(stmt, sqlite3_bind_double(stmt, 2, value), what);
  });
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
  float out = defaultValue;
  S().Get(key, [&](sqlite3_stmt* stmt) {
    if (sqlite3_column_type(stmt, 0) == SQLITE_FLOAT) out = static_cast<float>(sqlite3_column_double(stmt, 0));
  });
  return out;
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
  Store& s = S();
  s.Set(key, [&s, &value](sqlite3_stmt* stmt, const std::string& what) ORB_REQUIRES(s.mutex) { s.BindText(stmt, 2, value, what); });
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
  engine::MutexLock lock(s.mutex);
  s.EnsureOpen();
  std::string what = "cannot delete " + Quoted(key);
  s.Run(s.remove, what, [&](sqlite3_stmt* stmt) {
    s.mutex.AssertHeld();  // Run calls it under the lock taken above
    s.BindText(stmt, 1, key, what);
  });
}

void PlayerPrefs::DeleteAll() {
  Store& s = S();
  engine::MutexLock lock(s.mutex);
  s.EnsureOpen();
  s.Run(s.removeAll, "cannot delete every key", [](sqlite3_stmt*) {});
}

void PlayerPrefs::Save() {
  Store& s = S();
  engine::MutexLock lock(s.mutex);
  s.EnsureOpen();
  if (s.readOnly) return;  // nothing was written
  // Copies the log into the database file with both synced to disk.
  s.Exec("PRAGMA wal_checkpoint(FULL)", "preferences store '" + s.path + "': cannot save to disk");
}

}  // namespace engine
