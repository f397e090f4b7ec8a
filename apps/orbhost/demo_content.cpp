/*
 * Turns a content folder into signed groups ready to serve, and skips the packing when the sources
 * have not changed. PackGameContent checks the folder, makes or reads the signing key, then
 * compares a hash of the sources with the stamp left by the last pack. A match returns at once;
 * otherwise both groups are packed and the stamp is rewritten. The key comes first because packing
 * signs with it.
 */
#include "apps/orbhost/demo_content.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "apps/orbhost/content_check.h"
#include "bundles/pack/packer.h"
#include "bundles/pack/signing_key.h"
#include "engine/error.h"

namespace fs = std::filesystem;

namespace orbhost {
namespace {

struct Group {
  const char* folder;
  const char* name;
};
constexpr Group kGroups[] = {{kBundlesFolder, "Bundles"}, {kPluginsFolder, "LuaPlugins"}};

// A file that cannot be opened reads as an empty string, not an error: a missing stamp then
// matches no fingerprint, and a missing .pub fails PublicKey's length check.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// What the packed groups depend on: every source file's path and bytes (FNV-1a, 64 bits).
std::string Fingerprint(const fs::path& content) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(content))
    if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), content));
  // Directory iteration has no fixed order, so without the sort the same content could hash
  // differently on another run.
  std::sort(files.begin(), files.end());
  std::uint64_t hash = 14695981039346656037ull;
  auto mix = [&hash](const std::string& bytes) {
    for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
    hash = (hash ^ 0xff) * 1099511628211ull;  // ends each part, so no two layouts run together
  };
  for (const auto& file : files) {
    mix(file.generic_string());
    mix(ReadAll(content / file));
  }
  return std::to_string(hash);
}

std::string PublicKey(const fs::path& key, ProgressBar& bar) {
  if (!fs::exists(key)) {
    fs::create_directories(key.parent_path());
    pack::KeyGen(key.string());
    bar.Line("made the signing key " + key.string());
  }
  std::string pub = ReadAll(key.string() + ".pub");
  // Drops a line end or anything else after the key; what stays must be 64 characters, the hex of
  // 32 bytes.
  pub = pub.substr(0, pub.find_first_of(" \r\n"));
  if (pub.size() != 64) throw engine::HostError("the public key '" + key.string() + ".pub' is damaged: remove the key pair");
  return pub;
}

}  // namespace

PackedContent PackGameContent(const fs::path& content, const fs::path& serverFolder, ProgressBar& bar) {
  PackedContent out;
  out.plugins = CheckGameContent(content);
  fs::path key = serverFolder / "keys" / "manifest.key";
  out.publicKey = PublicKey(key, bar);
  out.served = serverFolder / "served";
  fs::path stamp = serverFolder / "served.source";
  std::string fingerprint = Fingerprint(content);
  if (fs::is_directory(out.served) && ReadAll(stamp) == fingerprint) return out;

  for (const auto& group : kGroups) {
    pack::Options options;
    options.contentDir = (content / group.folder).string();
    options.outDir = (out.served / group.name).string();
    options.manifestName = group.name;
    options.signKeyPath = key.string();
    options.progress = [&bar, &group](const std::string& line) { bar.Line(std::string("pack ") + group.name + ": " + line); };
    pack::Pack(options);
  }
  // Written after both packs, so new sources are not recorded as served when Pack throws.
  std::ofstream(stamp, std::ios::binary | std::ios::trunc) << fingerprint;
  out.packed = true;
  return out;
}

}  // namespace orbhost
