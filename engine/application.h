// engine::Application: the app's facts and paths, set from the command line (with defaults
// under the user's data folder), and the app-level actions: quit, pause and resume (delivered
// as OnApplicationPause), open a URL (recorded; handed to the desktop opener only when asked).
// Main thread only.
#pragma once

#include <string>
#include <vector>

namespace engine {

enum class RuntimePlatform { Android, IPhonePlayer, LinuxPlayer };

class Application {
 public:
  // Paths. Setting the persistent data path creates the folder, owner-only (0700; one an earlier
  // version left open to others is closed).
  static const std::string& persistentDataPath();
  static void persistentDataPath(const std::string& path);
  static const std::string& dataPath();
  static void dataPath(const std::string& path);
  // The packaged assets folder (read-only copies shipped with the app).
  static const std::string& streamingAssetsPath();
  static void streamingAssetsPath(const std::string& path);
  static const std::string& temporaryCachePath();
  static void temporaryCachePath(const std::string& path);
  // Points every path at sub-folders of `root` (persistent/, data/, packaged/, tmp/).
  static void UseRoot(const std::string& root);
  // The default root: $XDG_DATA_HOME/orbhost, else ~/.local/share/orbhost.
  static std::string DefaultRoot();

  static RuntimePlatform platform();
  static void platform(RuntimePlatform value);
  static bool isMobilePlatform();
  // "Android", "iPhonePlayer", "LinuxPlayer"; parsing fails with a HostError naming the text.
  static const char* PlatformName(RuntimePlatform value);
  static RuntimePlatform ParsePlatform(const std::string& text);

  static const std::string& version();
  static void version(const std::string& value);
  static const std::string& identifier();
  static void identifier(const std::string& value);

  static int targetFrameRate();
  static void targetFrameRate(int value);

  static void Quit();
  static bool quitRequested();
  // Pauses or resumes the app: every active MonoBehaviour gets OnApplicationPause(paused).
  static void Pause(bool paused);
  static bool isPaused();

  static void OpenURL(const std::string& url);
  static const std::vector<std::string>& openedURLs();
  // Puts the platform, version, identifier, frame rate, pause and requests back to their
  // defaults; the paths stay. For tests: this state lives for the whole process.
  static void ResetForTests();
  static void openURLWithDesktop(bool value);
};

}  // namespace engine
