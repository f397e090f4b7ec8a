/*
 * Reloads a running game when its content folder changes. ContentWatch gathers inotify events into
 * a set of paths and hands them out once a burst is quiet; PlanOf sorts them by group and owner;
 * WatchContent packs the folder, has the dev servers serve the new pack and starts
 * ContentReloader, which loads the changed groups and relaunches the changed plugins over several
 * frames. One reload runs at a time, and changes made meanwhile wait in the inotify queue.
 */
#include "apps/orbhost/content_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <sstream>

#include "apps/orbhost/content_check.h"
#include "apps/orbhost/demo_content.h"
#include "bundles/asset_bundle_group.h"
#include "engine/component.h"
#include "engine/error.h"
#include "engine/game_object.h"
#include "engine/routine.h"
#include "engine/world.h"
#include "lua_host/lua_manager.h"
#include "luabridge/lua_api.h"

namespace fs = std::filesystem;

namespace orbhost {
namespace {

constexpr std::uint32_t kEvents =
    IN_CLOSE_WRITE | IN_MODIFY | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF;

// Editors' swap, backup and temporary files are not content.
bool Ignored(const std::string& name) {
  return name.empty() || name.front() == '.' || name.back() == '~' || name.front() == '#';
}

}  // namespace

// WatchTree puts the files it finds into `pending_` while `last_` is still the clock's epoch, so
// the first Poll can hand out this listing without a wait.
ContentWatch::ContentWatch(const fs::path& content, std::chrono::milliseconds quiet) : content_(content), quiet_(quiet) {
  fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) throw engine::HostError(std::string("cannot watch the content folder: inotify: ") + std::strerror(errno));
  for (const char* folder : {kBundlesFolder, kPluginsFolder}) WatchTree(content_ / folder);
}

ContentWatch::~ContentWatch() {
  if (fd_ >= 0) close(fd_);
}

// Recurses because an inotify watch covers one directory and not the tree below it. The files
// found count as changed, since those written before the watch existed sent no event. A missing
// folder is passed over.
void ContentWatch::WatchTree(const fs::path& folder) {
  std::error_code error;
  if (!fs::is_directory(folder, error)) return;
  // Added before the listing below: a file created between the two is then reported by an event,
  // by the listing or by both, and the set keeps one copy. The other order could miss it.
  int wd = inotify_add_watch(fd_, folder.c_str(), kEvents);
  if (wd < 0) {
    if (errno == ENOENT) return;  // gone again already
    throw engine::HostError("cannot watch '" + folder.string() + "': " + std::strerror(errno) +
                            (errno == ENOSPC ? " (raise fs.inotify.max_user_watches)" : ""));
  }
  watches_.emplace_back(wd, folder);
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (Ignored(it->path().filename().string())) continue;
    if (it->is_directory(error)) WatchTree(it->path());
    else pending_.insert(fs::relative(it->path(), content_).generic_string());
  }
}

void ContentWatch::Read() {
  // Events are read in place through a cast, hence the alignment. Their length varies: a header
  // plus `len` bytes of name.
  alignas(inotify_event) char buffer[16 * 1024];
  for (;;) {
    ssize_t got = read(fd_, buffer, sizeof buffer);
    if (got <= 0) return;  // EAGAIN: nothing more for now
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      // Handled before the lookup, since an overflow event carries the descriptor -1, which
      // belongs to no folder. The entries end in a slash, which PlanOf reads as a group without an
      // owner.
      if (event->mask & IN_Q_OVERFLOW) {
        // Events were lost: take every file as changed (the pack finds what really did).
        for (const char* folder : {kBundlesFolder, kPluginsFolder}) pending_.insert(std::string(folder) + "/");
        last_ = std::chrono::steady_clock::now();
        continue;
      }
      auto watch = std::find_if(watches_.begin(), watches_.end(), [&](const auto& w) { return w.first == event->wd; });
      if (watch == watches_.end()) continue;
      if (event->mask & IN_IGNORED) {
        watches_.erase(watch);
        continue;
      }
      std::string name = event->len > 0 ? std::string(event->name) : std::string();
      if (event->len > 0 && Ignored(name)) continue;
      // With no name the event is about the watched folder itself. The path is built here because
      // WatchTree may grow `watches_` and leave `watch` dangling.
      fs::path path = event->len > 0 ? watch->second / name : watch->second;
      last_ = std::chrono::steady_clock::now();
      // A folder made (or moved in) after the start: watched from now on, with what it holds.
      if ((event->mask & IN_ISDIR) && (event->mask & (IN_CREATE | IN_MOVED_TO))) WatchTree(path);
      pending_.insert(fs::relative(path, content_).generic_string());
    }
  }
}

