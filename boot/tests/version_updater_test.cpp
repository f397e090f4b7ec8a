// The boot chain against the real loopback account and content servers, from the built-in
// scene "Boot" with the fake phone, on the virtual clock: every answer of the account server,
// the download steps and their retries, the display of progress and sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "boot/builtin_scenes.h"
#include "boot/tests/boot_test_state.h"
#include "boot/game_build_settings.h"
#include "boot/screen_classes.h"
#include "boot/version_updater.h"
#include "boot/version_updater_dialog.h"
#include "boot/web_url_util.h"
#include "bundles/asset_bundle_group.h"
#include "bundles/asset_bundle_loader.h"
#include "bundles/asset_bundle_local_hash.h"
#include "bundles/pack/packer.h"
#include "devserver/dev_servers.h"
#include "devserver/http/refusing_port.h"
#include "devserver/tests/packed_folder.h"
#include "engine/application.h"
#include "engine/bundle/bundle_cache.h"
#include "engine/game_object.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/testing/phone_test.h"
#include "platform/analytics/classes.h"
#include "platform/identity/classes.h"
#include "platform/identity/player_util.h"
#include "platform/purchases/classes.h"
#include "platform/settings/game_settings.h"
#include "platform/social/classes.h"
#include "resources/base_localize_text_loader.h"
#include "resources/classes.h"
#include "resources/localize_label.h"
#include "sdk/attribution.h"
#include "uikit/classes.h"

namespace {

using devserver::Fault;
using devserver::FaultKind;

// Runs the whole boot in one process: servers_ answers on loopback, phone stands for the device's
// SDKs, and the clock is virtual. A test typically queues faults with AddFault, calls Boot, runs
// until the game or the dialog shows, and then checks the texts, the servers' request lists and
// the analytics log. Faults must be queued before the Boot or Press whose request they are meant
// for.
class VersionUpdaterTest : public engine::testing::PhoneTest {
 protected:
  // Classes come before scenes, since scenes name their components; the stored consent lets the
  // boot pass the consent panel without a press. The content is packed before the servers start on
  // it, and their address is known only then, so UseServer comes last.
  void SetUp() override {
    PhoneTest::SetUp();
    boot_testing::ResetBootState();
    ui::RegisterUiKitClasses();
    RegisterResourceClasses();
    RegisterBootScreenClasses();
    RegisterPurchaseClasses();
    RegisterIdentityClasses();
    RegisterAnalyticsClasses();
    RegisterSocialClasses();
    engine::Resources::SetRoot(ORB_BUILTIN_DIR);
    RegisterBuiltinScenes();
    // The game scene without Lua: the boot's end is its load.
    engine::SceneManager::Register("Game", [] { engine::GameObject::Create("GameScene"); });
    engine::PlayerPrefs::SetString("Language", "2");
    engine::PlayerPrefs::SetInt("AgreePolicy", 1);
    BaseLocalizeTextLoader::Load();
    served_ = devserver::testing::PackTestContent(tempDir());
    servers_ = std::make_unique<devserver::DevServers>(devserver::DevServers::Options{.content = served_});
    UseServer(servers_->account().url());
  }
  void TearDown() override {
    engine::SceneManager::LoadSceneNow("ReLogin");  // ends the boot's routines before the servers go
    servers_.reset();
    PhoneTest::TearDown();
  }

  // Sets all six addresses, so a test can change platform or build mode without asking which one
  // the boot will read.
  static void UseServer(const std::string& url) {
    for (auto* field : {&WebURLUtil::serverURLAndroidDev, &WebURLUtil::serverURLAndroidAlpha, &WebURLUtil::serverURLAndroidDis,
                        &WebURLUtil::serverURLIOSDev, &WebURLUtil::serverURLIOSAlpha, &WebURLUtil::serverURLIOSDis})
      *field = url;
  }

