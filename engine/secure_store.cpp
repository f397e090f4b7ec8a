/*
 * Keeps named values encrypted on disk, with the key in one file and the sealed values in a JSON
 * file beside it. A single process-wide Store holds the folder and the loaded key behind a mutex;
 * the public calls take that lock, and the helpers ending in Locked expect it to be held. Values
 * are not cached: Get, Set and Delete parse the whole JSON file again, and a change writes the
 * whole map back. The store opens itself on first use, so Open is needed only for a folder other
 * than the default.
 */
#include "engine/secure_store.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/application.h"
#include "engine/atomic_file.h"
#include "engine/debug.h"
#include "engine/error.h"
#include "engine/mutex.h"

namespace engine {
namespace {

constexpr const char* kKeyFile = "secure_store.key";
constexpr const char* kValuesFile = "secure_store.json";
constexpr std::uintmax_t kMaxValuesFileSize = 1 << 20;  // a few credentials; anything larger is not ours

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// One saved value as it is held in memory; the JSON file carries both strings as hex. A 5-byte
// value has a 24-byte nonce and a 21-byte box, because the MAC adds 16 bytes.
struct Sealed {
  std::string nonce;  // raw bytes
  std::string box;    // raw bytes: MAC and cipher text
};

[[noreturn]] void FailOn(const std::string& path, const std::string& what) {
  throw HostError("secure store '" + path + "': " + what);
}

// Reads errno at the moment of the call, so take the text before another system call such as close
// can change it.
std::string Errno() { return std::strerror(errno); }

// sodium_init returns 1 when the library is already initialised, so only a negative result is a
// failure and repeated opens are fine.
void RequireSodium() {
  if (sodium_init() < 0) throw HostError("secure store: libsodium failed to initialise");
}

// Reads an existing key file, which must be a regular file of the right size that only its
// owner can read or write.
Key ReadKey(const std::string& path) {
  // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link.
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) FailOn(path, "cannot open the key file: " + Errno());
  struct stat st{};
  Key key{};
  // The attributes come from the open descriptor, not the path, so the checks apply to the very
  // file that is read below. The first check that fails sets the problem, and the read happens
  // only after the others pass. For the mode, 0600 & 077 is 0 and passes, while 0640 & 077 is 040
  // and is refused.
  bool ok = ::fstat(fd, &st) == 0;
  std::string problem;
  if (!ok) problem = "cannot read its attributes: " + Errno();
  else if (!S_ISREG(st.st_mode)) problem = "the key file is not a regular file";
  else if (st.st_uid != ::geteuid()) problem = "the key file belongs to another user";
  else if ((st.st_mode & 077) != 0) problem = "the key file can be reached by other users; restrict it with chmod 600";
  else if (st.st_size != static_cast<off_t>(key.size()))
    problem = "the key file holds " + std::to_string(st.st_size) + " bytes, not " + std::to_string(key.size()) +
              "; delete it to start an empty store";
  else if (::read(fd, key.data(), key.size()) != static_cast<ssize_t>(key.size()))
    problem = "cannot read the key: " + Errno();
  ::close(fd);
  // Problems are gathered in a string rather than thrown at once, so that the descriptor is closed
  // on every path first.
  if (!problem.empty()) {
    sodium_memzero(key.data(), key.size());
    FailOn(path, problem);
  }
  return key;
}

// The per-install key: read, or made once. A new key is written to a private temporary file and
// linked into place, which fails when another process got there first; then its key is read.
Key LoadOrCreateKey(const std::string& path) {
  if (::access(path.c_str(), F_OK) == 0) return ReadKey(path);
  Key key{};
  randombytes_buf(key.data(), key.size());
  // The process id and a random number keep the temporary names of concurrent creators apart;
  // O_EXCL refuses a name that exists already.
  std::string temp = path + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(randombytes_random());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) FailOn(path, "cannot create the key file: " + Errno());
  // The key is flushed before it is linked, so the final name does not come to stand for a key
  // that was never written out.
  bool written = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
  std::string error = written ? "" : Errno();
  ::close(fd);
  if (!written) {
    ::unlink(temp.c_str());
    FailOn(path, "cannot write the key file: " + error);
  }
  // link, unlike rename, does not replace an existing file. Replacing a key that another process
  // already sealed values with would make those values unreadable.
  int linked = ::link(temp.c_str(), path.c_str());
  // Saved because the unlink that follows may change errno; it is put back before Errno() builds
  // the message.
  int linkErrno = errno;
  ::unlink(temp.c_str());
  if (linked != 0) {
    // This key lost its place and must not seal anything; the one already in the file is used
    // instead.
    sodium_memzero(key.data(), key.size());
    if (linkErrno == EEXIST) return ReadKey(path);
    errno = linkErrno;
    FailOn(path, "cannot put the key file in place: " + Errno());
  }
  return key;
}

