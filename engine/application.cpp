/*
 * Keeps the app's settings and requests in one process-wide state, reached through static
 * accessors without a lock. The path accessors first make sure a root has been chosen, so the
 * default folders appear on first use unless UseRoot ran earlier. Pause passes a change on to the
 * World, Quit only raises a flag, and OpenURL records the address before it may start a desktop
 * program.
 */
#include "engine/application.h"

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/atomic_file.h"
#include "engine/debug.h"
#include "engine/error.h"
#include "engine/world.h"

namespace engine {
namespace {

struct AppState {
  std::string persistent, data, packaged, temporary;
  RuntimePlatform platform = RuntimePlatform::Android;
  std::string version = "1.0.0";
  std::string identifier = "com.zeltravon.orbelline";
  int targetFrameRate = 30;
  bool quit = false;
  bool paused = false;
  std::vector<std::string> opened;
  bool desktopOpener = false;
  bool pathsSet = false;
};

AppState& S() {
  static AppState state;
  return state;
}

// Path setters call this too, so setting one path first still leaves the other three with their
// defaults. UseRoot raises pathsSet, which keeps a root chosen earlier from being replaced.
void EnsurePaths() {
  if (!S().pathsSet) Application::UseRoot(Application::DefaultRoot());
}

void MakeFolder(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec) throw HostError("cannot create folder '" + path + "': " + ec.message());
}

// The persistent data folder holds the preferences (unsettled store receipts among them) and the
// secure store's files: owner-only, also when an earlier version made it open to others.
void MakePersistentFolder(const std::string& path) {
  MakePrivateFolders(path);
  struct stat st {};
  // The mode changes only on a folder this user owns and only when a group or other bit is set:
  // 0755 & 077 leaves 055, so it becomes 0700, while 0700 leaves 0 and is not touched.
  if (::stat(path.c_str(), &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 077) != 0)
    ::chmod(path.c_str(), 0700);
}

}  // namespace

const std::string& Application::persistentDataPath() {
  EnsurePaths();
  return S().persistent;
}
void Application::persistentDataPath(const std::string& path) {
  EnsurePaths();
  MakePersistentFolder(path);
  S().persistent = path;
}
const std::string& Application::dataPath() {
  EnsurePaths();
  return S().data;
}
void Application::dataPath(const std::string& path) {
  EnsurePaths();
  S().data = path;
}
const std::string& Application::streamingAssetsPath() {
  EnsurePaths();
  return S().packaged;
}
void Application::streamingAssetsPath(const std::string& path) {
  EnsurePaths();
  S().packaged = path;
}
const std::string& Application::temporaryCachePath() {
  EnsurePaths();
  return S().temporary;
}
void Application::temporaryCachePath(const std::string& path) {
  EnsurePaths();
  // Made before the path is stored, so a failure throws and the previous path stays in use.
  MakeFolder(path);
  S().temporary = path;
}

void Application::UseRoot(const std::string& root) {
  S().pathsSet = true;
  S().persistent = root + "/persistent";
  S().data = root + "/data";
  S().packaged = root + "/packaged";
  S().temporary = root + "/tmp";
  // Only these two folders are created; the data and packaged paths are set without touching the
  // disk.
  MakePersistentFolder(S().persistent);
  MakeFolder(S().temporary);
}

std::string Application::DefaultRoot() {
  // An empty variable counts as unset. With XDG_DATA_HOME empty and HOME at /home/u the root is
  // /home/u/.local/share/orbhost; with neither set it goes under the system's temporary folder.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/orbhost";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/orbhost";
  return std::filesystem::temp_directory_path().string() + "/orbhost";
}

RuntimePlatform Application::platform() { return S().platform; }
void Application::platform(RuntimePlatform value) { S().platform = value; }
bool Application::isMobilePlatform() { return S().platform != RuntimePlatform::LinuxPlayer; }

const char* Application::PlatformName(RuntimePlatform value) {
  switch (value) {
    case RuntimePlatform::Android: return "Android";
    case RuntimePlatform::IPhonePlayer: return "iPhonePlayer";
    case RuntimePlatform::LinuxPlayer: return "LinuxPlayer";
  }
  return "Android";
}

// Accepts the PlatformName spellings first, then the short lower-case ones. Matching is
// case-sensitive, so "ios" parses and "IOS" fails.
RuntimePlatform Application::ParsePlatform(const std::string& text) {
  for (auto p : {RuntimePlatform::Android, RuntimePlatform::IPhonePlayer, RuntimePlatform::LinuxPlayer})
    if (text == PlatformName(p)) return p;
  if (text == "android") return RuntimePlatform::Android;
  if (text == "ios") return RuntimePlatform::IPhonePlayer;
  if (text == "linux") return RuntimePlatform::LinuxPlayer;
  throw HostError("unknown platform '" + text + "': use android, ios or linux");
}

const std::string& Application::version() { return S().version; }
void Application::version(const std::string& value) { S().version = value; }
const std::string& Application::identifier() { return S().identifier; }
void Application::identifier(const std::string& value) { S().identifier = value; }

int Application::targetFrameRate() { return S().targetFrameRate; }
void Application::targetFrameRate(int value) { S().targetFrameRate = value; }

void Application::Quit() { S().quit = true; }
bool Application::quitRequested() { return S().quit; }

void Application::Pause(bool paused) {
  // A repeated value is dropped, so the World hears only of changes. The flag is set before
  // delivery, so a handler that reads isPaused sees the new state.
  if (S().paused == paused) return;
  S().paused = paused;
  World::Get().DeliverPause(paused);
}
bool Application::isPaused() { return S().paused; }

void Application::OpenURL(const std::string& url) {
  S().opened.push_back(url);
  Debug::Log("OpenURL " + url);
  if (!S().desktopOpener) return;
  // The URL goes to the opener as one argument, never through a shell; the double fork
  // leaves no child for us to reap.
  pid_t pid = fork();
  if (pid == 0) {
    if (fork() == 0) {
      execlp("xdg-open", "xdg-open", url.c_str(), static_cast<char*>(nullptr));
      // Reached only when execlp fails. _exit skips the exit handlers and buffered output this
      // process copied from its parent.
      _exit(127);
    }
    _exit(0);
  }
  // A failed fork gives -1 and must not get here, since waitpid(-1) would wait for any child.
  if (pid > 0) waitpid(pid, nullptr, 0);
}
const std::vector<std::string>& Application::openedURLs() { return S().opened; }

void Application::ResetForTests() {
  // Starting from a fresh state resets a newly added field without a change here. pathsSet has to
  // travel with the four paths, or the next path call would switch back to the default root.
  AppState fresh;
  AppState& s = S();
  fresh.persistent = std::move(s.persistent);
  fresh.data = std::move(s.data);
  fresh.packaged = std::move(s.packaged);
  fresh.temporary = std::move(s.temporary);
  fresh.pathsSet = s.pathsSet;
  s = std::move(fresh);
}

void Application::openURLWithDesktop(bool value) { S().desktopOpener = value; }

}  // namespace engine
