// The content pipeline behind `orbhost pack`: a content folder becomes bundle files, the
// group's manifest bundle (optionally signed), the packaged-hash table "Build/assetsHash" and
// the packaged copies. Content layout: one sub-folder per bundle (the folder name is the bundle
// name), or a layout file "bundles.json" at the top:
//   {"manifest": "Bundles", "bundles": [{"name": "ui/main.hd", "folder": "ui_hd"}, ...],
//    "packaged": ["ui/main.hd"]}            ("packaged" absent: every bundle ships with the app)
// Asset types by file name: *.prefab.json GameObject, *.wav AudioClip, *.png Texture2D, anything
// else TextAsset; hidden files are skipped. Any thread (no engine state is touched).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pack {

struct Options {
  std::string contentDir;
  std::string outDir;
  std::string manifestName;   // empty: the layout's, else "Bundles"
  std::string resourcesDir;   // where Build/assetsHash.txt goes; empty: not written
  std::string streamingDir;   // where packaged copies go; empty: not copied
  std::string signKeyPath;    // secret key file (from --keygen); empty: unsigned
  int level = 19;
  std::function<void(const std::string&)> progress;  // one line per step of long work
};

struct Written {
  std::string path;
  std::string bundleName;  // empty for files that are not bundles
  std::uint64_t size = 0;
  std::string hash;        // a bundle's content hash text; a public key file's key; else empty
};

// Fails with a HostError saying what is wrong with which file or name.
std::vector<Written> Pack(const Options& options);

// Writes a new key pair: `secretPath` (owner-only) and `secretPath` + ".pub". Never overwrites.
std::vector<Written> KeyGen(const std::string& secretPath);

// The asset type name a content file packs as.
std::string TypeOfFile(const std::string& fileName);

}  // namespace pack