// Turns hex text into raw bytes: "a1b2" gives 2 bytes. An odd digit count such as "abc", or a
// character that is not a hex digit, fails with the file's path. Empty text gives an empty string,
// which Get later rejects by its size.
std::string FromHex(const std::string& hex, const std::string& path) {
  std::string out(hex.size() / 2, '\0');
  size_t length = 0;
  if (sodium_hex2bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), hex.data(), hex.size(), nullptr,
                     &length, nullptr) != 0 ||
      length * 2 != hex.size())
    FailOn(path, "a saved value is not hexadecimal; the file is damaged");
  out.resize(length);
  return out;
}

std::string ToHex(const std::string& bytes) {
  // sodium_bin2hex also writes a terminating NUL, hence the extra byte, which is dropped again
  // below: 2 bytes need a buffer of 5 and give 4 digits.
  std::string out(bytes.size() * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  out.pop_back();
  return out;
}

// Loads every sealed value without decrypting any. No file means an empty store, but one malformed
// entry fails the whole read, whichever name was asked for. Set and Delete read before they write,
// so such a failure leaves the file as it was.
std::map<std::string, Sealed> ReadValues(const std::string& path) {
  std::map<std::string, Sealed> values;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return values;
  auto size = std::filesystem::file_size(path, ec);
  if (ec) FailOn(path, "cannot read its size: " + ec.message());
  if (size > kMaxValuesFileSize)
    FailOn(path, "the file is " + std::to_string(size) + " bytes, over the limit of " +
                     std::to_string(kMaxValuesFileSize) + "; it is not a store this program wrote");
  std::ifstream in(path, std::ios::binary);
  // With exceptions turned off, a syntax error yields a discarded value, which the next check
  // turns into a HostError with the path.
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("values") || !doc["values"].is_object())
    FailOn(path, "the file is not a saved-values file (damaged?); delete it to start an empty store");
  for (const auto& [name, entry] : doc["values"].items()) {
    if (!entry.is_object() || !entry.contains("nonce") || !entry.contains("box") || !entry["nonce"].is_string() ||
        !entry["box"].is_string())
      FailOn(path, "the saved value '" + name + "' is damaged");
    values[name] = {FromHex(entry["nonce"].get<std::string>(), path), FromHex(entry["box"].get<std::string>(), path)};
  }
  return values;
}

void WriteValues(const std::string& path, const std::map<std::string, Sealed>& values) {
  nlohmann::json doc = {{"version", 1}, {"values", nlohmann::json::object()}};
  for (const auto& [name, sealed] : values) doc["values"][name] = {{"nonce", ToHex(sealed.nonce)}, {"box", ToHex(sealed.box)}};
  try {
    WriteFileAtomically(path, doc.dump(), 0600);
  } catch (const HostError& e) {
    // Rethrown so that the message names the store's file and the step that failed.
    FailOn(path, std::string("cannot save the values: ") + e.what());
  }
}

struct Store {
  engine::Mutex mutex;
  std::string folder ORB_GUARDED_BY(mutex);  // empty: not open
  Key key ORB_GUARDED_BY(mutex){};

  // Nothing else uses the store while it is destroyed.
  ~Store() ORB_NO_THREAD_SAFETY_ANALYSIS { sodium_memzero(key.data(), key.size()); }

  std::string KeyPath() const ORB_REQUIRES(mutex) { return folder + "/" + kKeyFile; }
  std::string ValuesPath() const ORB_REQUIRES(mutex) { return folder + "/" + kValuesFile; }

