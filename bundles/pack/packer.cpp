#include "bundles/pack/packer.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/bundle/asset_bundle.h"
#include "engine/bundle/container.h"
#include "engine/bundle/hash128.h"
#include "engine/bundle/manifest.h"
#include "engine/bundle/signature.h"
#include "engine/error.h"

namespace pack {
namespace fs = std::filesystem;
using engine::HostError;
namespace {

struct BundleSource {
  std::string name;
  fs::path folder;
};

bool EndsWith(const std::string& s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void WriteFile(const fs::path& path, std::string_view bytes) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw HostError("cannot write " + path.string());
}

// A bundle name must stay inside the output folder and be usable as a path there.
void CheckName(const std::string& name) {
  bool bad = name.empty() || name.front() == '/' || name.find('\\') != std::string::npos || name.find('\t') != std::string::npos ||
             name.find('\n') != std::string::npos;
  for (auto& part : fs::path(name)) bad = bad || part == ".." || part == ".";
  if (bad) throw HostError("bundle name '" + name + "' is not a relative path of plain names");
}

std::vector<BundleSource> Sources(const fs::path& content, nlohmann::json& layout) {
  std::vector<BundleSource> out;
  fs::path layoutFile = content / "bundles.json";
  if (fs::exists(layoutFile)) {
    std::ifstream in(layoutFile);
    layout = nlohmann::json::parse(in, nullptr, false);
    if (layout.is_discarded() || !layout.is_object() || !layout.contains("bundles") || !layout["bundles"].is_array())
      throw HostError(layoutFile.string() + ": expected {\"bundles\": [{\"name\": ..., \"folder\": ...}]}");
    for (const auto& b : layout["bundles"]) {
      if (!b.is_object() || !b.contains("name") || !b["name"].is_string())
        throw HostError(layoutFile.string() + ": each bundle needs a string \"name\"");
      std::string name = b["name"].get<std::string>();
      std::string folder = b.value("folder", name);
      out.push_back({name, content / folder});
    }
  } else {
    for (const auto& entry : fs::directory_iterator(content))
      if (entry.is_directory() && entry.path().filename().string().front() != '.')
        out.push_back({entry.path().filename().string(), entry.path()});
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  }
  std::set<std::string> seen;
  for (const auto& s : out) {
    CheckName(s.name);
    if (!seen.insert(s.name).second) throw HostError("bundle '" + s.name + "' is listed twice");
    if (!fs::is_directory(s.folder)) throw HostError("bundle '" + s.name + "': folder " + s.folder.string() + " does not exist");
  }
  if (out.empty()) throw HostError("no bundles in " + content.string() + " (expected one sub-folder per bundle, or bundles.json)");
  return out;
}

std::string PackFolder(const BundleSource& source, int level) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(source.folder)) {
    if (!entry.is_regular_file()) continue;
    auto rel = fs::relative(entry.path(), source.folder);
    bool hidden = false;
    for (const auto& part : rel) hidden = hidden || part.string().front() == '.';
    if (!hidden) files.push_back(rel);
  }
  std::sort(files.begin(), files.end());
  if (files.empty()) throw HostError("bundle '" + source.name + "': folder " + source.folder.string() + " holds no files");
  engine::BundleWriter writer(level);
  for (const auto& rel : files) {
    std::string path = rel.generic_string();
    writer.Add(path, TypeOfFile(path), engine::ReadFileBytes((source.folder / rel).string()));
  }
  return writer.Finish();
}

