/*
 * Turns resource names into assets in two stages. SetRoot scans the folders and builds an index
 * from name to files without reading their content; LoadEvery then runs the loader chosen by
 * extension on first request and caches the asset by file path. Load and LoadAll go through
 * LoadEvery, and all calls share one ResourceState. RegisterLoader rebuilds the index once a root
 * is set, because the known extensions decide which files are indexed and under what name.
 */
#include "engine/resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/audio_clip.h"
#include "engine/debug.h"
#include "engine/error.h"
#include "engine/texture.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

struct ResourceState {
  std::string root;
  std::string overlay;
  // resource name → files of that name (paths, sorted), all from the overlay or all from root
  std::map<std::string, std::vector<std::string>, std::less<>> index;
  std::map<std::string, std::shared_ptr<Asset>, std::less<>> loaded;  // by file path
  std::vector<std::pair<std::string, Resources::Loader>> loaders;     // longest extension first
  bool builtInLoadersAdded = false;
};

ResourceState& S() {
  static ResourceState state;
  return state;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw HostError("cannot read resource file '" + path + "'");
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void AddBuiltInLoaders() {
  if (S().builtInLoadersAdded) return;
  // Set before the registrations below, since each RegisterLoader call comes back here; set after
  // them, the calls would recurse without end.
  S().builtInLoadersAdded = true;
  auto text = [](const std::string& name, const std::string& file) -> std::shared_ptr<Asset> {
    return std::make_shared<TextAsset>(name, ReadFile(file));
  };
  Resources::RegisterLoader(".prefab.json", [](const std::string& name, const std::string& file) {
    return std::static_pointer_cast<Asset>(ObjectTemplate::Parse(name, ReadFile(file)));
  });
  for (const char* ext : {".txt", ".json", ".csv", ".bytes"}) Resources::RegisterLoader(ext, text);
  // A clip is named after its file alone ("Sounds/click" is "click"), as in bundles.
  Resources::RegisterLoader(".wav", [](const std::string& name, const std::string& file) {
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is kept.
    return std::static_pointer_cast<Asset>(AudioClip::FromWav(name.substr(name.rfind('/') + 1), ReadFile(file)));
  });
  Resources::RegisterLoader(".png", [](const std::string& name, const std::string& file) {
    return std::static_pointer_cast<Asset>(Texture2D::FromPNG(name, ReadFile(file)));
  });
}

// The loader extension a file name ends in, or empty.
std::string_view ExtensionOf(std::string_view file) {
  // Longer extensions come first, so Build/settings.prefab.json matches .prefab.json and not
  // .json, which would name it Build/settings.prefab. A file path that is just .txt matches
  // nothing, as its name would be empty. The returned view points into the loader list and lasts
  // only until that list changes.
  for (const auto& [ext, loader] : S().loaders)
    if (file.size() > ext.size() && file.substr(file.size() - ext.size()) == ext) return ext;
  return {};
}

const Resources::Loader* LoaderFor(std::string_view ext) {
  for (const auto& [e, loader] : S().loaders)
    if (e == ext) return &loader;
  return nullptr;
}

}  // namespace

