#include "apps/orbhost/content_check.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "bundles/pack/packer.h"
#include "engine/assets.h"
#include "engine/audio_wav.h"
#include "engine/error.h"
#include "engine/texture.h"
#include "luabridge/lua_api.h"

namespace fs = std::filesystem;

namespace orbhost {
namespace {

using engine::HostError;

// The search roots a plugin's scripts may lie under (the Lua host's, in its order).
constexpr const char* kSearchRoots[] = {"Assets/LuaPlugins", "Assets/Network/LuaCode"};
// The plugin group's reference map: a bundle of the group that is not a plugin.
constexpr const char* kReferenceBundle = "refcache";
// Files larger than this are left to the packer, which bounds every asset.
constexpr std::uintmax_t kMaxCheckedBytes = 64u << 20;

bool EndsWith(const std::string& s, std::string_view suffix) {
  // The length test comes first because the subtraction would wrap for a string shorter than the
  // suffix.
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Every part of the path is tested, so a file such as ".cache/a.png" is hidden by its folder. The
// path must be relative to the folder searched, or a dot folder higher up would hide everything.
bool Hidden(const fs::path& relative) {
  for (const auto& part : relative)
    if (part.string().front() == '.') return true;
  return false;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw HostError("cannot read '" + path.string() + "'");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The sub-folders of `folder`, hidden ones left out, in name order.
std::vector<std::string> SubFolders(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_directory() && entry.path().filename().string().front() != '.') names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The files under `folder` that are not hidden.
std::vector<fs::path> FilesUnder(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file() && !Hidden(fs::relative(entry.path(), folder))) files.push_back(entry.path());
  // Iteration order is unspecified; sorting makes the first error the same on each run.
  std::sort(files.begin(), files.end());
  return files;
}

// A bundle's folder name is part of its URL on the content server: only characters a URL carries
// as they are. Fails naming the folder and a name that would do.
void CheckUrlName(const fs::path& folder) {
  std::string name = folder.filename().string();
  auto plain = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.'; };
  if (std::all_of(name.begin(), name.end(), plain)) return;
  std::string suggestion = name;
  for (auto& c : suggestion)
    if (!plain(c)) c = '_';
  throw HostError("folder '" + folder.string() +
                  "': a bundle's folder name becomes part of its URL, so it may hold only letters, digits, '-', '_' "
                  "and '.'; rename it '" + suggestion + "'");
}

// Compiles `file` without running it; the error names the file and line.
void CheckScript(lua_State* L, const fs::path& file) {
  std::string text = ReadAll(file);
  // Lua cuts long chunk names short: the message names the chunk "?", replaced by the path.
  if (luaL_loadbuffer(L, text.data(), text.size(), "=?") != 0) {
    // The text is copied into a std::string before the pop, after which Lua may free it. A message
    // "?:12: unexpected symbol" loses its "?" and follows the path, giving "main.lua.txt:12:
    // unexpected symbol".
    std::string error = lua_isstring(L, -1) ? lua_tostring(L, -1) : "?: unknown error";
    lua_pop(L, 1);
    if (error.rfind('?', 0) == 0) error.erase(0, 1);
    throw HostError("the script " + file.string() + error + ": fix it, then run again");
  }
  // On success the compiled function is left on the stack; popping it keeps the shared state level
  // for the next script.
  lua_pop(L, 1);
}

void CheckPlugin(lua_State* L, const fs::path& plugins, const std::string& name) {
  fs::path folder = plugins / name;
  CheckUrlName(folder);
  std::string lower = name;
  for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower != name)
    throw HostError("plugin folder '" + folder.string() + "': the client finds a plugin by its name in lower case; rename it '" +
                    lower + "' (and its folder Assets/LuaPlugins/" + name + " too)");
  bool hasEntry = false;
  for (const char* root : kSearchRoots) hasEntry = hasEntry || fs::is_regular_file(folder / root / name / "main.lua.txt");
  if (!hasEntry) {
    std::string hint;
    for (const auto& file : FilesUnder(folder))
      if (file.filename() == "main.lua.txt" || file.filename() == "main.lua") hint = " (found '" + file.string() + "': move it there)";
    throw HostError("plugin '" + name + "' has no entry script: expected '" +
                    (folder / kSearchRoots[0] / name / "main.lua.txt").string() + "'" + hint);
  }
  for (const auto& file : FilesUnder(folder)) {
    std::string fileName = file.filename().string();
    if (EndsWith(fileName, ".lua"))
      throw HostError("'" + file.string() + "': the client finds scripts only as .lua.txt files; rename it '" + fileName + ".txt'");
    if (EndsWith(fileName, ".lua.txt")) CheckScript(L, file);
  }
}

// A sound, texture or object template must read as its type: the client would drop it later.
void CheckAsset(const fs::path& file) {
  std::string type = pack::TypeOfFile(file.filename().string());
  // Plain text has no format to check. The size is tested before reading, so a very large file is
  // not loaded into memory.
  if (type == "TextAsset" || fs::file_size(file) > kMaxCheckedBytes) return;
  std::string bytes = ReadAll(file);
  // The parsed results are thrown away; only whether parsing throws matters. A type other than
  // these three passes without a check.
  try {
    if (type == "AudioClip") engine::ParseWav(bytes);
    else if (type == "Texture2D") engine::Texture2D::FromPNG(file.filename().string(), bytes);
    else if (type == "GameObject") engine::ObjectTemplate::Parse(file.filename().string(), bytes);
  } catch (const HostError& e) {
    const char* what = type == "AudioClip" ? "a WAV sound" : type == "Texture2D" ? "a PNG texture" : "an object template (JSON)";
    throw HostError("'" + file.string() + "' does not read as " + what + " (" + e.what() +
                    "): replace it, or rename it if it is not meant to be one");
  }
}

// Closes the state on each way out, including the exceptions the checks throw. Copying is deleted
// because two owners would close the same state twice.
struct LuaState {
  // This initializer runs before the constructor's body, which can therefore test the result. If
  // the body throws, the destructor does not run, so lua_close never gets a null state. No Lua
  // libraries are opened, as compiling needs none.
  lua_State* L = luaL_newstate();
  LuaState() {
    if (!L) throw HostError("cannot create a Lua state to check the scripts (out of memory)");
  }
  ~LuaState() { lua_close(L); }
  LuaState(const LuaState&) = delete;
  LuaState& operator=(const LuaState&) = delete;
};

// The plugins the game's own scene lists (builtin/Scenes/Game.json), each of which must be a
// plugin of the folder; none when the game has no scene of its own or its launcher lists none.
void CheckSceneLists(const fs::path& content, const std::vector<std::string>& plugins) {
  fs::path scene = content / "builtin" / "Scenes" / "Game.json";
  if (!fs::exists(scene)) return;
  std::ifstream in(scene, std::ios::binary);
  nlohmann::json data = nlohmann::json::parse(in, nullptr, false);
  if (data.is_discarded())
    throw HostError("'" + scene.string() + "' is not JSON: fix it, or delete it to use the built-in game scene");
  if (!data.is_object() || !data.contains("objects") || !data["objects"].is_array()) return;
  for (const auto& object : data["objects"]) {
    if (!object.is_object() || !object.contains("components") || !object["components"].is_array()) continue;
    for (const auto& component : object["components"]) {
      if (!component.is_object() || component.value("type", "") != "LuaLauncher") continue;
      auto listed = component.find("pluginNames");
      if (listed == component.end() || !listed->is_array()) continue;
      for (const auto& name : *listed)
        if (!name.is_string() || std::find(plugins.begin(), plugins.end(), name.get<std::string>()) == plugins.end())
          throw HostError("'" + scene.string() + "' launches the plugin " + name.dump() + ", which '" +
                          (content / kPluginsFolder).string() +
                          "' does not hold: name a plugin folder there (in lower case), or list none to launch them all");
    }
  }
}

}  // namespace

std::vector<std::string> CheckGameContent(const fs::path& content) {
  if (!fs::is_directory(content)) throw HostError("content folder '" + content.string() + "' does not exist");
  for (const auto& [folder, group] : {std::pair{kBundlesFolder, "Bundles"}, std::pair{kPluginsFolder, "LuaPlugins"}})
    if (!fs::is_directory(content / folder))
      throw HostError("content folder '" + content.string() + "' has no '" + folder + "/' folder (one sub-folder per bundle of the group " +
                      group + "; orbhost new DIR writes a folder to start from)");
  if (!fs::exists(content / kBundlesFolder / "bundles.json"))  // else the layout file names the bundles
    for (const auto& name : SubFolders(content / kBundlesFolder)) CheckUrlName(content / kBundlesFolder / name);
  for (const auto& file : FilesUnder(content / kBundlesFolder)) CheckAsset(file);

  fs::path plugins = content / kPluginsFolder;
  std::vector<std::string> names;
  LuaState lua;
  for (const auto& name : SubFolders(plugins)) {
    if (name == kReferenceBundle) continue;
    CheckPlugin(lua.L, plugins, name);
    names.push_back(name);
  }
  if (names.empty())
    throw HostError("'" + plugins.string() + "' holds no plugin: add one folder per plugin, with its entry script at <name>/" +
                    kSearchRoots[0] + "/<name>/main.lua.txt");
  CheckSceneLists(content, names);
  return names;
}

}  // namespace orbhost
