/*
 * Runs the boot on the loading screen: consent, channel login, a request to the account server,
 * then manifests, downloads and loading of the asset bundles, the same for the Lua bundles, and at
 * last the game scene. Each start of work takes a new chain number, and a coroutine that finds its
 * number stale after a wait ends without touching anything. The server's answer is kept in
 * versionInfo, which the bundle steps read. Failures go to ErrorBreak, whose dialog button
 * restarts the boot or repeats the failed step. Progress is only stored by the steps; Update draws
 * it.
 */
#include "boot/version_updater.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cfenv>

#include "boot/cn_loading.h"
#include "boot/error_break_table.h"
#include "boot/game_build_settings.h"
#include "boot/web_url_util.h"
#include "bundles/asset_bundle_group.h"
#include "bundles/asset_bundle_loader.h"
#include "engine/application.h"
#include "engine/bundle/bundle_cache.h"
#include "engine/debug.h"
#include "engine/error.h"
#include "engine/format.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/web/web_request.h"
#include "platform/analytics/adjust_util.h"
#include "platform/analytics/appsflyer_util.h"
#include "platform/analytics/countly_wrapper.h"
#include "platform/analytics/java_bridge.h"
#include "platform/identity/player_util.h"
#include "platform/identity/quick_util.h"
#include "platform/purchases/iap_manager.h"
#include "platform/settings/game_settings.h"
#include "platform/settings/quick_data.h"
#include "platform/social/mail_util.h"
#include "resources/audio_manager.h"
#include "resources/base_localize_text_loader.h"
#include "resources/clip_manager.h"
#include "resources/localize_label.h"

namespace {

// This name is the key under which a group is created and found again, so every step has to get it
// from here.
const char* GroupName(bool lua) { return lua ? "LuaPlugins" : "Bundles"; }

bool OnAndroid() { return engine::Application::platform() == engine::RuntimePlatform::Android; }

// Runs `action` on the updater if it still lives.
template <typename F>
auto WhileAlive(VersionUpdater* updater, F action) {
  // The callback holds a Ref, not a bare pointer, so it can stay in a static field or a dialog
  // after the updater is destroyed; it then does nothing.
  return [ref = engine::Ref<VersionUpdater>(updater), action](auto&&... args) {
    if (VersionUpdater* live = ref.get()) action(*live, args...);
  };
}

// A value that names a login token, in any letter case.
bool IsTokenKey(const std::string& key) {
  std::string lower = key;
  // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
  // plain char can have for non-ASCII bytes.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.find("token") != std::string::npos;
}

// Works in place and through all levels. A token key loses its whole value, even an object or
// array; other scalars stay. {"user":{"AccessToken":"x","id":3}} keeps the id and has "x"
// replaced.
void Redact(nlohmann::ordered_json& value) {
  if (value.is_object()) {
    for (auto& [key, item] : value.items()) {
      if (IsTokenKey(key)) item = "<redacted>";
      else Redact(item);
    }
  } else if (value.is_array()) {
    for (auto& item : value) Redact(item);
  }
}

}  // namespace

// --- text and display ---------------------------------------------------------------------

std::string VersionUpdater::fileLengthToStringDetail(std::int64_t fileLength) {
  // Divisions truncate. 1,600,000 bytes are 1562 KB, which is 1 MB and 1562 % 1024 = 538 KB, so
  // the text is "1M538K"; 500,000 bytes stay below 1024 KB and give "488K".
  std::int64_t kb = fileLength / 1024;
  if (kb < 1024) return std::to_string(kb) + "K";
  return std::to_string(fileLength / 1048576) + "M" + std::to_string(kb % 1024) + "K";
}

// The short form drops the KB remainder: 1,600,000 bytes give "1M".
std::string VersionUpdater::fileLengthToString(std::int64_t fileLength) {
  std::int64_t kb = fileLength / 1024;
  if (kb < 1024) return std::to_string(kb) + "K";
  return std::to_string(fileLength / 1048576) + "M";
}

