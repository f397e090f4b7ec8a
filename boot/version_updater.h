// VersionUpdater: the component on the loading-screen object that drives the client from a cold
// start to the game scene: consent (CNLoading), channel SDK login (QuickUtil), the boot request
// to the account server's full-info endpoint, the forced-update check, the bundle groups
// "Bundles" and "LuaPlugins" (manifest, check, download, unpack on Android, load) and the scene
// "Game". Lua calls SetFinished once its first screen is ready, which removes the loading screen.
//
// One chain at a time: every step started from outside the chain (Load, the test-server
// buttons, a login callback, a dialog button) supersedes the step running, which does nothing
// more when it resumes. Actions handed to the SDK and the dialog hold weak handles; the SDK's are
// cleared when the updater is destroyed. A boot request given up on (past its time, or
// superseded by a newer one) is abandoned, not cancelled: it runs on to its end unheard. At most
// kAbandonedKept of them run at once (an older one is aborted), so a server that never answers
// cannot take the transport's connections to it, and none outlives the updater. In a
// distribution build a failed first pass repeats after a pause (1 s, doubling to 30 s).
// Analytics errors never stop the boot. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "boot/server_records.h"
#include "boot/version_updater_dialog.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "uikit/label.h"
#include "uikit/widget.h"

namespace engine {
class WebRequest;
}
struct ErrorBreakRow;

class VersionUpdater : public engine::MonoBehaviour {
 public:
  // Scene-set references and settings.
  bool useBundles = true;  // not read by the boot
  engine::Ref<ui::Widget> progressWidget;
  engine::Ref<ui::Label> infoLabel;
  engine::Ref<ui::Label> versionLabel;
  engine::Ref<engine::GameObject> feedbackObj;  // not touched by the boot
  engine::Ref<VersionUpdaterDialog> dialog;
  engine::Ref<engine::GameObject> testChosenObj;
  // Attribution event tokens (six lower-case letters or digits): SetFinished's, and the one of a
  // failed account check. The support mail address and the product's title for FeedbackClick.
  std::string finishedEventToken;
  std::string accountFailEventToken;
  std::string supportMailAddress;
  std::string productTitle;

  // Shared state.
  static inline bool bundleMode = false;
  static inline std::shared_ptr<VersionInfoData> versionInfo;

  // Limits of the boot request (seconds since its start) and the repeat pause of a dis build.
  static constexpr double kRequestWait = 6;
  static constexpr double kRequestLimit = 5;
  static constexpr double kFirstRepeatPause = 1;
  static constexpr double kLongestRepeatPause = 30;
  static constexpr int kCacheExpirationDelay = 3888000;  // 45 days
  // Boot requests given up on that may run on.
  static constexpr std::size_t kAbandonedKept = 2;
  // The bar's width in pixels at 0 and at 1.
  static constexpr int kBarStart = 1;
  static constexpr int kBarEnd = 1282;

  // Public operations (Lua, scene controls).
  void Load();
  void SetFinished();
  void SetUpdateInfo(const std::string& textID, bool showProgress, double progress, const std::string& detail);
  void SetInfoString(const std::string& textID);
  void ClickDev();
  void ClickAlpha();
  void ClickDis();
  void ClickClearCache();
  void FeedbackClick();

  // Size texts: "488K", "4M786K" (detail) and "4M" (short); integer divisions.
  static std::string fileLengthToStringDetail(std::int64_t fileLength);
  static std::string fileLengthToString(std::int64_t fileLength);
  // The detail shown while a download runs: " " + the part done (progress × total, in float,
  // truncated) + "/" + the total, e.g. " 2M393K/4M".
  static std::string DownloadDetail(double progress, std::int64_t totalLength);

  // What the loading screen shows for a progress state.
  struct Display {
    double alpha = 0;
    int width = kBarStart;
    std::string text;
  };
  static Display ProgressDisplay(bool showProgress, double progress, const std::string& infoString,
                                 const std::string& detail);

  // The device description with the values of its login token replaced, for the log.
  static std::string RedactedDeviceDescription(const std::string& json);

  // Run-time state, read by the terminal view and tests.
  const std::string& infoString() const { return _infoString; }
  bool showProgress() const { return _showProgress; }
  double progress() const { return _progress; }
  const std::string& detail() const { return _detail; }
  // Set once SetFinished has run.
  bool finished() const { return _finished; }
  // The step code last sent ("101", "201", …); empty before the first.
  const std::string& lastStep() const { return _lastStep; }
  // Boot requests given up on that are still running.
  std::size_t abandonedRequests() const;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // A step started from outside the chain: the running step becomes stale.
  int NewChain() { return ++_chain; }
  bool Stale(int chain) const { return chain != _chain; }

  void RestartFromConsent();
  void ShowPermission();
  void QuickStart(int type);
  void StartCheckServerState(bool useSpecial);
  engine::Routine CheckServerStateRoutine(int chain, bool useSpecial);
  void ReadBootAnswer(int chain, bool useSpecial, const std::string& text);
  void Abandon(std::shared_ptr<engine::WebRequest> request);
  void CheckAppVersion(int chain);
  void UpdateAPK();

  // The bundle steps of one group, told apart by `lua`.
  void CheckManifest(int chain, bool lua);
  engine::Routine ManifestRoutine(int chain, bool lua, bool download);
  void CheckResources(int chain, bool lua);
  engine::Routine DownloadRoutine(int chain, bool lua);
  engine::Routine UnpackAssetBundlesRoutine(int chain);
  engine::Routine LoadBundlesRoutine(int chain, bool lua);
  engine::Routine LoadGame(int chain);
  void AfterAssetDownload(int chain);

  void ErrorBreak(const std::string& type, const std::optional<std::string>& error);
  void RunErrorAction(const ErrorBreakRow& row);
  void RecordStep(const std::string& step);
  void RecordFail(const std::string& step);
  void SetInfo(const std::string& textID, bool showProgress, double progress, std::string detail);

  std::string _infoString;
  bool _showProgress = false;
  double _progress = 0;
  std::string _detail;
  bool _finished = false;
  std::string _lastStep;

  int _chain = 0;
  std::shared_ptr<engine::WebRequest> _bootRequest;  // the one waited for, if any
  std::vector<std::shared_ptr<engine::WebRequest>> _abandoned;  // oldest first
  double _repeatPause = kFirstRepeatPause;
};