// With the default 120 ms, events read at 0, 50 and 100 ms are handed out together by the first
// call at 220 ms or later. The set is emptied on the way out, so a caller that drops the result
// loses those changes.
std::set<std::string> ContentWatch::Poll() {
  Read();
  if (pending_.empty() || std::chrono::steady_clock::now() - last_ < quiet_) return {};
  return std::exchange(pending_, {});
}

namespace {

// Few operations are allowed inside a signal handler, so it just sets this flag and WatchContent
// looks at it once a frame.
volatile std::sig_atomic_t interrupted = 0;
extern "C" void OnInterrupt(int) { interrupted = 1; }

// SIGINT sets the flag while the watch runs; the handler before is put back afterwards.
class InterruptFlag {
 public:
  InterruptFlag() {
    interrupted = 0;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &before_);
  }
  ~InterruptFlag() { sigaction(SIGINT, &before_, nullptr); }
  InterruptFlag(const InterruptFlag&) = delete;
  InterruptFlag& operator=(const InterruptFlag&) = delete;

 private:
  struct sigaction before_ {};
};

// What a burst of changes asks for.
struct Plan {
  std::map<std::string, std::vector<std::string>> plugins;  // plugin -> changed file names
  std::map<std::string, std::vector<std::string>> bundles;  // bundle folder -> changed file names
  bool anyBundle = false;
};

// Splits a path into group, owner and file name:
// "plugins/game/Assets/LuaPlugins/game/main.lua.txt" gives the plugin `game` with the file
// "main.lua.txt". A path that ends at the owner, such as "plugins/game", makes an entry without
// files. The file names serve the printed line and do not choose what is loaded.
Plan PlanOf(const std::set<std::string>& changed, const fs::path& content) {
  Plan plan;
  for (const auto& path : changed) {
    fs::path relative(path);
    auto part = relative.begin();
    if (part == relative.end()) continue;
    std::string group = part->string();
    ++part;
    std::string owner = part == relative.end() ? "" : part->string();
    std::string file = relative.filename().string();
    if (file.empty()) file = relative.parent_path().filename().string();
    if (group == kPluginsFolder) {
      if (owner.empty()) {  // every plugin (events were lost)
        std::error_code error;
        for (fs::directory_iterator it(content / kPluginsFolder, error), end; !error && it != end; it.increment(error))
          if (it->is_directory(error) && !Ignored(it->path().filename().string()))
            plan.plugins[it->path().filename().string()].push_back("files");
        continue;
      }
      auto& files = plan.plugins[owner];
      if (owner != file && std::find(files.begin(), files.end(), file) == files.end()) files.push_back(file);
    } else if (group == kBundlesFolder) {
      plan.anyBundle = true;
      if (owner.empty()) continue;
      auto& files = plan.bundles[owner];
      if (owner != file && std::find(files.begin(), files.end(), file) == files.end()) files.push_back(file);
    }
  }
  plan.plugins.erase("refcache");  // the reference map: reloaded with the group, nothing to launch
  return plan;
}

// Five names a to e give "a, b, c and 2 more changed".
std::string FilesText(const std::vector<std::string>& files) {
  if (files.empty()) return "changed";
  std::string text;
  for (std::size_t i = 0; i < files.size() && i < 3; ++i) text += (i ? ", " : "") + files[i];
  if (files.size() > 3) text += " and " + std::to_string(files.size() - 3) + " more";
  return text + " changed";
}

std::string Seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", s);
  return text;
}