std::string VersionUpdater::DownloadDetail(double progress, std::int64_t totalLength) {
  // The product is taken in single precision, which rounds large byte counts, so the result is fit
  // for display only. Progress 0.5 of 3,145,728 bytes is 1,572,864, shown as " 1M512K/3M"; the
  // leading space parts it from the label text it is appended to.
  auto done = static_cast<std::int64_t>(static_cast<float>(progress) * static_cast<float>(totalLength));
  return " " + fileLengthToStringDetail(done) + "/" + fileLengthToString(totalLength);
}

VersionUpdater::Display VersionUpdater::ProgressDisplay(bool showProgress, double progress,
                                                        const std::string& infoString, const std::string& detail) {
  // While progress is hidden the bar is fully transparent and rests at its start width, and
  // neither percentage nor detail is added to the text.
  if (!showProgress) return {0, kBarStart, infoString};
  // NaN has to be caught first, because std::clamp would pass it through and converting it to int
  // is undefined. Values outside 0 to 1 are limited so that the bar stays between its two ends.
  double p = std::isnan(progress) ? 0 : std::clamp(progress, 0.0, 1.0);
  // Ties go to the even pixel (the default rounding mode).
  int width = static_cast<int>(std::nearbyint(kBarStart + (kBarEnd - kBarStart) * p));
  // A non-empty detail, such as the byte counts of a download, takes the place of the percentage.
  std::string text = infoString + (detail.empty() ? engine::Format("{0:N1}%", progress * 100) : detail);
  return {1, width, std::move(text)};
}

