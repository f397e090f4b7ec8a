// The content pipeline behind `orbhost pack`: a content folder becomes bundle files, the
// group's manifest bundle (optionally signed), the packaged-hash table "Build/assetsHash" and
// the packaged copies. Content layout: one sub-folder per bundle (the folder name is the bundle
// name), or a layout file "bundles.json" at the top:
//   {"manifest": "Bundles", "bundles": [{"name": "ui/main.hd", "folder": "ui_hd"}, ...],
//    "packaged": ["ui/main.hd"]}            ("packaged" absent: every bundle ships with the app)
// Asset types by file name: *.prefab.json GameObject, *.wav AudioClip, *.png Texture2D, anything
// else TextAsset; hidden files are skipped.
// Everything is checked before anything is written: names (plain relative paths, no two alike
// ignoring case, none the folder of another, none the manifest's), asset paths within a bundle
// (none alike ignoring case, as lookups ignore case), the signing key and the sequence. The
// output folder is then built beside the old one and put in its place whole (OutputFolder).
// A signed manifest carries the group's name and a sequence one above the last packed for the
// group with that key (kept beside the key), or the one given. Any thread (no engine state).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bundles/pack/signing_key.h"
#include "bundles/pack/written.h"

namespace pack {

struct Options {
  std::string contentDir;
  std::string outDir;
  std::string manifestName;                 // empty: the layout's, else "Bundles"
  std::string resourcesDir;                 // where Build/assetsHash.txt goes; empty: not written
  std::string streamingDir;                 // where packaged copies go; empty: not copied
  std::optional<std::string> signKeyPath;   // secret key file (from --keygen); none: unsigned
  std::optional<std::uint64_t> sequence;    // the signed manifest's sequence; none: the next one
  int level = 19;
  std::function<void(const std::string&)> progress;  // one line per step of long work
};

// Fails with a HostError saying what is wrong with which file or name; then nothing is written.
std::vector<Written> Pack(const Options& options);

// The asset type name a content file packs as.
std::string TypeOfFile(const std::string& fileName);

}  // namespace pack
