/*
 * Turns a content folder into one bundle file per source plus a manifest bundle that lists their
 * names, hashes and sizes. Pack validates the input and reads the key first, then packs the
 * sources in order and collects their hashes for the manifest and the result. Files go through
 * OutputFolder, so they appear together on Commit. With a signing key, the sequence is chosen
 * before packing, signed along with the manifest text and stored just before Commit. The hash
 * table and packaged copies come last, since the copies are read back from the committed output.
 */
#include "bundles/pack/packer.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "bundles/pack/output_folder.h"
#include "engine/bundle/asset_bundle.h"
#include "engine/bundle/atomic_file.h"
#include "engine/bundle/container.h"
#include "engine/bundle/hash128.h"
#include "engine/bundle/manifest.h"
#include "engine/bundle/manifest_signature.h"
#include "engine/error.h"

namespace pack {
namespace fs = std::filesystem;
using engine::HostError;
namespace {

constexpr auto Quoted = &engine::QuotedBundleName;

// name is the bundle's path in the output and folder holds its files; the two may differ, as in
// "ui" packed from "art/ui".
struct BundleSource {
  std::string name;
  fs::path folder;
};

bool EndsWith(const std::string& s, std::string_view suffix) {
  // The size test comes first, since the unsigned subtraction would wrap for a short s.
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string Lower(std::string s) {
  // tolower is undefined for negative values, which a plain char can hold, hence the cast.
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

void CheckName(const std::string& name, const char* what) {
  if (!engine::IsPlainBundleName(name))
    throw HostError(std::string(what) + " " + Quoted(name) +
                    " is not a relative path of plain names (no empty, \".\" or \"..\" part, backslash or control character)");
}

// Bundle files and the manifest share one folder, and clients look names up ignoring case on
// some file systems: no two names may be alike ignoring case, and none may be the folder of another.
void CheckCollisions(const std::vector<BundleSource>& sources, const std::string& manifestName) {
  // Seeded with the manifest so that a clash with it shows up like one between bundles: with
  // manifest "Bundles", a bundle "bundles" fails the emplace. Keys are lower case, values keep the
  // spelling for messages.
  std::map<std::string, std::string> byLower{{Lower(manifestName), manifestName}};
  for (const auto& s : sources) {
    auto [it, fresh] = byLower.emplace(Lower(s.name), s.name);
    if (!fresh && it->second == manifestName)
      throw HostError("bundle " + Quoted(s.name) + " would be overwritten by the manifest bundle " + Quoted(manifestName) +
                      "; rename the bundle or give another --manifest");
    if (!fresh)
      throw HostError(it->second == s.name ? "bundle " + Quoted(s.name) + " is listed twice"
                                           : "bundles " + Quoted(it->second) + " and " + Quoted(s.name) +
                                                 " differ only in letter case; rename one");
  }
  // Looks up each parent path of a name: for "ui/icons/hd" first "ui", then "ui/icons". It runs
  // after the map is full, so the order of the sources does not matter.
  for (const auto& [lower, name] : byLower)
    for (std::size_t slash = lower.find('/'); slash != std::string::npos; slash = lower.find('/', slash + 1))
      if (auto owner = byLower.find(lower.substr(0, slash)); owner != byLower.end())
        throw HostError(Quoted(owner->second) + " is both a bundle and the folder of " + Quoted(name) + "; rename one");
}

// Without bundles.json, layout keeps the empty object Pack passed in; with it, Pack later reads
// "manifest" and "packaged" from there.
std::vector<BundleSource> Sources(const fs::path& content, nlohmann::json& layout) {
  std::vector<BundleSource> out;
  fs::path layoutFile = content / "bundles.json";
  if (fs::exists(layoutFile)) {
    std::ifstream in(layoutFile);
    // The false turns parse exceptions off: bad JSON comes back as a discarded value.
    layout = nlohmann::json::parse(in, nullptr, false);
    if (layout.is_discarded() || !layout.is_object() || !layout.contains("bundles") || !layout["bundles"].is_array())
      throw HostError(layoutFile.string() + ": expected {\"bundles\": [{\"name\": ..., \"folder\": ...}]}");
    for (const auto& b : layout["bundles"]) {
      if (!b.is_object() || !b.contains("name") || !b["name"].is_string() || (b.contains("folder") && !b["folder"].is_string()))
        throw HostError(layoutFile.string() + ": each bundle needs a string \"name\" (and \"folder\", when given, a string)");
      std::string name = b["name"].get<std::string>();
      // Without "folder" the name serves, so {"name": "ui"} packs content/ui.
      std::string folder = b.value("folder", name);
      out.push_back({name, content / folder});
    }
  } else {
    for (const auto& entry : fs::directory_iterator(content))
      if (entry.is_directory() && entry.path().filename().string().front() != '.')
        out.push_back({entry.path().filename().string(), entry.path()});
    // Directory order is unspecified; sorting makes the manifest order repeatable. A bundles.json
    // keeps its own order.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  }
  for (const auto& s : out) {
    CheckName(s.name, "bundle name");
    if (!fs::is_directory(s.folder))
      throw HostError("bundle " + Quoted(s.name) + ": folder " + s.folder.string() + " does not exist");
  }
  if (out.empty()) throw HostError("no bundles in " + content.string() + " (expected one sub-folder per bundle, or bundles.json)");
  return out;
}

// The files of one bundle, by asset path; fails on two paths alike ignoring case.
std::vector<fs::path> FilesOf(const BundleSource& source) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(source.folder)) {
    if (!entry.is_regular_file()) continue;
    auto rel = fs::relative(entry.path(), source.folder);
    bool hidden = false;
    // One part with a leading dot hides the file, so ".git/config" and "a/.tmp/b.png" are both
    // left out.
    for (const auto& part : rel) hidden = hidden || part.string().front() == '.';
    if (!hidden) files.push_back(rel);
  }
  // Fixes the order in which PackFolder adds assets, which the directory walk leaves unspecified
  // and the bundle's bytes and hash may depend on.
  std::sort(files.begin(), files.end());
  if (files.empty()) throw HostError("bundle " + Quoted(source.name) + ": folder " + source.folder.string() + " holds no files");
  std::map<std::string, std::string> byLower;
  for (const auto& rel : files) {
    std::string path = rel.generic_string();
    auto [it, fresh] = byLower.emplace(Lower(path), path);
    if (!fresh)
      throw HostError("bundle " + Quoted(source.name) + ": assets " + Quoted(it->second) + " and " + Quoted(path) +
                      " differ only in letter case, and lookups ignore case; rename one");
  }
  return files;
}

std::string PackFolder(const BundleSource& source, const std::vector<fs::path>& files, int level) {
  engine::BundleWriter writer(level);
  for (const auto& rel : files) {
    std::string path = rel.generic_string();
    writer.Add(path, TypeOfFile(path), engine::ReadFileBytes((source.folder / rel).string(), engine::BundleContainer::kMaxAssetBytes));
  }
  return writer.Finish();
}

std::set<std::string> PackagedNames(const nlohmann::json& layout, const std::vector<BundleSource>& sources) {
  std::set<std::string> packaged;
  // No "packaged" key means every bundle is packaged, while an empty list means none.
  if (!layout.contains("packaged")) {
    for (const auto& s : sources) packaged.insert(s.name);
    return packaged;
  }
  if (!layout["packaged"].is_array()) throw HostError("bundles.json: \"packaged\" must be a list of bundle names");
  for (const auto& n : layout["packaged"]) {
    if (!n.is_string()) throw HostError("bundles.json: \"packaged\" must be a list of bundle names");
    // An unknown name is an error, so a misspelt entry cannot silently leave a bundle out.
    if (std::none_of(sources.begin(), sources.end(), [&](const auto& s) { return s.name == n.get<std::string>(); }))
      throw HostError("bundles.json: packaged bundle " + Quoted(n.get<std::string>()) + " is not one of the bundles");
    packaged.insert(n.get<std::string>());
  }
  return packaged;
}

}  // namespace

// The match is case-sensitive and by suffix: "door.prefab.json" is a GameObject, but "door.json"
// and "door.PNG" are TextAssets.
std::string TypeOfFile(const std::string& fileName) {
  if (EndsWith(fileName, ".prefab.json")) return "GameObject";
  if (EndsWith(fileName, ".wav")) return "AudioClip";
  if (EndsWith(fileName, ".png")) return "Texture2D";
  return "TextAsset";
}

// Returns the bundles in source order, then the manifest, then the hash table and the packaged
// copies where those folders are given.
std::vector<Written> Pack(const Options& options) {
  auto say = [&](const std::string& line) {
    if (options.progress) options.progress(line);
  };
  fs::path content(options.contentDir);
  if (!fs::is_directory(content)) throw HostError("content folder " + options.contentDir + " does not exist");
  if (options.outDir.empty()) throw HostError("no output folder given");
  if (options.signKeyPath && options.signKeyPath->empty())
    throw HostError("--sign needs the path of a secret key file (orbhost pack --keygen FILE makes one)");
  if (options.sequence && !options.signKeyPath) throw HostError("--sequence applies to signed manifests only: add --sign KEY");

  // Every check first: nothing is written until all of them pass.
  nlohmann::json layout = nlohmann::json::object();
  auto sources = Sources(content, layout);
  auto manifestValue = layout.find("manifest");
  if (manifestValue != layout.end() && !manifestValue->is_string()) throw HostError("bundles.json: \"manifest\" must be a string");
  // The option wins over bundles.json, which wins over "Bundles"; an empty option counts as not
  // given.
  std::string manifestName = !options.manifestName.empty() ? options.manifestName
                             : manifestValue != layout.end() ? manifestValue->get<std::string>()
                                                             : std::string("Bundles");
  CheckName(manifestName, "manifest name");
  CheckCollisions(sources, manifestName);
  std::set<std::string> packaged = PackagedNames(layout, sources);
  std::vector<std::vector<fs::path>> files;
  // files[i] belongs to sources[i], so neither list may be reordered before the packing loop.
  for (const auto& s : sources) files.push_back(FilesOf(s));
  std::string secretKey;
  std::optional<Sequences> sequences;
  std::uint64_t sequence = 0;
  if (options.signKeyPath) {
    secretKey = ReadSecretKey(*options.signKeyPath);
    sequences.emplace(*options.signKeyPath);
    // Needed before the manifest is built because the signature covers it.
    sequence = sequences->Next(manifestName, options.sequence);
  }
  OutputFolder out(options.outDir);

  std::vector<Written> written;
  std::vector<engine::AssetBundleManifest::Bundle> listed;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const auto& source = sources[i];
    say("packing " + source.name + " (" + std::to_string(i + 1) + "/" + std::to_string(sources.size()) + ")");
    std::string bytes = PackFolder(source, files[i], options.level);
    // Taken from the finished bytes that Write stores, so the hash in the manifest describes the
    // file itself.
    auto hash = engine::ContentHash(bytes);
    out.Write(source.name, bytes);
    written.push_back({out.FinalPath(source.name).string(), source.name, bytes.size(), hash.ToString()});
    listed.push_back({source.name, hash, bytes.size()});
  }