void Resources::RegisterLoader(std::string extension, Loader loader) {
  AddBuiltInLoaders();  // a loader registered before the first SetRoot must not keep them out
  auto& loaders = S().loaders;
  loaders.erase(std::remove_if(loaders.begin(), loaders.end(), [&](const auto& l) { return l.first == extension; }),
                loaders.end());
  loaders.emplace_back(extension, std::move(loader));
  std::stable_sort(loaders.begin(), loaders.end(),
                   [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
  std::error_code ec;
  if (S().root.empty() || !fs::is_directory(S().root, ec)) return;  // nothing left to read again
  // The folder is read again for the new extension; what the other loaders made stays loaded,
  // since callers hold pointers into loaded templates.
  auto kept = std::move(S().loaded);
  SetRoot(S().root, S().overlay);
  // SetRoot emptied the cache, so assets go back in unless their file now belongs to the new
  // loader. With .lua.txt registered, a core/main.lua.txt that the .txt loader had read is dropped
  // and loaded afresh on the next request.
  for (auto& [file, asset] : kept)
    if (ExtensionOf(file) != extension) S().loaded.emplace(file, std::move(asset));
}

void Resources::SetRoot(const std::string& folder) { SetRoot(folder, ""); }

void Resources::SetRoot(const std::string& folder, const std::string& overlay) {
  AddBuiltInLoaders();
  std::error_code ec;
  // Both folders are checked before the state changes, so a missing one leaves the earlier index
  // and cache in use.
  if (!fs::is_directory(folder, ec))
    throw HostError("built-in resources folder '" + folder + "' does not exist (set it with --resources)");
  if (!overlay.empty() && !fs::is_directory(overlay, ec))
    throw HostError("the game's resources folder '" + overlay + "' does not exist");
  ResourceState& s = S();
  s.root = folder;
  s.overlay = overlay;
  s.index.clear();
  s.loaded.clear();
  std::map<std::string, std::vector<std::string>, std::less<>> own;
  for (const std::string& top : {overlay, folder}) {
    if (top.empty()) continue;
    std::vector<std::string> files;
    for (auto it = fs::recursive_directory_iterator(top, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
      if (it->is_regular_file()) files.push_back(it->path().lexically_relative(top).generic_string());
    // Directory iteration has no set order; sorting fixes which file of a name comes first, and so
    // which asset Load returns.
    std::sort(files.begin(), files.end());
    for (const auto& rel : files) {
      std::string_view ext = ExtensionOf(rel);
      if (ext.empty()) continue;
      own[rel.substr(0, rel.size() - ext.size())].push_back(top + "/" + rel);
    }
    for (auto& [name, paths] : own) s.index.try_emplace(name, std::move(paths));
    own.clear();
  }
}

const std::string& Resources::root() { return S().root; }
const std::string& Resources::overlay() { return S().overlay; }

std::vector<std::shared_ptr<Asset>> Resources::LoadEvery(std::string_view path) {
  ResourceState& s = S();
  std::vector<std::shared_ptr<Asset>> out;
  auto it = s.index.find(path);
  if (it == s.index.end()) return out;
  for (const auto& file : it->second) {
    auto cached = s.loaded.find(file);
    if (cached != s.loaded.end()) {
      out.push_back(cached->second);
      continue;
    }
    const Loader* loader = LoaderFor(ExtensionOf(file));
    if (!loader) continue;
    try {
      auto asset = (*loader)(std::string(path), file);
      if (!asset) continue;
      // Only a successful load is cached. A loader that throws or returns null has its file
      // skipped, and runs again on the next request.
      s.loaded[file] = asset;
      out.push_back(std::move(asset));
    } catch (const std::exception& e) {
      Debug::LogError(Format("cannot load resource '{0}': {1}", path, e.what()));
    }
  }
  return out;
}

std::shared_ptr<Asset> Resources::Load(std::string_view path) {
  auto all = LoadEvery(path);
  return all.empty() ? nullptr : all.front();
}

std::vector<std::shared_ptr<Asset>> Resources::LoadAll(std::string_view folder) {
  std::string prefix(folder);
  // The added slash keeps folder UI from matching UIExtra/icon. An empty folder or a lone slash
  // takes every name.
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  std::vector<std::string> names;
  for (const auto& [name, files] : S().index)
    if (prefix == "/" || name.compare(0, prefix.size(), prefix) == 0) names.push_back(name);
  std::vector<std::shared_ptr<Asset>> out;
  for (const auto& name : names)
    for (auto& a : LoadEvery(name)) out.push_back(std::move(a));
  return out;
}

// The index stays, so a later Load reads the file again; an asset still held elsewhere lives on.
void Resources::UnloadAll() { S().loaded.clear(); }

}  // namespace engine