  // Sodium is initialised first because making a key needs its random numbers. The folder is set
  // before the key is loaded because KeyPath() reads it; if loading fails it is cleared again, so
  // the store counts as closed and the next use retries.
  void OpenLocked(const std::string& where) ORB_REQUIRES(mutex) {
    RequireSodium();
    std::filesystem::create_directories(where);
    folder = where;
    try {
      key = LoadOrCreateKey(KeyPath());
    } catch (...) {
      folder.clear();
      throw;
    }
  }
  void EnsureOpenLocked() ORB_REQUIRES(mutex) {
    if (folder.empty()) OpenLocked(Application::persistentDataPath());
  }
  void CloseLocked() ORB_REQUIRES(mutex) {
    sodium_memzero(key.data(), key.size());
    folder.clear();
  }
};

// Built on first use, which C++ makes safe between threads, and destroyed at exit, when the
// destructor wipes the key.
Store& S() {
  static Store store;
  return store;
}

}  // namespace

void SecureStore::Open(const std::string& folder) {
  Store& s = S();
  engine::MutexLock lock(s.mutex);
  // The old store is closed before the new one is tried. If opening fails, none is in use, and the
  // next call opens the default folder.
  s.CloseLocked();
  s.OpenLocked(folder);
}

// Wipes the key from the store's memory and leaves the files alone. A later call opens the default
// folder, not the one last given to Open.
void SecureStore::Close() {
  Store& s = S();
  engine::MutexLock lock(s.mutex);
  s.CloseLocked();
}

std::string SecureStore::keyPath() {
  Store& s = S();
  engine::MutexLock lock(s.mutex);
  s.EnsureOpenLocked();
  return s.KeyPath();
}

std::string SecureStore::valuesPath() {
  Store& s = S();
  engine::MutexLock lock(s.mutex);
  s.EnsureOpenLocked();
  return s.ValuesPath();
}

std::optional<std::string> SecureStore::Get(const std::string& name) {
  Store& s = S();
  engine::MutexLock lock(s.mutex);
  s.EnsureOpenLocked();
  auto values = ReadValues(s.ValuesPath());
  auto it = values.find(name);
  if (it == values.end()) return std::nullopt;
  const Sealed& sealed = it->second;
  // libsodium reads a fixed number of nonce bytes through a bare pointer, so the size must match
  // exactly. A box shorter than the MAC would make the subtraction below wrap around.
  if (sealed.nonce.size() != crypto_secretbox_NONCEBYTES || sealed.box.size() < crypto_secretbox_MACBYTES) {
    Debug::LogWarning("secure store: the saved value '" + name + "' is damaged; it reads as missing");
    return std::nullopt;
  }
  // The plain text is the box without its MAC: 21 bytes give 5. A box of exactly 16 bytes is a
  // saved empty string, which is returned as such and not as nullopt.
  std::string value(sealed.box.size() - crypto_secretbox_MACBYTES, '\0');
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(value.data()),
                                 reinterpret_cast<const unsigned char*>(sealed.box.data()), sealed.box.size(),
                                 reinterpret_cast<const unsigned char*>(sealed.nonce.data()), s.key.data()) != 0) {
    Debug::LogWarning("secure store: the saved value '" + name +
                      "' does not open (damaged, or sealed under another key); it reads as missing");
    return std::nullopt;
  }
  return value;
}

void SecureStore::Set(const std::string& name, const std::string& value) {
  Store& s = S();
  engine::MutexLock lock(s.mutex);
  s.EnsureOpenLocked();
  auto values = ReadValues(s.ValuesPath());
  Sealed sealed;
  sealed.nonce.resize(crypto_secretbox_NONCEBYTES);
  // Each write draws a new nonce, even for the same name and value, because one key must not seal
  // two messages under the same nonce.
  randombytes_buf(sealed.nonce.data(), sealed.nonce.size());
  sealed.box.resize(value.size() + crypto_secretbox_MACBYTES);
  crypto_secretbox_easy(reinterpret_cast<unsigned char*>(sealed.box.data()),
                        reinterpret_cast<const unsigned char*>(value.data()), value.size(),
                        reinterpret_cast<const unsigned char*>(sealed.nonce.data()), s.key.data());
  values[name] = std::move(sealed);
  WriteValues(s.ValuesPath(), values);
}

void SecureStore::Delete(const std::string& name) {
  Store& s = S();
  engine::MutexLock lock(s.mutex);
  s.EnsureOpenLocked();
  auto values = ReadValues(s.ValuesPath());
  // The file is rewritten only when the name was there. Nothing is decrypted, so a value that no
  // longer opens can still be deleted.
  if (values.erase(name) > 0) WriteValues(s.ValuesPath(), values);
}

}  // namespace engine
