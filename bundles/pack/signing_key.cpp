/*
 * Creates Ed25519 key pairs as hex text files, reads a secret key back after checking it, and
 * keeps the last used sequence of each group in a JSON file beside the key. Both key files go
 * through one exclusive-create helper, and a failure on the second removes the first. Sequences
 * loads its table once, in the constructor. Next only checks and computes a number, while Store
 * changes the table and the file, so a caller takes a number from Next and hands it to Store
 * afterwards.
 */
#include "bundles/pack/signing_key.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/bundle/asset_bundle.h"
#include "engine/bundle/atomic_file.h"
#include "engine/bundle/signature.h"
#include "engine/error.h"

namespace pack {
namespace fs = std::filesystem;
using engine::HostError;
namespace {

constexpr std::uint64_t kMaxKeyFileBytes = 4096;

// A status that can't be read counts as not taken. This is only an early check; the exclusive open
// in WriteNewFile decides.
bool PathTaken(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));  // a dangling link counts: it would be followed
}

// Creates `path` with `mode` and writes `text`: one exclusive open that never follows a link,
// so nothing existing is overwritten and no one else's file is written through a link.
void WriteNewFile(const std::string& path, const std::string& text, mode_t mode) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) {
    if (errno == EEXIST || errno == ELOOP)
      throw HostError(path + " already exists; remove it or choose another name (keys are never overwritten)");
    throw HostError("cannot create " + path + ": " + std::strerror(errno));
  }
  const char* p = text.data();
  std::size_t left = text.size();
  int err = 0;
  // write may take only part of the text, so the loop advances by what was taken and retries when
  // a signal interrupts it.
  while (left > 0 && err == 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) err = errno;
    else p += n, left -= static_cast<std::size_t>(n);
  }
  // Disk errors may show only at fsync or close, so both are checked; the first error is the one
  // reported.
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  // Removing the partial file also lets a second run pass the "already exists" check.
  if (err != 0) {
    ::unlink(path.c_str());
    throw HostError("cannot write " + path + ": " + std::strerror(err));
  }
}

}  // namespace

std::vector<Written> KeyGen(const std::string& secretPath) {
  std::string publicPath = secretPath + ".pub";
  // Both names are checked before the folder or the keys are made, so a clash on either leaves
  // nothing behind.
  for (const auto& p : {secretPath, publicPath})
    if (PathTaken(p)) throw HostError(p + " already exists; remove it or choose another name (keys are never overwritten)");
  std::error_code ec;
  if (fs::path(secretPath).has_parent_path()) fs::create_directories(fs::path(secretPath).parent_path(), ec);
  if (ec) throw HostError("cannot create the folder of " + secretPath + ": " + ec.message());
  auto keys = engine::GenerateSigningKeys();
  WriteNewFile(secretPath, keys.secretKeyHex + "\n", 0600);
  try {
    WriteNewFile(publicPath, keys.publicKeyHex + "\n", 0644);
  } catch (...) {
    ::unlink(secretPath.c_str());  // ours: created exclusively just now
    throw;
  }
  return {{secretPath, "", keys.secretKeyHex.size() + 1, ""}, {publicPath, "", keys.publicKeyHex.size() + 1, keys.publicKeyHex}};
}

std::string ReadSecretKey(const std::string& path) {
  std::string text;
  try {
    text = engine::ReadFileBytes(path, kMaxKeyFileBytes);
  } catch (const std::exception& e) {
    throw HostError("cannot read the signing key: " + std::string(e.what()));
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  if (!engine::PublicKeyOf(text))
    throw HostError(path + " does not hold an Ed25519 secret key (128 hex digits, as orbhost pack --keygen writes); "
                    "nothing was written");
  return text;
}

Sequences::Sequences(const std::string& keyPath) : path_(keyPath + ".sequences") {
  std::error_code ec;
  // With no file the table stays empty: Last gives 0 and the first Next gives 1.
  if (!fs::exists(path_, ec)) return;
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(engine::ReadFileBytes(path_, 1u << 20));
  } catch (const std::exception&) {
    // A null document fails the object test below, so unparsable text and a wrong shape end in the
    // same message.
    doc = nullptr;
  }
  bool ok = doc.is_object();
  if (ok)
    for (const auto& [group, value] : doc.items()) {
      if (!value.is_number_unsigned()) ok = false;
      else last_[group] = value.get<std::uint64_t>();
    }
  if (!ok)
    throw HostError(path_ + " is damaged (expected {\"<group>\": <last sequence>}); restore it, or give --sequence above "
                    "the last sequence packed");
}

std::uint64_t Sequences::Last(const std::string& group) const {
  auto it = last_.find(group);
  return it == last_.end() ? 0 : it->second;
}

// With 5 stored, no request gives 6, a request for 5 fails, and 9 is accepted, as gaps are
// allowed.
std::uint64_t Sequences::Next(const std::string& group, std::optional<std::uint64_t> requested) const {
  std::uint64_t last = Last(group);
  if (!requested) {
    // Adding one here would wrap round to 0.
    if (last == UINT64_MAX) throw HostError("group '" + group + "' has used up its sequence numbers; sign with a new key");
    return last + 1;
  }
  if (*requested == 0) throw HostError("--sequence must be 1 or more");
  if (*requested <= last)
    throw HostError("--sequence " + std::to_string(*requested) + " is not above " + std::to_string(last) +
                    ", the last one packed for group '" + group + "' with this key; clients refuse a lower one");
  return *requested;
}

// Rewrites the whole table, so other groups keep their entries. The value isn't compared with the
// old one; that check is in Next.
void Sequences::Store(const std::string& group, std::uint64_t sequence) {
  last_[group] = sequence;
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [g, s] : last_) doc[g] = s;
  engine::WriteFileAtomically(path_, doc.dump(1) + "\n");
}

}  // namespace pack