// Forgets the modules the plugin's scripts defined, so its relaunch requires them afresh.
void ForgetModules(const std::string& plugin) {
  lua_State* L = LuaManager::L();
  if (!L) return;
  // Keys are lower-cased before the comparison but `plugin` is not, so it has to be in lower case
  // already, as CheckPlugin demands. The closing slash keeps `game` from matching the modules of
  // `game2`.
  std::string prefix = "plug://" + plugin + "/";
  auto lower = [](std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  lua_getglobal(L, "package");
  if (lua_istable(L, -1)) {
    lua_getfield(L, -1, "loaded");
    if (lua_istable(L, -1)) {
      std::vector<std::string> keys;
      lua_pushnil(L);
      while (lua_next(L, -2) != 0) {
        lua_pop(L, 1);
        // Tests the exact type because lua_tolstring turns a number key into a string in place,
        // which would confuse lua_next.
        if (lua_type(L, -1) == LUA_TSTRING) {
          std::size_t size = 0;
          const char* key = lua_tolstring(L, -1, &size);
          std::string name(key, size);
          if (lower(name).rfind(prefix, 0) == 0) keys.push_back(name);
        }
      }
      for (const auto& key : keys) {
        // With the entry set to nil, `require` runs the module's script again instead of returning
        // the cached value. The table lies at -3, under the key and the nil.
        lua_pushlstring(L, key.data(), key.size());
        lua_pushnil(L);
        lua_rawset(L, -3);
      }
    }
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
}

// Loads a group again from the dev servers' new pack, as the boot does: a fresh group with the
// manifest's new version and every bundle's URL and size. Sets `error` when it does not load.
engine::Routine LoadGroupAgain(const devserver::PackedGroup& packed, std::string contentUrl, std::string& error) {
  if (!contentUrl.empty() && contentUrl.back() == '/') contentUrl.pop_back();
  AssetBundleGroup* group = AssetBundleGroup::CreateManager(packed.name, std::nullopt);
  group->manifestLoader()->UpdateVersion(packed.version);
  group->manifestLoader()->UpdateUrl(std::vector<std::string>{contentUrl + "/" + packed.manifestPath});
  auto manifest = group->LoadManifest(std::nullopt, -1);
  co_await manifest;
  if (!manifest->success) {
    error = "the new manifest of the group " + packed.name + " did not load (the engine log says why; -v shows it)";
    co_return;
  }
  // Looked up afresh because frames may have passed during the wait and the group may have been
  // removed or replaced.
  group = AssetBundleGroup::GetManager(packed.name);
  if (!group) {
    error = "the group " + packed.name + " went away while it loaded";
    co_return;
  }
  for (const auto& bundle : packed.bundles)
    if (auto loader = group->GetBundleLoader(bundle.name)) {
      loader->UpdateUrl(std::vector<std::string>{contentUrl + "/" + bundle.path});
      // The loader takes an int: a bundle of 3,000,000,000 bytes is given as 2,147,483,647 rather
      // than wrapping to a negative number.
      loader->UpdateSize(static_cast<int>(std::min<std::uint64_t>(bundle.size, INT32_MAX)));
    }
  auto all = group->LoadAllAssetBundles();
  co_await all;
  if (!all->success) error = "a bundle of the group " + packed.name + " did not load (the engine log says why; -v shows it)";
}

// Runs reloads as frame routines, one at a time.
class ContentReloader : public engine::MonoBehaviour {
 public:
  // The arguments are taken by value because the routine can go on over many frames after the
  // caller's variables are gone. Bundles load before plugins, so a relaunched script meets the new
  // assets. The first error skips the loading and launching that is left.
  engine::Routine Reload(Plan plan, std::vector<devserver::PackedGroup> groups, std::string contentUrl,
                         std::chrono::steady_clock::time_point since, std::function<void(ContentReload)> done) {
    ContentReload result;
    std::string error;
    auto find = [&](const char* name) -> const devserver::PackedGroup* {
      for (const auto& g : groups)
        if (g.name == name) return &g;
      return nullptr;
    };
    std::vector<const char*> names;
    if (plan.anyBundle) names.push_back("Bundles");
    if (!plan.plugins.empty()) names.push_back(LuaManager::kPluginGroup);
    for (const char* name : names) {
      const devserver::PackedGroup* packed = find(name);
      if (!packed) {
        error = std::string("the new pack has no group ") + name;
        break;
      }
      co_await LoadGroupAgain(*packed, contentUrl, error);
      if (!error.empty()) break;
    }
    if (error.empty() && !plan.plugins.empty()) {
      // As a second entry into the game scene relaunches: the plugin group's bundles and root
      // folders, the environment, then each plugin unloaded and launched.
      co_await LuaManager::LoadBundles(nullptr);
      LuaManager::LoadPluginEnv();
      for (const auto& [plugin, files] : plan.plugins) {
        LuaManager::Unload(plugin);
        // Has to come before the launch, or `require` would hand the new scripts the cached
        // modules of the old code.
        ForgetModules(plugin);
        LuaManager::LaunchPlugin(plugin);
        const auto& failed = LuaManager::failedLaunches();
        if (std::find(failed.begin(), failed.end(), plugin) != failed.end()) {
          error = "the plugin '" + plugin + "' failed to start again (its Lua error is above)";
          break;
        }
        result.plugins.push_back(plugin);
      }
    }
    // `since` is taken when the burst is handed out, so packing counts and the quiet wait does
    // not.
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
    result.bundles = plan.anyBundle && error.empty();
    if (!error.empty()) {
      result.line = "reload failed: " + error;
    } else {
      std::string what;
      for (const auto& [plugin, files] : plan.plugins)
        what += (what.empty() ? "" : ", ") + ("plugin '" + plugin + "' (" + FilesText(files) + ")");
      for (const auto& [bundle, files] : plan.bundles)
        what += (what.empty() ? "" : ", ") + ("bundle '" + bundle + "' (" + FilesText(files) + ")");
      if (what.empty()) what = "the group Bundles";
      result.ok = true;
      result.line = "reloaded " + what + " in " + Seconds(result.seconds) + " s";
    }
    // Called after a failure too, as it clears `reloading` in WatchContent; without it no later
    // change would be picked up.
    done(std::move(result));
  }
};

}  // namespace

void WatchContent(const WatchOptions& options, devserver::DevServers& servers, ProgressBar& bar) {
  ContentWatch watch(options.content);
  watch.Poll();  // what the start lists is what was just packed
  InterruptFlag interrupt;
  auto* holder = engine::GameObject::Create("ContentReloader");
  engine::DontDestroyOnLoad(holder);
  engine::Ref<ContentReloader> reloader(holder->AddComponent<ContentReloader>());
  bar.Line("watching " + (options.content / kBundlesFolder).string() + " and " + (options.content / kPluginsFolder).string() +
           " for changes (Ctrl-C ends the run)");
  bool reloading = false;
  auto report = [&](ContentReload result) {
    reloading = false;
    bar.Line(result.line);
    if (options.onReload) options.onReload(result);
  };
  engine::World::Get().Run([&] {
    if (interrupted || (options.stop && options.stop())) return true;
    if (reloading || !reloader) return false;
    std::set<std::string> changed = watch.Poll();
    if (changed.empty()) return false;
    auto since = std::chrono::steady_clock::now();
    Plan plan = PlanOf(changed, options.content);
    if (plan.plugins.empty() && !plan.anyBundle) return false;
    PackedContent packed;
    try {
      packed = PackGameContent(options.content, options.serverFolder, bar);
      if (!packed.packed) return false;  // the same bytes as the running pack
      // Comes after the pack and before the routine starts, because the client fetches the groups
      // from these servers. If packing throws, this is skipped and the servers keep the old pack.
      servers.Reload();
    } catch (const std::exception& e) {
      // The burst has already left the watch, so packing is tried again at the next change and not
      // by a retry.
      report({.ok = false, .line = std::string("reload refused, the old code goes on running: ") + e.what()});
      return false;
    }
    // Set before the start: if the routine finished inside StartCoroutine, `report` would already
    // have cleared the flag, and setting it afterwards would block later reloads.
    reloading = true;
    reloader->StartCoroutine(
        reloader->Reload(std::move(plan), servers.groups(), servers.content().url(), since, report));
    return false;
  });
  if (interrupted) bar.Line("interrupted: ending the run");
  // Destroyed at once, while the locals that `report` refers to still exist, in case a reload is
  // under way.
  if (reloader) engine::DestroyImmediate(holder);
}

}  // namespace orbhost