std::string ReadKey(const std::string& path) {
  std::string text;
  try {
    text = engine::ReadFileBytes(path);
  } catch (const std::exception& e) {
    throw HostError("cannot read signing key: " + std::string(e.what()));
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace

std::string TypeOfFile(const std::string& fileName) {
  if (EndsWith(fileName, ".prefab.json")) return "GameObject";
  if (EndsWith(fileName, ".wav")) return "AudioClip";
  if (EndsWith(fileName, ".png")) return "Texture2D";
  return "TextAsset";
}

std::vector<Written> Pack(const Options& options) {
  fs::path content(options.contentDir);
  if (!fs::is_directory(content)) throw HostError("content folder " + options.contentDir + " does not exist");
  if (options.outDir.empty()) throw HostError("no output folder given");
  nlohmann::json layout = nlohmann::json::object();
  auto sources = Sources(content, layout);
  std::string manifestName = !options.manifestName.empty() ? options.manifestName : layout.value("manifest", std::string("Bundles"));
  CheckName(manifestName);
  std::set<std::string> packaged;
  if (layout.contains("packaged")) {
    if (!layout["packaged"].is_array()) throw HostError("bundles.json: \"packaged\" must be a list of bundle names");
    for (const auto& n : layout["packaged"]) {
      if (!n.is_string()) throw HostError("bundles.json: \"packaged\" must be a list of bundle names");
      if (std::none_of(sources.begin(), sources.end(), [&](const auto& s) { return s.name == n.get<std::string>(); }))
        throw HostError("bundles.json: packaged bundle '" + n.get<std::string>() + "' is not one of the bundles");
      packaged.insert(n.get<std::string>());
    }
  } else {
    for (const auto& s : sources) packaged.insert(s.name);
  }
  std::string secretKey;
  if (!options.signKeyPath.empty()) secretKey = ReadKey(options.signKeyPath);

  std::vector<Written> written;
  std::vector<engine::AssetBundleManifest::Bundle> listed;
  std::vector<std::pair<std::string, std::string>> packagedFiles;  // name, bytes
  fs::path out(options.outDir);
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const auto& source = sources[i];
    if (options.progress) options.progress("packing " + source.name + " (" + std::to_string(i + 1) + "/" + std::to_string(sources.size()) + ")");
    std::string bytes = PackFolder(source, options.level);
    auto hash = engine::ContentHash(bytes);
    WriteFile(out / source.name, bytes);
    written.push_back({(out / source.name).string(), source.name, bytes.size(), hash.ToString()});
    listed.push_back({source.name, hash, bytes.size()});
    if (packaged.contains(source.name)) packagedFiles.emplace_back(source.name, std::move(bytes));
  }

  std::string manifestText = engine::AssetBundleManifest::Serialize(listed);
  engine::BundleWriter manifestWriter(options.level);
  manifestWriter.Add(engine::AssetBundleManifest::kAssetPath, engine::AssetBundleManifest::kTypeName, manifestText);
  if (!secretKey.empty())
    manifestWriter.Add(engine::AssetBundleManifest::kSignaturePath, "TextAsset", engine::SignDetached(secretKey, manifestText));
  std::string manifestBytes = manifestWriter.Finish();
  WriteFile(out / manifestName, manifestBytes);
  written.push_back({(out / manifestName).string(), manifestName, manifestBytes.size(), engine::ContentHash(manifestBytes).ToString()});

  if (!options.resourcesDir.empty()) {
    std::string table;
    for (const auto& b : listed)
      if (packaged.contains(b.name)) table += b.name + "\t" + b.hash.ToString() + "\n";
    fs::path tablePath = fs::path(options.resourcesDir) / "Build" / "assetsHash.txt";
    WriteFile(tablePath, table);
    written.push_back({tablePath.string(), "", table.size(), ""});
  }
  if (!options.streamingDir.empty()) {
    for (const auto& [name, bytes] : packagedFiles) {
      fs::path copy = fs::path(options.streamingDir) / name;
      WriteFile(copy, bytes);
      written.push_back({copy.string(), name, bytes.size(), engine::ContentHash(bytes).ToString()});
    }
  }
  return written;
}

std::vector<Written> KeyGen(const std::string& secretPath) {
  std::string publicPath = secretPath + ".pub";
  for (const auto& p : {secretPath, publicPath})
    if (fs::exists(p)) throw HostError(p + " already exists; remove it or choose another name (keys are never overwritten)");
  auto keys = engine::GenerateSigningKeys();
  {
    std::error_code ec;
    if (fs::path(secretPath).has_parent_path()) fs::create_directories(fs::path(secretPath).parent_path(), ec);
    std::ofstream out(secretPath, std::ios::trunc);
    out.close();
    ::chmod(secretPath.c_str(), 0600);  // owner-only before the secret goes in
    std::ofstream secret(secretPath, std::ios::trunc);
    secret << keys.secretKeyHex << "\n";
    if (!secret) throw HostError("cannot write " + secretPath);
  }
  WriteFile(publicPath, keys.publicKeyHex + "\n");
  return {{secretPath, "", keys.secretKeyHex.size() + 1, ""}, {publicPath, "", keys.publicKeyHex.size() + 1, keys.publicKeyHex}};
}

}  // namespace pack
