// `orbhost demo --watch`: after the boot the client keeps running while the content folder is
// watched (inotify: bundles/ and plugins/, sub-folders made later included). A burst of changes
// (an editor's save is often a write, a rename and another write) is taken as one once it has
// been quiet for a moment; then the folder is checked and packed again as the demo packs it, the
// dev servers serve the new groups, the changed groups are loaded again by the client from them,
// and a changed plugin is relaunched in the same Lua state (unloaded, its modules forgotten,
// launched). A change that does not check or compile prints why (file and line) and the old
// code goes on running. Linux only; main thread only.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "apps/orbhost/progress_bar.h"
#include "devserver/dev_servers.h"

namespace orbhost {

// The changed files of a content folder's bundles/ and plugins/ trees.
class ContentWatch {
 public:
  // Fails with a HostError when the folder cannot be watched (no inotify, too many watches).
  explicit ContentWatch(const std::filesystem::path& content,
                        std::chrono::milliseconds quiet = std::chrono::milliseconds(120));
  ~ContentWatch();
  ContentWatch(const ContentWatch&) = delete;
  ContentWatch& operator=(const ContentWatch&) = delete;

  // Reads the events that have come, without blocking. Once a burst has been quiet for `quiet`,
  // gives its changed paths (relative to the content folder, "plugins/game/..."), else nothing.
  std::set<std::string> Poll();

 private:
  void WatchTree(const std::filesystem::path& folder);
  void Read();

  std::filesystem::path content_;
  std::chrono::milliseconds quiet_;
  int fd_ = -1;
  std::vector<std::pair<int, std::filesystem::path>> watches_;  // descriptor -> folder
  std::set<std::string> pending_;
  std::chrono::steady_clock::time_point last_;
};

// What one reload did (also printed as one line).
struct ContentReload {
  bool ok = false;
  std::string line;                  // "reloaded plugin 'game' (main.lua.txt changed) in 0.12 s"
  std::vector<std::string> plugins;  // the plugins relaunched
  bool bundles = false;              // the group "Bundles" was loaded again
  double seconds = 0;                // real time from the end of the burst to the relaunch
};

struct WatchOptions {
  std::filesystem::path content;
  std::filesystem::path serverFolder;  // where the demo packs (PackGameContent)
  // Called after each reload or refused change.
  std::function<void(const ContentReload&)> onReload;
  // Called once a frame; true ends the watch (SIGINT ends it too).
  std::function<bool()> stop;
};

// Runs the client's frames, reloading on changes, until SIGINT or `stop`.
void WatchContent(const WatchOptions& options, devserver::DevServers& servers, ProgressBar& bar);

}  // namespace orbhost