  // A fresh start of the app: an earlier loading screen (kept over the game scene) goes first.
  void Boot() {
    while (auto* old = engine::GameObject::Find("LoadingScreen")) engine::DestroyImmediate(old);
    engine::SceneManager::LoadSceneNow("Boot");
    runFrames(1);
  }
  // Looked up anew each time, because Boot replaces the loading screen and the end of the boot
  // destroys it; null when there is none.
  VersionUpdater* updater() {
    auto* go = engine::GameObject::Find("LoadingScreen");
    return go ? go->GetComponent<VersionUpdater>() : nullptr;
  }
  VersionUpdaterDialog* dialog() { return updater() ? updater()->dialog.get() : nullptr; }
  // Accepts a missing dialog, unlike DialogText and ButtonText, which need one.
  bool DialogShown() { return dialog() && dialog()->gameObject()->activeInHierarchy(); }
  std::string DialogText() { return dialog()->textLabel->text(); }
  std::string ButtonText() { return dialog()->btn1->transform()->Find("Text")->gameObject()->GetComponent<ui::Label>()->text(); }
  // Presses the dialog's button and lets it fade out (unless the next step shows it again).
  void Press() {
    dialog()->btn1->gameObject()->SendMessage("OnClick");
    // When the action shows the dialog again, neither condition comes true and the wait simply
    // ends after 3 s.
    runUntil([&] { return !DialogShown() || InGame(); }, 3, kStep, 60);
  }
  // Tests that boot twice rename this object first, or the earlier run's one would count as the
  // new arrival.
  bool InGame() { return engine::GameObject::Find("GameScene") != nullptr; }
  // Small virtual steps, so a loopback answer on a loaded machine still comes well inside the
  // boot request's 5 s of virtual time.
  static constexpr double kStep = 0.002;
  // True for either outcome, so a test still has to check which one it got; false when the time
  // runs out first.
  bool RunToGameOrDialog(double seconds = 30) {
    return runUntil([&] { return InGame() || DialogShown(); }, seconds, kStep, 60);
  }
  // Virtual time passing at the pace of RunToGameOrDialog.
  void Pass(double seconds) { runUntil([] { return false; }, seconds, kStep, 60); }
  // The analytics step events sent so far ("loadstep 101", "httpfail 202").
  std::vector<std::string> Steps() {
    std::vector<std::string> out;
    for (const auto& call : phone.analytics->log().calls())
      if (call.find("loadstep") != std::string::npos || call.find("httpfail") != std::string::npos) out.push_back(call);
    return out;
  }
  // The analytics calls so far that name `text` ("httpfail", "account_fail").
  int Calls(const std::string& text) {
    int n = 0;
    // Each call adds 0 or 1, however often the text occurs in it.
    for (const auto& call : phone.analytics->log().calls()) n += call.find(text) != std::string::npos;
    return n;
  }
  bool Logged(const std::string& text) {
    for (const auto& line : log().texts())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  // A distribution build: the built-in resources with the build mode "dis".
  void UseDistributionBuild() {
    // A copy, so that the changed settings file does not touch the built-in resources other tests
    // read.
    std::filesystem::path resources = std::filesystem::path(tempDir()) / "dis-resources";
    std::filesystem::copy(ORB_BUILTIN_DIR, resources, std::filesystem::copy_options::recursive);
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // new root is used.
    std::ofstream(resources / "Build" / "settings.prefab.json")
        << R"({"name": "settings", "active": false, "components": [{"type": "GameBuildSettings", "_mode": "dis"}]})";
    engine::Resources::SetRoot(resources.string());
  }
  // The app ships every bundle of "Bundles": their hashes in its built-in resources, the copies
  // in its packaged assets folder (returned); the servers announce the same bundles.
  std::filesystem::path ShipEveryBundle() {
    namespace fs = std::filesystem;
    // The servers stop before their folder is packed again and new ones start on the result, which
    // is why their address is set once more.
    servers_.reset();
    fs::path resources = fs::path(tempDir()) / "shipped-resources";
    fs::copy(ORB_BUILTIN_DIR, resources, fs::copy_options::recursive);
    pack::Options options;
    options.contentDir = (fs::path(tempDir()) / "src" / "bundles").string();
    // Packed into the served folder in the same run as the shipped copies, so the hashes the app
    // carries equal those the servers announce.
    options.outDir = (served_ / "Bundles").string();
    options.manifestName = "Bundles";
    options.resourcesDir = resources.string();
    options.streamingDir = (fs::path(tempDir()) / "packaged").string();
    options.level = 1;
    pack::Pack(options);
    servers_ = std::make_unique<devserver::DevServers>(devserver::DevServers::Options{.content = served_});
    UseServer(servers_->account().url());
    engine::Resources::SetRoot(resources.string());
    // Makes the table of shipped hashes load again, now from the new resources.
    AssetBundleLocalHash::isLoaded = false;
    engine::Application::streamingAssetsPath(options.streamingDir);
    return options.streamingDir;
  }
  int BundleDownloads() {
    int n = 0;
    // Counts requests, refused ones included, for files under /Bundles/ apart from the manifest
    // /Bundles/Bundles itself; anything outside that folder is not counted.
    for (const auto& r : servers_->content().requests()) n += r.path.find("/Bundles/") == 0 && r.path != "/Bundles/Bundles";
    return n;
  }
  std::string Text(const std::string& key) { return LocalizeLabel::GetText(key); }

  std::filesystem::path served_;
  std::unique_ptr<devserver::DevServers> servers_;
};

TEST_F(VersionUpdaterTest, AColdBootReachesTheGameAndASecondBootFindsEverythingCached) {
  Boot();
  ASSERT_TRUE(RunToGameOrDialog());
  ASSERT_TRUE(InGame()) << DialogText();
  ASSERT_TRUE(updater()) << "the loading screen survives the load of the game scene";
  EXPECT_GT(BundleDownloads(), 0);
  EXPECT_EQ(servers_->account().bootRequests().size(), 1u);
  std::vector<std::string> steps = Steps();
  for (const char* code : {"101", "201", "202", "203", "301"})
    EXPECT_TRUE(std::any_of(steps.begin(), steps.end(), [&](const auto& s) { return s.find(code) != std::string::npos; }))
        << code;

  // The end of the boot is reported once: step 401, the login event, the attribution event of
  // its own token (in a channel whose table maps it to an event).
  engine::android::SystemUtilFacts facts;
  facts.metadata = {{"CHANNEL", "zeltravon_cn"}};
  phone.systemUtil->facts(facts);
  std::size_t attributions = sdk::Attribution::events().size();
  updater()->finishedEventToken = "70txsl";
  // Reaching the game scene does not report 401 by itself; SetFinished does, and calling it twice
  // shows that the second call adds nothing.
  EXPECT_EQ(Calls("401"), 0);
  updater()->SetFinished();
  updater()->SetFinished();
  EXPECT_EQ(Calls("loadstep, step, 401"), 1);
  EXPECT_EQ(Calls("Appsflyer_Common(login)"), 1);
  ASSERT_EQ(sdk::Attribution::events().size(), attributions + 1);
  EXPECT_EQ(sdk::Attribution::events().back().token, "o9072e");
  // 0.2 s and then 0.1 s more bracket the 0.25 s after which the screen goes.
  advance(0.2);
  EXPECT_TRUE(updater());
  advance(0.1);
  EXPECT_FALSE(updater()) << "the loading screen is gone 0.25 s after SetFinished";

  // Both counts are taken after the first boot, so equality below means the second one asked the
  // content server for nothing.
  int downloads = BundleDownloads();
  std::size_t contentRequests = servers_->content().requests().size();
  engine::GameObject::Find("GameScene")->name("OldGame");
  Boot();
  ASSERT_TRUE(RunToGameOrDialog());
  ASSERT_TRUE(InGame());
  EXPECT_EQ(BundleDownloads(), downloads);
  EXPECT_EQ(servers_->content().requests().size(), contentRequests) << "no manifest or bundle fetched again";
}

TEST_F(VersionUpdaterTest, StoredPermissionTypeOneInitialisesTheSdkWithTypeOne) {
  // 1 is kept as it is, while 0 and 2 both lead to type 2.
  for (int stored : {1, 0, 2}) {
    SCOPED_TRACE(stored);
    // Cleared for each value, so that front() below is the first SDK call of this run.
    phone.channelSdk->log().Clear();
    engine::PlayerPrefs::SetInt("permissionType", stored);
    phone.channelSdk->answerAll(engine::android::SdkAnswer::Never);
    Boot();
    ASSERT_TRUE(runUntil([&] { return !phone.channelSdk->log().calls().empty(); }, 5));
    auto calls = phone.channelSdk->log().calls();
    EXPECT_NE(calls.front().find(stored == 1 ? "1" : "2"), std::string::npos) << calls.front();
  }
}

TEST_F(VersionUpdaterTest, ServerCodesAndInvalidUsersShowTheirDialogs) {
  struct Case {
    Fault fault;
    std::string text;
    std::string button;
  };
  std::string oldUuid = PlayerUtil::uuid();
  // The last number of a Fault is how many requests it applies to, so each one is used up by its
  // own case. Code -2 has its own text and button and leaves out the server's message; 0 and 2
  // both read as maintenance, with that message added; the guids 0 and -1 both count as an invalid
  // user.
  std::vector<Case> cases = {
      {Fault{FaultKind::ServerCode, -2, "gone", 1}, "该账号已经注销，请卸载游戏", "账号删除"},
      {Fault{FaultKind::ServerCode, 0, "back at noon", 1}, Text("base_server_maintenance") + "back at noon", Text("base_retry")},
      {Fault{FaultKind::ServerCode, 2, "", 1}, Text("base_server_maintenance"), Text("base_retry")},
      {Fault{FaultKind::Guid, 0, "", 1}, Text("base_check_account_server_error") + "无效用户", Text("base_retry")},
      {Fault{FaultKind::Guid, -1, "", 1}, Text("base_check_account_server_error") + "无效用户", Text("base_retry")},
      {Fault{FaultKind::BadJson, 0, "", 1}, Text("base_check_account_server_error"), Text("base_retry")},
      {Fault{FaultKind::NoRstInfo, 0, "", 1}, Text("base_check_account_server_error") + "the answer has no rstInfo", Text("base_retry")},
      {Fault{FaultKind::NoManifests, 0, "", 1}, Text("base_check_account_server_error") + "the answer has no bundleManifest",
       Text("base_retry")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(devserver::FaultName(c.fault));
    servers_->AddFault(c.fault);
    Boot();
    ASSERT_TRUE(RunToGameOrDialog());
    ASSERT_TRUE(DialogShown());
    // Only the start is compared, since the dialog may add detail of its own, such as the parser's
    // message after bad JSON.
    EXPECT_EQ(DialogText().substr(0, c.text.size()), c.text);
    EXPECT_EQ(ButtonText(), c.button);
  }
  EXPECT_NE(PlayerUtil::uuid(), oldUuid) << "an invalid user gets a new device id";
}

TEST_F(VersionUpdaterTest, TheDeletedAccountButtonQuitsAndARetryLogsInAgain) {
  servers_->AddFault(Fault{FaultKind::ServerCode, -2, "gone", 1});
  Boot();
  ASSERT_TRUE(RunToGameOrDialog());
  Press();
  EXPECT_TRUE(engine::Application::quitRequested());

  servers_->AddFault(Fault{FaultKind::ServerCode, 0, "down", 1});
  Boot();
  ASSERT_TRUE(RunToGameOrDialog());
  // Set only to see the retry clear it; the request after that goes to the normal server.
  WebURLUtil::specialServerURL = "http://elsewhere.example/";
  Press();  // clears the special server, logs in again, asks again: now the normal answer
  EXPECT_EQ(WebURLUtil::specialServerURL, "");
  ASSERT_TRUE(RunToGameOrDialog());
  EXPECT_TRUE(InGame());
}

TEST_F(VersionUpdaterTest, ARedirectNeedsEightCharactersAndOnlyAFirstPass) {
  // For a redirect the number is the length of the address: 7 is one too short to be followed, 8
  // below is just enough.
  servers_->AddFault(Fault{FaultKind::Redirect, 7, "", 1});
  Boot();
  ASSERT_TRUE(RunToGameOrDialog());
  EXPECT_TRUE(InGame());
  EXPECT_EQ(servers_->secondAccount().bootRequests().size(), 0u);
  EXPECT_EQ(WebURLUtil::specialServerURL, "");

  engine::GameObject::Find("GameScene")->name("OldGame");
  servers_->AddFault(Fault{FaultKind::Redirect, 8, "", 1});
  Boot();
  ASSERT_TRUE(RunToGameOrDialog());
  EXPECT_TRUE(InGame());
  EXPECT_EQ(servers_->secondAccount().bootRequests().size(), 1u);
  EXPECT_EQ(WebURLUtil::specialServerURL, devserver::ShortLoopbackUrl(servers_->secondAccount().port(), 8));

  // A test-server button asks as a second pass: a serverUrl in its answer is not followed.
  engine::GameObject::Find("GameScene")->name("OldGame2");
  // Back to the first account server, since the redirect followed above is still stored.
  WebURLUtil::specialServerURL.clear();
  Boot();
  ASSERT_TRUE(RunToGameOrDialog());
  engine::GameObject::Find("GameScene")->name("OldGame3");
  servers_->AddFault(Fault{FaultKind::Redirect, 8, "", 1});
  updater()->ClickDev();
  EXPECT_FALSE(updater()->testChosenObj->activeSelf());
  ASSERT_TRUE(RunToGameOrDialog());
  EXPECT_TRUE(InGame());
  // Still 1, the request from the eight-character redirect above.
  EXPECT_EQ(servers_->secondAccount().bootRequests().size(), 1u);
}

TEST_F(VersionUpdaterTest, ASilentServerShowsTheDialogAfterSixSecondsAndARefusalAtOnce) {
  servers_->AddFault(Fault{FaultKind::Silence, 0, "", 1});
  Boot();
  // Just short of the six seconds; the dialog then has to show within one more second, so
  // somewhere between 5.8 and 6.8 s.
  Pass(5.8);
  EXPECT_FALSE(DialogShown()) << DialogText();
  ASSERT_TRUE(runUntil([&] { return DialogShown(); }, 1, kStep));
  EXPECT_EQ(DialogText().substr(0, Text("base_check_account_server_error").size()), Text("base_check_account_server_error"));

  // Holds a port that refuses connections for as long as the object lives, so the failure comes at
  // once instead of by timeout.
  devserver::RefusingPort refusing;
  UseServer("http://127.0.0.1:" + std::to_string(refusing.port()) + "/");
  Boot();
  ASSERT_TRUE(runUntil([&] { return DialogShown(); }, 0.5, kStep, 60)) << "a refusal shows at once";
  EXPECT_EQ(DialogText().substr(0, Text("base_check_account_server_error").size()), Text("base_check_account_server_error"));
}

TEST_F(VersionUpdaterTest, AnAnswerPastFiveSecondsOrNoneShowsNullAndARequestGivenUpOnRunsOnUnheard) {
  struct Case {
    const char* name;
    double releaseAt;  // seconds after the request; 0: not within its 6 s
    const char* logged;
  };
  // 5.2 s lies after the 5 s an answer may take and before the 6 s at which the boot stops
  // waiting, so the two cases reach the same dialog by different ways.
  for (const Case& c : {Case{"late", 5.2, "answered after 5 s"}, Case{"none", 0, "no answer within 6 s"}}) {
    SCOPED_TRACE(c.name);
    phone.analytics->log().Clear();
    // The case before ended in the game with an answer stored; without this the check below for no
    // stored answer would fail on that one.
    VersionUpdater::versionInfo.reset();
    std::size_t asked = servers_->account().bootRequests().size();
    servers_->AddFault(Fault{FaultKind::Hold, 0, "", 1});
    Boot();
    // Timing starts once the server holds the request, not at Boot, so the steps before it do not
    // eat into the 5.2 s.
    ASSERT_TRUE(runUntil([&] { return servers_->account().heldCount() == 1; }, 4, kStep, 60));
    if (c.releaseAt > 0) {
      Pass(c.releaseAt);
      ASSERT_FALSE(DialogShown());
      servers_->account().Release();
    }
    // Fine steps after a release: the answer lands well inside the 6 s however slow the machine.
    ASSERT_TRUE(runUntil([&] { return DialogShown(); }, 7, c.releaseAt > 0 ? 0.0002 : kStep, 60));
    EXPECT_TRUE(Logged(c.logged));
    EXPECT_EQ(DialogText(), Text("base_check_account_server_error") + "NULL");
    EXPECT_EQ(ButtonText(), Text("base_retry"));
    // One failure in all, and that one for step 101, so a late answer is not reported twice.
    EXPECT_EQ(Calls("httpfail"), 1);
    EXPECT_EQ(Calls("httpfail, step, 101"), 1) << ::testing::PrintToString(phone.analytics->log().calls());
    EXPECT_EQ(Calls("Appsflyer_Common(account_fail)"), 1);
    // The late answer ended its request, so none is left over; with no answer the request is still
    // open and counted.
    EXPECT_EQ(updater()->abandonedRequests(), c.releaseAt > 0 ? 0u : 1u);
    if (c.releaseAt == 0) {
      // Abandoned, not cancelled: once the server answers, the request ends by itself, unheard.
      servers_->account().Release();
      ASSERT_TRUE(runUntil([&] { return updater()->abandonedRequests() == 0; }, 5, kStep, 60));
    }
    Pass(0.5);
    EXPECT_TRUE(DialogShown());
    EXPECT_EQ(DialogText(), Text("base_check_account_server_error") + "NULL");
    EXPECT_FALSE(VersionUpdater::versionInfo) << "an answer given up on is not read";
    // One request per case: the boot does not repeat it unasked before the button is pressed.
    EXPECT_EQ(servers_->account().bootRequests().size(), asked + 1);
    Press();  // asks again, now answered in time
    ASSERT_TRUE(RunToGameOrDialog());
    EXPECT_TRUE(InGame()) << DialogText();
    engine::GameObject::Find("GameScene")->name("OldGame");
    servers_->account().ClearFaults();
  }
}

TEST_F(VersionUpdaterTest, ADistributionBuildRepeatsARefusedFirstPassWithGrowingPauses) {
  UseDistributionBuild();
  ASSERT_EQ(GameBuildSettings::mode(), BuildMode::dis);
  servers_->AddFault(Fault{FaultKind::Http500, 0, "", Fault::kEveryRequest});
  Boot();
  Pass(20);
  EXPECT_FALSE(DialogShown());
  // Pauses of 1, 2, 4, 8 s between attempts: five requests in the first 20 s, not one a frame.
  std::size_t requests = servers_->account().bootRequests().size();
  // With those pauses the attempts fall near 0, 1, 3, 7 and 15 s and the next near 31 s; the
  // bounds leave room for one either way.
  EXPECT_GE(requests, 4u);
  EXPECT_LE(requests, 6u);
  servers_->account().ClearFaults();
  ASSERT_TRUE(RunToGameOrDialog(60));
  EXPECT_TRUE(InGame());
}

TEST_F(VersionUpdaterTest, ASilentServerCannotTakeEveryConnectionWithTheRequestsGivenUpOn) {
  // A distribution build asks again and again; each request given up on runs on, and the server
  // keeps every one of them open. More attempts than the transport opens to one server at once:
  // a new request still gets through once the server answers again.
  UseDistributionBuild();
  servers_->AddFault(Fault{FaultKind::Silence, 0, "", Fault::kEveryRequest});
  Boot();
  auto asked = [&] { return servers_->account().bootRequests().size(); };
  // Nothing answers here, so the coarse 0.05 s step is enough and keeps several minutes of virtual
  // time short.
  ASSERT_TRUE(runUntil([&] { return asked() >= 11; }, 400, 0.05, 60)) << asked();
  EXPECT_LE(updater()->abandonedRequests(), VersionUpdater::kAbandonedKept);
  EXPECT_FALSE(DialogShown());
  // Counted before the faults go, so the wait below ends only on a request made after this point.
  std::size_t before = asked();
  servers_->account().ClearFaults();
  ASSERT_TRUE(runUntil([&] { return asked() > before; }, 60, 0.05, 60));
  ASSERT_TRUE(RunToGameOrDialog(10));
  EXPECT_TRUE(InGame()) << DialogText();
}

TEST_F(VersionUpdaterTest, AForcedUpdateOpensTheUpdatePageAndAsksAgain) {
  for (auto platform : {engine::RuntimePlatform::Android, engine::RuntimePlatform::IPhonePlayer}) {
    SCOPED_TRACE(engine::Application::PlatformName(platform));
    engine::Application::platform(platform);
    // Two requests get the forced update: the one from Boot and the one after the first press. The
    // third, after the second press, is answered normally.
    servers_->AddFault(Fault{FaultKind::ForceUpdate, 0, "", 2});
    Boot();
    ASSERT_TRUE(RunToGameOrDialog());
    ASSERT_TRUE(DialogShown());
    EXPECT_EQ(DialogText(), Text("base_new_version") + "\n[sub][dddd44]" + Text("base_appstore_update"));
    Press();
    ASSERT_FALSE(engine::Application::openedURLs().empty());
    std::string opened = engine::Application::openedURLs().back();
    std::string page = VersionUpdater::versionInfo->rstInfo->urls[0];
    // The iPhone opens the page as given; Android opens the channel's own page, so page P with
    // channel c gives P/c.html.
    EXPECT_EQ(opened, platform == engine::RuntimePlatform::IPhonePlayer ? page : page + "/" + GameSettings::getApplicationMetaData("CHANNEL") + ".html");
    ASSERT_TRUE(RunToGameOrDialog());
    EXPECT_TRUE(DialogShown()) << "the server still forces the update";
    Press();
    ASSERT_TRUE(RunToGameOrDialog());
    EXPECT_TRUE(InGame()) << DialogText();
    engine::GameObject::Find("GameScene")->name("OldGame");
  }
}

TEST_F(VersionUpdaterTest, PackagedBundlesAreUnpackedOnlyOnAndroid) {
  ShipEveryBundle();
  for (auto platform : {engine::RuntimePlatform::Android, engine::RuntimePlatform::IPhonePlayer, engine::RuntimePlatform::LinuxPlayer}) {
    SCOPED_TRACE(engine::Application::PlatformName(platform));
    // Cleared for each platform, or copies unpacked by the Android run would count as cached for
    // the next ones.
    engine::BundleCache::ClearCache();
    VersionUpdater::versionInfo.reset();
    engine::Application::platform(platform);
    Boot();
    bool unpackShown = false;
    ASSERT_TRUE(runUntil(
        [&] {
          // Sampled after each step and kept, since by the time the game is reached the text has
          // moved on.
          unpackShown = unpackShown || (updater() && updater()->infoString() == Text("base_upack_asset"));
          return InGame() || DialogShown();
        },
        30, kStep, 60));
    ASSERT_TRUE(InGame()) << DialogText();
    // Unpacking copies the packaged bundles into the bundle cache; elsewhere they are read where
    // they lie. (The step's text may come and go inside one frame, so it is no proof either way.)
    int local = 0, cached = 0;
    for (const auto& loader : AssetBundleGroup::GetManager("Bundles")->GetAllBundleLoaders()) {
      // Bundles that do not ship with the app are not counted, so cached is measured against local
      // alone.
      if (!loader->isLocal()) continue;
      ++local;
      cached += loader->IsVersionCached();
    }
    EXPECT_EQ(local, 2);
    EXPECT_EQ(cached, platform == engine::RuntimePlatform::Android ? local : 0);
    if (platform != engine::RuntimePlatform::Android) {
      EXPECT_FALSE(unpackShown);
    }
    EXPECT_EQ(BundleDownloads(), 0) << "the packaged copies are used, not the servers'";
    engine::GameObject::Find("GameScene")->name("OldGame");
  }
}

TEST_F(VersionUpdaterTest, EveryDownloadFailureRetriesOnlyItsOwnStep) {
  struct Case {
    std::string missing;
    std::string textKey;
    std::string error;
    std::string failCode;  // of the "httpfail" event
  };
  // Each name is the file a step cannot do without: a group's manifest carries the group's name,
  // the others are bundles. Both Lua steps report 203, so there the dialog text is what tells them
  // apart.
  const std::vector<Case> cases = {{"Bundles", "base_check_asset_error", "Download Bundles Manifest Error", "201"},
                                   {"texts", "base_download_asset_error", "Download Asset Bundles Error", "202"},
                                   {"LuaPlugins", "base_check_script_error", "Download Lua Manifest Error", "203"},
                                   {"demo", "base_download_script_error", "Download Lua Bundles Error", "203"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.missing);
    // With a cached copy the step would not ask the server, and the fault would never be met.
    engine::BundleCache::ClearCache();
    phone.analytics->log().Clear();
    // Missing once, so the retry finds the file.
    servers_->AddFault(Fault{FaultKind::Missing, 0, c.missing, 1});
    Boot();
    ASSERT_TRUE(RunToGameOrDialog());
    ASSERT_TRUE(DialogShown());
    EXPECT_EQ(DialogText(), Text(c.textKey) + c.error);
    EXPECT_EQ(Calls("httpfail"), 1);
    EXPECT_EQ(Calls("httpfail, step, " + c.failCode), 1);
    std::size_t bootRequests = servers_->account().bootRequests().size();
    Press();
    ASSERT_TRUE(RunToGameOrDialog());
    EXPECT_TRUE(InGame());
    EXPECT_EQ(servers_->account().bootRequests().size(), bootRequests) << "the retry does not start the boot again";
    engine::GameObject::Find("GameScene")->name("OldGame");
  }
}

// A copy on the device that cannot be read, and no copy at the server: the step that loads it
// shows its own dialog (no "httpfail": nothing was downloaded), and its retry loads the server's
// copy without asking the account server again.
TEST_F(VersionUpdaterTest, AnUnreadableCopyWithNoServerCopyShowsItsLoadStepsDialog) {
  namespace fs = std::filesystem;
  struct Case {
    std::string bundle, group, textKey, error;
  };
  for (const Case& c : std::vector<Case>{{"texts", "Bundles", "base_load_asset_error", "Load Asset Bundles Error"},
                                         {"demo", "LuaPlugins", "base_load_script_error", "Load Lua Bundles Error"}}) {
    SCOPED_TRACE(c.bundle);
    engine::BundleCache::ClearCache();
    Boot();
    ASSERT_TRUE(RunToGameOrDialog());
    ASSERT_TRUE(InGame()) << DialogText();
    engine::GameObject::Find("GameScene")->name("OldGame");
    // The cached copy goes bad (its checksum no longer holds).
    std::string entry = "h" + AssetBundleGroup::GetManager(c.group)->GetBundleLoader(c.bundle)->hash().ToString();
    int damaged = 0;
    for (const auto& file : fs::recursive_directory_iterator(engine::BundleCache::folder())) {
      // The cache names an entry by h and the bundle's hash, wherever in the folder it lies.
      if (file.path().filename() != entry) continue;
      std::ofstream(file.path(), std::ios::binary | std::ios::trunc) << "ORBCACHE" << std::string(40, 'x');
      ++damaged;
    }
    // Proves that one file was really overwritten; had none matched, the boot below would succeed
    // from the cache.
    ASSERT_EQ(damaged, 1);
    phone.analytics->log().Clear();
    // The server's copy is the fallback for the damaged one, so it has to be missing too for the
    // step to fail.
    servers_->AddFault(Fault{FaultKind::Missing, 0, c.bundle, 1});
    Boot();
    ASSERT_TRUE(RunToGameOrDialog());
    ASSERT_TRUE(DialogShown());
    EXPECT_EQ(DialogText(), Text(c.textKey) + c.error);
    EXPECT_EQ(ButtonText(), Text("base_retry"));
    EXPECT_EQ(Calls("httpfail"), 0);
    std::size_t bootRequests = servers_->account().bootRequests().size();
    Press();
    ASSERT_TRUE(RunToGameOrDialog());
    EXPECT_TRUE(InGame()) << DialogText();
    EXPECT_EQ(servers_->account().bootRequests().size(), bootRequests);
    engine::GameObject::Find("GameScene")->name("OldGame");
  }
}

TEST_F(VersionUpdaterTest, AnUnreadablePackagedCopyWithNoServerCopyFailsTheUnpackOnAndroidAndTheLoadElsewhere) {
  std::filesystem::path packaged = ShipEveryBundle();
  // Damaged after packing, so the app still expects the hash of the good copy.
  std::ofstream(packaged / "texts", std::ios::binary | std::ios::trunc) << "not a bundle";
  struct Case {
    engine::RuntimePlatform platform;
    std::string textKey, error;
  };
  const Case cases[] = {{engine::RuntimePlatform::Android, "base_upack_asset_error", "Unpack Asset Bundles Error"},
                        {engine::RuntimePlatform::IPhonePlayer, "base_load_asset_error", "Load Asset Bundles Error"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(engine::Application::PlatformName(c.platform));
    engine::BundleCache::ClearCache();
    VersionUpdater::versionInfo.reset();
    engine::Application::platform(c.platform);
    servers_->AddFault(Fault{FaultKind::Missing, 0, "texts", 1});
    // Taken anew for each platform, since the request list keeps growing over both cases.
    int downloads = BundleDownloads();
    Boot();
    ASSERT_TRUE(RunToGameOrDialog());
    ASSERT_TRUE(DialogShown());
    EXPECT_EQ(DialogText(), Text(c.textKey) + c.error);
    Press();  // the same step again: the packaged copy is still bad, the server's is back
    ASSERT_TRUE(RunToGameOrDialog());
    EXPECT_TRUE(InGame()) << DialogText();
    EXPECT_EQ(BundleDownloads(), downloads + 2) << "texts twice (refused, then served), data never";
    engine::GameObject::Find("GameScene")->name("OldGame");
  }
}

TEST_F(VersionUpdaterTest, SizeTextsAndTheBarFollowTheirRules) {
  struct Size {
    std::int64_t length;
    const char* detail;
    const char* brief;
  };
  // Whole units, cut rather than rounded: 5000000 holds 4 x 1048576, and the remaining 805696
  // bytes are 786 whole K. The short form drops the K once there is an M. The last length does not
  // fit in 32 bits, hence the int64.
  for (const Size& s : std::vector<Size>{{5000000, "4M786K", "4M"},
                                         {500000, "488K", "488K"},
                                         {1048575, "1023K", "1023K"},
                                         {1048576, "1M0K", "1M"},
                                         {0, "0K", "0K"},
                                         {5'000'000'000, "4768M380K", "4768M"}}) {
    EXPECT_EQ(VersionUpdater::fileLengthToStringDetail(s.length), s.detail) << s.length;
    EXPECT_EQ(VersionUpdater::fileLengthToString(s.length), s.brief) << s.length;
  }
  // While a download runs: the part done in the detailed form, the total in the short one.
  EXPECT_EQ(VersionUpdater::DownloadDetail(0.5, 5000000), " 2M393K/4M");
  EXPECT_EQ(VersionUpdater::DownloadDetail(0, 500000), " 0K/488K");
  // 0.999 of 1048576 is about 1047527 bytes, 1022 whole K; 0.5 of 5000000 above is 2500000, which
  // gives 2M393K.
  EXPECT_EQ(VersionUpdater::DownloadDetail(0.999, 1048576), " 1022K/1M");
  EXPECT_EQ(VersionUpdater::DownloadDetail(1, 1048576), " 1M0K/1M");
  struct Bar {
    bool show;
    double progress;
    std::string detail;
    double alpha;
    int width;
    std::string text;
  };
  // Width runs from 1 to 1282 as 1 + 1281 x progress: 0.375 gives 481.375, so 481. It is held
  // inside that range for 1.5 and -1, while the percentage shows the progress as it came. A detail
  // text takes the place of the percentage, and a hidden bar has neither.
  for (const Bar& b : std::vector<Bar>{{false, 0.7, "", 0, 1, "info"},
                                       {true, 0, "", 1, 1, "info0.0%"},
                                       {true, 0.5, "", 1, 642, "info50.0%"},  // 641.5 rounds to even
                                       {true, 0.375, "", 1, 481, "info37.5%"},
                                       {true, 1, " 1K/2K", 1, 1282, "info 1K/2K"},
                                       {true, 1.5, "", 1, 1282, "info150.0%"},
                                       {true, -1, "", 1, 1, "info-100.0%"}}) {
    auto d = VersionUpdater::ProgressDisplay(b.show, b.progress, "info", b.detail);
    EXPECT_EQ(d.alpha, b.alpha);
    EXPECT_EQ(d.width, b.width) << b.progress;
    EXPECT_EQ(d.text, b.text);
  }
}

TEST_F(VersionUpdaterTest, TheLoggedDeviceDescriptionCarriesNoLoginToken) {
  // accountId is itself JSON inside a string, so the token's quotes are escaped; the redaction has
  // to reach into it and still leave the uid.
  std::string description = R"({"packageName":"p","accountId":"{\"uid\":\"7\",\"token\":\"s3cret\"}","accountType":"quick"})";
  std::string logged = VersionUpdater::RedactedDeviceDescription(description);
  EXPECT_EQ(logged.find("s3cret"), std::string::npos);
  EXPECT_NE(logged.find("uid"), std::string::npos);
  Boot();
  ASSERT_TRUE(RunToGameOrDialog());
  // A whole boot writes its log lines first, so this looks beyond the one function tested above.
  for (const auto& line : log().texts()) EXPECT_EQ(line.find("token-10001"), std::string::npos) << line;
}

}  // namespace