  std::string manifestText = engine::AssetBundleManifest::Serialize(listed);
  engine::BundleWriter manifestWriter(options.level);
  manifestWriter.Add(engine::AssetBundleManifest::kAssetPath, engine::AssetBundleManifest::kTypeName, manifestText);
  if (sequences) {
    if (sequences->Last(manifestName) == 0 && !options.sequence)
      say("first signed pack of group " + manifestName + " with this key: sequence 1 (after a key change, give --sequence "
          "above the last one clients saw)");
    say("signing manifest " + manifestName + " as sequence " + std::to_string(sequence));
    // Signs the same string that was added as the manifest asset; a text serialized differently
    // would not match the signature.
    auto signature = engine::ManifestSignature::Sign(secretKey, manifestName, sequence, manifestText);
    manifestWriter.Add(engine::AssetBundleManifest::kSignaturePath, "TextAsset", signature.Serialize());
  }
  std::string manifestBytes = manifestWriter.Finish();
  out.Write(manifestName, manifestBytes);
  written.push_back({out.FinalPath(manifestName).string(), manifestName, manifestBytes.size(),
                     engine::ContentHash(manifestBytes).ToString()});

  // The sequence is kept before the output appears: a number is never handed out twice.
  if (sequences) sequences->Store(manifestName, sequence);
  say("writing " + options.outDir);
  out.Commit();

  // The output is already in place here: a failure from now on throws but does not undo it.
  if (!options.resourcesDir.empty()) {
    std::string table;
    // Writes the lines AssetBundleLocalHash::ParseTable reads: name, tab, hash. CheckName refuses
    // control characters, so a name cannot hold a tab that would split the line.
    for (const auto& b : listed)
      if (packaged.contains(b.name)) table += b.name + "\t" + b.hash.ToString() + "\n";
    fs::path tablePath = fs::path(options.resourcesDir) / "Build" / "assetsHash.txt";
    engine::WriteFileAtomically(tablePath.string(), table);
    written.push_back({tablePath.string(), "", table.size(), ""});
  }
  if (!options.streamingDir.empty()) {
    for (const auto& b : listed) {
      if (!packaged.contains(b.name)) continue;
      fs::path copy = fs::path(options.streamingDir) / b.name;
      // Reads the committed file, so this has to follow Commit; size and hash are reused because
      // the bytes are the same.
      engine::WriteFileAtomically(copy.string(), engine::ReadFileBytes(out.FinalPath(b.name).string()));
      written.push_back({copy.string(), b.name, b.size, b.hash.ToString()});
    }
  }
  return written;
}

}  // namespace pack