std::string VersionUpdater::RedactedDeviceDescription(const std::string& json) {
  // With exceptions switched off, bad input gives a discarded value instead of a throw. The text
  // itself is then withheld from the log, since nothing in it can be redacted by key.
  auto data = nlohmann::ordered_json::parse(json, nullptr, false);
  if (data.is_discarded()) return "<a device description that is not JSON>";
  // contains() is false for anything but an object, so the index operator is not reached for an
  // array or a scalar.
  if (data.contains("accountId") && data["accountId"].is_string()) {
    // The channel's login message, itself JSON: only its token goes.
    auto login = nlohmann::ordered_json::parse(data["accountId"].get<std::string>(), nullptr, false);
    // Only an object or array has keys to redact by. An accountId of "12345" parses as a JSON
    // number, is not structured, and is therefore replaced as a whole.
    if (!login.is_discarded() && login.is_structured()) {
      Redact(login);
      data["accountId"] = login.dump();
    } else if (!data["accountId"].get<std::string>().empty()) {
      data["accountId"] = "<redacted>";
    }
  }
  // This pass covers the token keys of the description itself. It leaves accountId alone, which is
  // a string by now handled above, as long as its key does not contain "token".
  Redact(data);
  // The replace handler substitutes invalid UTF-8 where the default one would throw out of a mere
  // log line.
  return data.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void VersionUpdater::SetUpdateInfo(const std::string& textID, bool showProgress, double progress,
                                   const std::string& detail) {
  SetInfo(textID, showProgress, progress, detail);
}

// The old progress and detail stay stored, but ProgressDisplay ignores them while progress is
// hidden.
void VersionUpdater::SetInfoString(const std::string& textID) {
  _infoString = LocalizeLabel::GetText(textID);
  _showProgress = false;
}

// Only fields are set here, so several calls within one frame show just the last one.
void VersionUpdater::SetInfo(const std::string& textID, bool showProgress, double progress, std::string detail) {
  _infoString = LocalizeLabel::GetText(textID);
  _progress = progress;
  _showProgress = showProgress;
  _detail = std::move(detail);
}

// The display is rebuilt from the stored fields on each call. Either widget may be unset or
// already destroyed, and the other is still updated.
void VersionUpdater::Update() {
  Display d = ProgressDisplay(_showProgress, _progress, _infoString, _detail);
  if (ui::Widget* bar = progressWidget.get()) {
    bar->alpha(d.alpha);
    bar->width(d.width);
  }
  if (ui::Label* label = infoLabel.get()) label->text(d.text);
}

// --- lifecycle ------------------------------------------------------------------------------

void VersionUpdater::Awake() {
  // Awake comes before Start, so this set-up and the request for the base texts precede the first
  // status line and any dialog, both of which look their texts up by key.
  engine::BundleCache::expirationDelay(kCacheExpirationDelay);
  BaseLocalizeTextLoader::Load();
  ClipManager::LoadAll(nullptr, nullptr);
  AudioManager::PlayBg("bg_loading");
  IAPManager::Init();
  GameSettings::SetWakeLock(true);
  if (ui::Label* label = versionLabel.get()) label->text("Ver " + GameSettings::versionName());
}

void VersionUpdater::Start() { RestartFromConsent(); }

void VersionUpdater::OnDestroy() {
  // Raising the number makes each running coroutine's chain stale, in the same way as a new start
  // would.
  ++_chain;  // nothing of this updater runs any more
  _bootRequest.reset();
  _abandoned.clear();  // what still runs is aborted with them
  // These callbacks are static and outlive the updater. WhileAlive already keeps them from
  // reaching a dead one; clearing them also drops the closures.
  QuickUtil::initSuccessAction = nullptr;
  QuickUtil::loginSuccessAction = nullptr;
  QuickUtil::switchSuccessAction = nullptr;
  QuickUtil::initFailedAction = nullptr;
  QuickUtil::loginFailedAction = nullptr;
}

// --- consent and login ----------------------------------------------------------------------

void VersionUpdater::RestartFromConsent() {
  // Whatever is still running from an earlier attempt ends here, before the panel is asked again.
  NewChain();
  CNLoading* consent = gameObject()->GetComponent<CNLoading>();
  // Without the panel the boot stops here: nothing else is started, and the log entry is the only
  // sign.
  if (!consent) {
    engine::Debug::LogError("VersionUpdater: no CNLoading on '" + gameObject()->name() +
                            "': the loading screen needs its consent panel to start the boot");
    return;
  }
  consent->RequestEnter(WhileAlive(this, [](VersionUpdater& u) { u.ShowPermission(); }));
}

// Only a stored 1 selects type 1. Any other value, and a missing key through its default of 0,
// selects type 2.
void VersionUpdater::ShowPermission() { QuickStart(engine::PlayerPrefs::GetInt("permissionType", 0) == 1 ? 1 : 2); }

void VersionUpdater::QuickStart(int type) {
  engine::Debug::Log("channel  " + GameSettings::Channel());
  // The callbacks are in place before Init is called at the end, so an outcome reported during
  // that call is not lost. Success leads from init to login and from login to the server check.
  QuickUtil::initSuccessAction = WhileAlive(this, [](VersionUpdater&, const std::string&) { QuickUtil::Login(); });
  QuickUtil::loginSuccessAction = WhileAlive(this, [](VersionUpdater& u, const std::string& message) {
    QuickData::loginUserInfo = message;
    u.StartCheckServerState(true);
  });
  QuickUtil::switchSuccessAction =
      WhileAlive(this, [](VersionUpdater&, const std::string&) { engine::SceneManager::LoadScene("ReLogin"); });
  // A failed init or login offers a retry of the login instead of leaving the boot stuck.
  auto failed = WhileAlive(this, [](VersionUpdater& u, const std::string& message) { u.ErrorBreak("QuickLogin", message); });
  QuickUtil::initFailedAction = failed;
  QuickUtil::loginFailedAction = failed;
  engine::Debug::Log("LogType  " + std::to_string(type));
  QuickUtil::Init(type);
}

// --- the boot request -------------------------------------------------------------------------

void VersionUpdater::Load() { StartCheckServerState(true); }

void VersionUpdater::StartCheckServerState(bool useSpecial) {
  // Taking a new number turns any earlier check stale, so two overlapping calls leave only the
  // later one to carry on.
  int chain = NewChain();
  StartCoroutine(CheckServerStateRoutine(chain, useSpecial));
}

engine::Routine VersionUpdater::CheckServerStateRoutine(int chain, bool useSpecial) {
  // With useSpecial set, a redirect in the answer is followed, and in a dis build a failed request
  // is repeated without a dialog. Without it, the answer's redirect is ignored and each failure
  // goes to the dialog.
  RecordStep("101");
  SetUpdateInfo("base_check_account_server", false, 0, "");
  std::string description = GameSettings::versionInfoData();
  engine::Debug::Log(RedactedDeviceDescription(description));
  std::string url = WebURLUtil::serverFullInfoURL();
  engine::Debug::Log("start request  " + url);

  // Ownership is shared because the request can outlive this coroutine in _bootRequest or in the
  // list of abandoned requests.
  auto request = std::make_shared<engine::WebRequest>(engine::WebRequest::Post(url, description, ""));
  if (_bootRequest) Abandon(_bootRequest);  // an earlier chain's, still running
  _bootRequest = request;
  std::string error;
  // A throw from Send is turned into an error text, so it takes the same path as a failed transfer
  // below.
  try {
    request->Send();
  } catch (const engine::HostError& e) {
    error = e.what();  // a URL the transport cannot take
    request->Abort();
  }
  // Real time is used, so a changed or paused game time scale does not stretch the wait.
  double start = engine::Time::realtimeSinceStartup();
  while (!request->isDone() && engine::Time::realtimeSinceStartup() - start <= kRequestWait) {
    co_await engine::NextFrame{};
    // Another start may have taken over during the frame. The check comes right after each wait,
    // before any state is read or written, and the request is handed over instead of being left in
    // _bootRequest.
    if (Stale(chain)) {
      Abandon(request);
      co_return;
    }
  }
  // An error caught from Send takes precedence over the one the request reports.
  if (error.empty()) error = request->error();
  // The limit for using an answer is shorter than the wait. An answer after 5.5 s ends the loop as
  // done, yet counts as late and is discarded.
  bool late = engine::Time::realtimeSinceStartup() - start > kRequestLimit;
  if (!request->isDone() || late || !error.empty()) {
    // Without an error of the request's own the dialog shows "NULL"; the log says what happened.
    if (!error.empty()) engine::Debug::Log(error);
    else if (request->isDone()) engine::Debug::Log("the account server answered after 5 s: the answer is not used");
    else engine::Debug::Log("the account server gave no answer within 6 s");
    Abandon(request);
    if (useSpecial && GameBuildSettings::mode() == BuildMode::dis) {
      // The current pause is used and the next one doubled: p, 2p, 4p and so on, up to
      // kLongestRepeatPause. A usable answer sets it back to the first value.
      double pause = _repeatPause;
      _repeatPause = std::min(_repeatPause * 2, kLongestRepeatPause);
      co_await engine::WaitForSecondsRealtime{pause};
      if (Stale(chain)) co_return;
      // This call takes a new chain, so the present one is stale from here on and must return
      // without doing more.
      StartCheckServerState(true);
    } else {
      ErrorBreak("CheckServerState", error.empty() ? std::nullopt : std::optional<std::string>(error));
    }
    co_return;
  }
  // The text is copied out before the member lets go of the request.
  std::string text = request->downloadHandler().text();
  if (_bootRequest == request) _bootRequest.reset();
  _repeatPause = kFirstRepeatPause;
  ReadBootAnswer(chain, useSpecial, text);
}

void VersionUpdater::Abandon(std::shared_ptr<engine::WebRequest> request) {
  // The parameter is taken by value because a caller passes _bootRequest itself; through a
  // reference, this reset would empty the very pointer used below.
  if (_bootRequest == request) _bootRequest.reset();
  std::erase_if(_abandoned, [](const auto& r) { return r->isDone(); });
  // Finished requests need no keeping, and one that is already listed is not added twice. That
  // happens when a newer chain abandons a request and the stale coroutine then does so again.
  if (request->isDone() || std::find(_abandoned.begin(), _abandoned.end(), request) != _abandoned.end()) return;
  _abandoned.push_back(std::move(request));
  // The list is bounded: once it holds more than kAbandonedKept requests, the oldest is aborted
  // and removed first.
  while (_abandoned.size() > kAbandonedKept) {
    _abandoned.front()->Abort();
    _abandoned.erase(_abandoned.begin());
  }
}

std::size_t VersionUpdater::abandonedRequests() const {
  // Finished requests stay listed until the next Abandon clears them out, so they are left out of
  // the count.
  auto running = std::count_if(_abandoned.begin(), _abandoned.end(), [](const auto& r) { return !r->isDone(); });
  return static_cast<std::size_t>(running);
}

void VersionUpdater::ReadBootAnswer(int chain, bool useSpecial, const std::string& text) {
  engine::Debug::Log("result:  " + text);
  try {
    // The assignment happens only if parsing succeeds; after a throw, versionInfo still holds the
    // previous answer.
    versionInfo = std::make_shared<VersionInfoData>(VersionInfoData::FromJson(text));
  } catch (const engine::HostError& e) {
    return ErrorBreak("CheckServerState", std::string(e.what()));
  }
  const auto& rst = versionInfo->rstInfo;
  if (!rst) return ErrorBreak("CheckServerState", std::string("the answer has no rstInfo"));
  // The order matters: -2 has its own dialog and has to be tested before the general rule that any
  // code other than 1 means the server is down.
  if (rst->serverCode == -2) return ErrorBreak("DeleteAccount", versionInfo->msg);
  if (rst->serverCode != 1) return ErrorBreak("ServerStateDown", versionInfo->msg);
  // A redirect needs at least eight characters. The second request runs with useSpecial false, so
  // a further address in its answer is not followed and two servers cannot send the boot back and
  // forth.
  if (rst->serverUrl.size() >= 8 && useSpecial) {
    WebURLUtil::specialServerURL = rst->serverUrl;
    engine::Debug::Log("Special Server:" + rst->serverUrl);
    return StartCheckServerState(false);
  }
  if (versionInfo->guid <= 0) {
    ErrorBreak("CheckServerState", std::string("无效用户"));
    // ErrorBreak only puts up the dialog and returns, so the new identifier is already in place
    // when the player presses its button.
    PlayerUtil::RegenerateUUID();
    return;
  }
  CheckAppVersion(chain);
}

void VersionUpdater::CheckAppVersion(int chain) {
  // A forced update ends the boot before any manifest or bundle is touched.
  if (versionInfo->rstInfo->forceUpdate) return ErrorBreak("UpdatePackage", std::nullopt);
  CheckManifest(chain, false);
}

void VersionUpdater::UpdateAPK() {
  // The conditional yields a temporary, whose life the const reference extends to the end of the
  // function. It is null both without an answer and for an answer without rstInfo.
  const auto& rst = versionInfo ? versionInfo->rstInfo : nullptr;
  if (!rst || rst->urls.empty() || rst->urls[0].empty()) {
    engine::Debug::LogWarning("VersionUpdater: the account server names no update page; starting the boot again");
    return;
  }
  // On iOS the address is opened as given. Elsewhere the channel's page is appended: with channel
  // "abc", "page" becomes "page/abc.html". The restart that follows is done by RunErrorAction.
  if (GameSettings::platform() == "IOS") WebURLUtil::OpenURL(rst->urls[0]);
  else WebURLUtil::OpenURL(rst->urls[0] + "/" + GameSettings::getApplicationMetaData("CHANNEL") + ".html");
}

// --- bundle groups ------------------------------------------------------------------------------

void VersionUpdater::CheckManifest(int chain, bool lua) {
  RecordStep(lua ? "203" : "201");
  const auto& data = lua ? versionInfo->rstInfo->luaManifest : versionInfo->rstInfo->bundleManifest;
  // The manifest entry is optional in the answer, so its absence is reported as a bad answer
  // before it is dereferenced.
  if (!data)
    return ErrorBreak("CheckServerState", std::string("the answer has no ") + (lua ? "luaManifest" : "bundleManifest"));
  AssetBundleGroup* group = AssetBundleGroup::CreateManager(GroupName(lua), std::nullopt);
  // The version has to be set before IsVersionCached is asked, because the question is about that
  // version.
  group->manifestLoader()->UpdateVersion(data->version);
  group->manifestLoader()->UpdateUrl(data->urls);
  bool cached = group->manifestLoader()->IsVersionCached();
  StartCoroutine(ManifestRoutine(chain, lua, !cached));
}

engine::Routine VersionUpdater::ManifestRoutine(int chain, bool lua, bool download) {
  // The download flag does not change the loading. It only chooses the error type, and with it the
  // text and the step the dialog's button repeats.
  auto request = AssetBundleGroup::GetOrCreateManager(GroupName(lua))->LoadManifest(std::nullopt, -1);
  while (request->keepWaiting()) {
    co_await engine::NextFrame{};
    if (Stale(chain)) co_return;
  }
  // A loaded manifest is required before CheckResources, which looks up the group's bundle loaders
  // by name.
  if (request->success) co_return CheckResources(chain, lua);
  if (lua)
    ErrorBreak(download ? "DownloadLuaManifest" : "LoadLuaManifest",
               std::string(download ? "Download Lua Manifest Error" : "Load Lua Manifest Error"));
  else
    ErrorBreak(download ? "DownloadAssetManifest" : "LoadAssetManifest",
               std::string(download ? "Download Bundles Manifest Error" : "Load Bundles Manifest Error"));
}

void VersionUpdater::CheckResources(int chain, bool lua) {
  if (!lua) RecordStep("202");
  AssetBundleGroup* group = AssetBundleGroup::GetOrCreateManager(GroupName(lua));
  const auto& data = lua ? versionInfo->rstInfo->luaManifest : versionInfo->rstInfo->bundleManifest;
  for (const auto& entry : data->resources) {
    // A resource the group has no loader for is skipped. The sizes set here are what
    // DownloadRoutine adds up for its total.
    if (auto loader = group->GetBundleLoader(entry.name)) {
      loader->UpdateUrl(entry.urls);
      loader->UpdateSize(entry.filelength);
    }
  }
  // Missing remote bundles are fetched first. With nothing to fetch, assets may still need
  // unpacking, while Lua bundles go straight to loading.
  if (!group->GetUncachedRemoteLoaders().empty()) StartCoroutine(DownloadRoutine(chain, lua));
  else if (!lua) AfterAssetDownload(chain);
  else StartCoroutine(LoadBundlesRoutine(chain, true));
}

void VersionUpdater::AfterAssetDownload(int chain) {
  AssetBundleGroup* group = AssetBundleGroup::GetOrCreateManager(GroupName(false));
  // Unpacking is limited to Android; other platforms go on to loading even when local bundles are
  // uncached.
  if (!group->GetUncachedLocalLoaders().empty() && OnAndroid()) StartCoroutine(UnpackAssetBundlesRoutine(chain));
  else StartCoroutine(LoadBundlesRoutine(chain, false));
}

engine::Routine VersionUpdater::DownloadRoutine(int chain, bool lua) {
  const char* key = lua ? "base_download_script" : "base_download_asset";
  SetUpdateInfo(key, true, 0, "");
  AssetBundleGroup* group = AssetBundleGroup::GetOrCreateManager(GroupName(lua));
  std::int64_t totalLength = 0;
  // The total is taken before the upgrade starts, while the list still holds all the bundles to be
  // fetched.
  for (const auto& loader : group->GetUncachedRemoteLoaders()) totalLength += loader->size();
  auto request = group->UpgradeRemoteAssetBundles();
  while (request->keepWaiting()) {
    // Progress is read once, so the bar and the byte counts of a frame agree.
    double p = request->progress;
    SetUpdateInfo(key, true, p, DownloadDetail(p, totalLength));
    co_await engine::NextFrame{};
    if (Stale(chain)) co_return;
  }
  if (!request->success) {
    ErrorBreak(lua ? "DownloadLua" : "DownloadAsset",
               std::string(lua ? "Download Lua Bundles Error" : "Download Asset Bundles Error"));
    co_return;
  }
  // The empty detail switches the text from byte counts back to a percentage for the last update.
  SetUpdateInfo(key, true, 1, "");
  if (lua) StartCoroutine(LoadBundlesRoutine(chain, true));
  else AfterAssetDownload(chain);
}

engine::Routine VersionUpdater::UnpackAssetBundlesRoutine(int chain) {
  SetUpdateInfo("base_upack_asset", true, 0, "");
  // Only the asset group has this step, so the group name is fixed and there is no lua parameter.
  auto request = AssetBundleGroup::GetOrCreateManager(GroupName(false))->UpgradeLocalAssetBundles();
  while (request->keepWaiting()) {
    SetUpdateInfo("base_upack_asset", true, request->progress, "");
    co_await engine::NextFrame{};
    if (Stale(chain)) co_return;
  }
  if (!request->success) {
    ErrorBreak("UnpackAsset", std::string("Unpack Asset Bundles Error"));
    co_return;
  }
  SetUpdateInfo("base_upack_asset", true, 1, "");
  StartCoroutine(LoadBundlesRoutine(chain, false));
}

engine::Routine VersionUpdater::LoadBundlesRoutine(int chain, bool lua) {
  // Lua loading shows a text without a bar, which is why its progress is not passed on in the loop
  // below either.
  if (lua) SetInfoString("base_load_script");
  else SetUpdateInfo("base_load_asset", true, 0, "");
  auto request = AssetBundleGroup::GetOrCreateManager(GroupName(lua))->LoadAllAssetBundles();
  while (request->keepWaiting()) {
    if (!lua) SetUpdateInfo("base_load_asset", true, request->progress, "");
    co_await engine::NextFrame{};
    if (Stale(chain)) co_return;
  }
  if (!request->success) {
    ErrorBreak(lua ? "LoadLua" : "LoadAsset", std::string(lua ? "Load Lua Bundles Error" : "Load Asset Bundles Error"));
    co_return;
  }
  if (lua) {
    StartCoroutine(LoadGame(chain));
  } else {
    SetUpdateInfo("base_load_asset", true, 1, "");
    // The Lua pass begins only once the asset bundles are loaded. It runs through the same
    // manifest, resource and loading steps and ends in LoadGame.
    CheckManifest(chain, true);
  }
}

engine::Routine VersionUpdater::LoadGame(int chain) {
  RecordStep("301");
  // The loading screen stays over the game scene until SetFinished.
  engine::DontDestroyOnLoad(gameObject());
  std::shared_ptr<engine::AsyncOperation> load;
  try {
    // A scene that cannot be loaded throws here and becomes a dialog like other failures.
    load = engine::SceneManager::LoadSceneAsync("Game");
  } catch (const engine::HostError& e) {
    ErrorBreak("LoadGame", std::string(e.what()));
    co_return;
  }
  // Nothing follows the loop: the updater stays alive over the new scene until SetFinished
  // destroys it.
  while (load->keepWaiting()) {
    co_await engine::NextFrame{};
    if (Stale(chain)) co_return;
  }
}

// --- the end, the buttons -------------------------------------------------------------------------

void VersionUpdater::SetFinished() {
  // Further calls return here, so the step and the two analytics events are sent once even if the
  // game reports readiness again.
  if (_finished) return;
  _finished = true;
  RecordStep("401");
  analytics::CallForBoot("Appsflyer event 'login'", [] { AppsflyerUtil::Common("login"); });
  analytics::CallForBoot("Adjust event", [this] { AdjustUtil::Common(finishedEventToken); });
  engine::Destroy(gameObject(), 0.25);
}

// The chosen base is stored as the override, and useSpecial is false, so the answer cannot
// redirect away from the choice and a failure shows the dialog instead of repeating quietly. The
// other two buttons work alike.
void VersionUpdater::ClickDev() {
  if (testChosenObj) testChosenObj->SetActive(false);
  WebURLUtil::specialServerURL = WebURLUtil::serverURLDev();
  StartCheckServerState(false);
}

void VersionUpdater::ClickAlpha() {
  if (testChosenObj) testChosenObj->SetActive(false);
  WebURLUtil::specialServerURL = WebURLUtil::serverURLAlpha();
  StartCheckServerState(false);
}

void VersionUpdater::ClickDis() {
  if (testChosenObj) testChosenObj->SetActive(false);
  WebURLUtil::specialServerURL = WebURLUtil::serverURLDis();
  StartCheckServerState(false);
}

// Clearing can succeed in part. That is logged with the folder, and the boot is neither stopped
// nor restarted.
void VersionUpdater::ClickClearCache() {
  if (!engine::BundleCache::ClearCache())
    engine::Debug::LogWarning("VersionUpdater: the bundle cache could not be cleared in full: " + engine::BundleCache::folder());
}

void VersionUpdater::FeedbackClick() { MailUtil::Send(supportMailAddress, productTitle); }

// --- analytics and errors ---------------------------------------------------------------------------

void VersionUpdater::RecordStep(const std::string& step) {
  _lastStep = step;
  CountlyWrapper::RecordStepEvent("loadstep", {{"step", step}});
}

void VersionUpdater::RecordFail(const std::string& step) { CountlyWrapper::RecordStepEvent("httpfail", {{"step", step}}); }

void VersionUpdater::ErrorBreak(const std::string& type, const std::optional<std::string>& error) {
  const ErrorBreakRow& row = FindErrorBreakRow(type);
  // The number taken here belongs to the dialog: it ends the failed step and lets the button tell
  // later whether something newer has started.
  int chain = NewChain();  // what was running is over; the button starts the next step
  std::string errorText = error.value_or("NULL");
  if (!row.failCode.empty()) RecordFail(row.failCode);
  if (row.accountFail) {
    analytics::CallForBoot("Appsflyer event 'account_fail'", [] { AppsflyerUtil::Common("account_fail"); });
    analytics::CallForBoot("Adjust event", [this] { AdjustUtil::Common(accountFailEventToken); });
  }
  // The first matching case wins: the update notice, then a literal text without the error, then
  // "Unknown Error : " plus the error for a row with no key, and otherwise the localized text with
  // the error appended. Without an error the appended part is "NULL".
  std::string text;
  if (row.action == ErrorAction::UpdateRestart)
    text = LocalizeLabel::GetText("base_new_version") + "\n[sub][dddd44]" + LocalizeLabel::GetText("base_appstore_update");
  else if (row.fixedText)
    text = row.textKey;
  else if (row.textKey.empty())
    text = "Unknown Error : " + errorText;
  else
    text = LocalizeLabel::GetText(row.textKey) + errorText;
  std::string button = row.fixedButton ? row.buttonKey : LocalizeLabel::GetText(row.buttonKey);

  // The closure keeps a reference to the row, so rows must outlive the dialog. If the dialog was
  // raised under chain 5 and a login callback has since started chain 6, the press does nothing.
  auto action = WhileAlive(this, [chain, &row](VersionUpdater& u) {
    if (u.Stale(chain)) return;  // a newer boot request took over meanwhile
    u.RunErrorAction(row);
  });
  // Without a dialog there is no button to go on with, so the boot stays stopped after this log
  // entry unless another call starts it.
  if (!dialog) {
    engine::Debug::LogError("VersionUpdater: no dialog to show \"" + text + "\"");
    return;
  }
  dialog->Show(text, button, action, nullptr);
}

void VersionUpdater::RunErrorAction(const ErrorBreakRow& row) {
  // Taking a new chain also makes the dialog's own number stale, so a second press of the same
  // button has no effect.
  int chain = NewChain();
  switch (row.action) {
    case ErrorAction::Restart:
      // Only this action drops the override, so the next boot asks the build mode's own base
      // again. LoginRestart keeps a redirected or chosen server.
      WebURLUtil::specialServerURL.clear();
      return RestartFromConsent();
    case ErrorAction::UpdateRestart:
      // The page is opened first and the boot then starts over, so the version check is passed
      // through again when the player comes back.
      UpdateAPK();
      return RestartFromConsent();
    case ErrorAction::LoginRestart: return RestartFromConsent();
    case ErrorAction::Quit: return engine::Application::Quit();
    // The retries below resume at the failed step and rely on the versionInfo and bundle groups
    // left by the earlier run; the server is not asked again. ManifestRoutine's flags are lua,
    // then download.
    case ErrorAction::DownloadAssetManifest: StartCoroutine(ManifestRoutine(chain, false, true)); return;
    case ErrorAction::LoadAssetManifest: StartCoroutine(ManifestRoutine(chain, false, false)); return;
    case ErrorAction::DownloadAsset: StartCoroutine(DownloadRoutine(chain, false)); return;
    case ErrorAction::UnpackAsset: StartCoroutine(UnpackAssetBundlesRoutine(chain)); return;
    case ErrorAction::LoadAsset: StartCoroutine(LoadBundlesRoutine(chain, false)); return;
    case ErrorAction::DownloadLuaManifest: StartCoroutine(ManifestRoutine(chain, true, true)); return;
    case ErrorAction::LoadLuaManifest: StartCoroutine(ManifestRoutine(chain, true, false)); return;
    case ErrorAction::DownloadLua: StartCoroutine(DownloadRoutine(chain, true)); return;
    case ErrorAction::LoadLua: StartCoroutine(LoadBundlesRoutine(chain, true)); return;
  }
}
