/*
 * Checks how the boot code turns a build mode, a platform and an optional override into the server
 * URLs it asks. The fixture writes small JSON resources into a temporary folder and points the
 * resource root at it; a test then sets the platform or static fields of WebURLUtil and compares
 * the URLs that come back. Settings and URL bases are read on first use and then held, so files
 * and preset fields must be in place before the first URL is built, and a test that needs another
 * mode has to reset the held state first.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "boot/constants.h"
#include "boot/game_build_settings.h"
#include "boot/tests/boot_test_state.h"
#include "boot/web_url_util.h"
#include "engine/application.h"
#include "engine/error.h"
#include "engine/game_object.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/testing/world_test.h"

namespace {

namespace fs = std::filesystem;
using engine::RuntimePlatform;

// A macro supplies this folder, so the first test runs on the shipped resources; the tests that
// need their own values use the temporary folder instead.
const std::string kBuiltIn = ORB_BUILTIN_DIR;

// Every base differs, so a test sees which one a platform and mode take.
const char* kUrls = R"({
  "serverURLIOSDev": "http://ios-dev.test:9375/", "serverURLIOSAlpha": "http://198.51.100.1:7000/",
  "serverURLIOSDis": "http://account.test:7000/", "serverURLAndroidDev": "http://192.168.0.9:9375/",
  "serverURLAndroidAlpha": "login-alpha.test/", "serverURLAndroidDis": "login.test/",
  "serverIPBaseURL": "http://198.51.100.1:7000/"})";

// The mode is pasted between JSON quotes without escaping, so it has to be plain text. It also
// ends up as a JSON string: "dis" gives "_mode": "dis". Tests that want a numeric mode write their
// own template.
std::string Settings(const char* mode) {
  return std::string(R"({"name": "settings", "components": [{"type": "GameBuildSettings", "_mode": ")") + mode +
         R"("}]})";
}

class Urls : public engine::testing::WorldTest {
 protected:
  // The URL bases and the override are static fields, so a value set by one test would still be
  // there in the next one. The boot state is therefore reset before each test body runs.
  void SetUp() override {
    WorldTest::SetUp();
    boot_testing::ResetBootState();
  }
  // A resources folder of this test's own, holding the given Build/ files (null: left out).
  void UseResources(const std::string* settings, const char* urls) {
    // A null argument writes nothing, but it does not delete a file that an earlier call left in
    // the same folder.
    std::string root = tempDir() + "/res";
    fs::create_directories(root + "/Build");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the resource root is switched to the folder.
    if (settings) std::ofstream(root + "/Build/settings.prefab.json") << *settings;
    if (urls) std::ofstream(root + "/Build/serverURLs.json") << urls;
    engine::Resources::SetRoot(root);
  }
  // This prepares the files only; no settings are loaded until a test asks for a URL or for the
  // build settings.
  void UseMode(const char* mode) {
    std::string settings = Settings(mode);
    UseResources(&settings, kUrls);
  }
};

TEST_F(Urls, TheShippedResourcesGiveEveryBaseURLInItsForm) {
  engine::Resources::SetRoot(kBuiltIn);
  // The shipped mode has to be dev for the checks below to hold, because the unprefixed getters
  // pick their base by it.
  EXPECT_EQ(GameBuildSettings::mode(), BuildMode::dev);
  // No platform has been set yet, so this also pins the test world's default platform to Android.
  // EXPECT_EQ takes its arguments by reference, so the field is compared as it stands after
  // serverURL() has run.
  EXPECT_EQ(WebURLUtil::serverURL(), WebURLUtil::serverURLAndroidDev);
  // Development goes to this machine (where `orbhost serve --account-port 9375` answers), never
  // to some local network's address.
  EXPECT_EQ(WebURLUtil::serverURLAndroidDev, "http://127.0.0.1:9375/");
  EXPECT_EQ(WebURLUtil::serverURLIOSDev, "http://127.0.0.1:9375/");
  // MatchesRegex has to match the whole string, so these patterns fix scheme, kind of host, port
  // and closing slash while leaving the actual host open.
  EXPECT_THAT(WebURLUtil::serverURLIOSAlpha, ::testing::MatchesRegex("http://[0-9.]+:7000/"));
  EXPECT_THAT(WebURLUtil::serverURLIOSDis, ::testing::MatchesRegex("http://[a-z.]+:7000/"));
  EXPECT_EQ(WebURLUtil::serverURLAndroidAlpha, WebURLUtil::serverURLAndroidDis);
  EXPECT_THAT(WebURLUtil::serverURLAndroidDis, ::testing::MatchesRegex("[a-z.]+/"));  // no scheme, no port
  EXPECT_THAT(WebURLUtil::serverIPURL(), ::testing::MatchesRegex("http://[0-9.]+:7000/androidFullInfo"));
  // In dev mode the Android and iOS bases are both the local machine, so the full info URL must
  // start the same way on all three platforms, whichever path follows.
  for (auto platform : {RuntimePlatform::Android, RuntimePlatform::IPhonePlayer, RuntimePlatform::LinuxPlayer}) {
    engine::Application::platform(platform);
    EXPECT_THAT(WebURLUtil::serverFullInfoURL(), ::testing::StartsWith("http://127.0.0.1:9375/"))
        << Constants::platform();
  }
}

TEST_F(Urls, AnOverrideOfSixCharactersIsIgnoredAndOneOfSevenGainsASlash) {
  UseMode("dis");
  struct Case {
    const char* special;
    const char* url;
    const char* stored;
  };
  // With mode dis on Android the fallback is "login.test/". "abc/de" has six characters, so the
  // fallback is returned and the field stays as it was; "abc/def" has seven, so it is used and
  // becomes "abc/def/"; a value that already ends in a slash is not given a second one.
  for (const Case& c : {Case{"", "login.test/", ""}, Case{"abc/de", "login.test/", "abc/de"},
                        Case{"abc/def", "abc/def/", "abc/def/"}, Case{"http://h:1/", "http://h:1/", "http://h:1/"}}) {
    WebURLUtil::specialServerURL = c.special;
    EXPECT_EQ(WebURLUtil::serverURL(), c.url) << c.special;
    // The slash is written back into the field, not just added to the returned URL.
    EXPECT_EQ(WebURLUtil::specialServerURL, c.stored) << c.special;
  }
  // The override holds on every platform, the desktop's too (a server's redirect reaches it).
  for (auto platform : {RuntimePlatform::IPhonePlayer, RuntimePlatform::LinuxPlayer}) {
    engine::Application::platform(platform);
    // The override is set again for each platform because building a URL stores the slash; without
    // this the second platform would start from an already completed value.
    WebURLUtil::specialServerURL = "http://10.0.0.1:7000";
    EXPECT_EQ(WebURLUtil::serverFullInfoURL(), "http://10.0.0.1:7000/serverFullInfo") << Constants::platform();
    // The per-mode bases ignore the override.
    EXPECT_EQ(WebURLUtil::serverURLDis(), "http://account.test:7000/") << Constants::platform();
  }
}

TEST_F(Urls, EachPlatformAndBuildModeGiveEveryEndpointItsBase) {
  // The desktop (a Linux player or the editor) asks "serverFullInfo" as iOS does, so it takes
  // the iOS bases: full URLs, where the Android login server's are bare host names.
  struct Case {
    const char* mode;
    RuntimePlatform platform;
    const char* base;
    const char* fullInfo;
  };
  // Three platforms times three modes give nine rows. The LinuxPlayer rows repeat the iOS bases
  // and path, so a desktop that fell back to the Android bases would fail here.
  for (const Case& c : {Case{"dev", RuntimePlatform::Android, "http://192.168.0.9:9375/", "androidFullInfo"},
                        Case{"alpha", RuntimePlatform::Android, "login-alpha.test/", "androidFullInfo"},
                        Case{"dis", RuntimePlatform::Android, "login.test/", "androidFullInfo"},
                        Case{"dev", RuntimePlatform::IPhonePlayer, "http://ios-dev.test:9375/", "serverFullInfo"},
                        Case{"alpha", RuntimePlatform::IPhonePlayer, "http://198.51.100.1:7000/", "serverFullInfo"},
                        Case{"dis", RuntimePlatform::IPhonePlayer, "http://account.test:7000/", "serverFullInfo"},
                        Case{"dev", RuntimePlatform::LinuxPlayer, "http://ios-dev.test:9375/", "serverFullInfo"},
                        Case{"alpha", RuntimePlatform::LinuxPlayer, "http://198.51.100.1:7000/", "serverFullInfo"},
                        Case{"dis", RuntimePlatform::LinuxPlayer, "http://account.test:7000/", "serverFullInfo"}}) {
    engine::World::Reset(std::make_unique<engine::VirtualClock>());  // drops the held build settings
    // Both resets are needed before the new files are written: the build settings and the URL
    // bases are held separately, and either one left over would answer for the previous row.
    WebURLUtil::ResetSettings();
    UseMode(c.mode);
    engine::Application::platform(c.platform);
    SCOPED_TRACE(std::string(c.mode) + " " + Constants::platform());
    const std::string base = c.base;
    EXPECT_EQ(WebURLUtil::serverURL(), base);
    EXPECT_EQ(WebURLUtil::serverFullInfoURL(), base + c.fullInfo);
    EXPECT_EQ(WebURLUtil::serverStateURL(), base + "serverState");
    EXPECT_EQ(WebURLUtil::appVersionURL(), base + "appVersion");
    EXPECT_EQ(WebURLUtil::serverInfoURL(), base + "serverInfo");
    EXPECT_EQ(WebURLUtil::assetManifestURL(), base + "resource/Bundles");
    EXPECT_EQ(WebURLUtil::luaManifestURL(), base + "resource/LuaPlugins");
    EXPECT_EQ(WebURLUtil::exceptionReportURL(), base + "exceptionUpload");
    // The per-mode base of the row's mode is the same one.
    const std::string mode = c.mode;
    // The three getters share one signature, so the conditional can yield a single function
    // pointer. Calling it must give the same base that serverURL() chose through the mode.
    auto* perMode = mode == "dev" ? &WebURLUtil::serverURLDev
                    : mode == "alpha" ? &WebURLUtil::serverURLAlpha
                                      : &WebURLUtil::serverURLDis;
    EXPECT_EQ(perMode(), base);
    // The IP base is the same for each row; only the path after it follows the platform.
    EXPECT_EQ(WebURLUtil::serverIPURL(), std::string("http://198.51.100.1:7000/") + c.fullInfo);
  }
}

TEST_F(Urls, EveryEndpointIsTheBaseAndItsPath) {
  UseMode("dev");
  const std::string base = "http://192.168.0.9:9375/";
  EXPECT_EQ(WebURLUtil::serverStateURL(), base + "serverState");
  EXPECT_EQ(WebURLUtil::appVersionURL(), base + "appVersion");
  EXPECT_EQ(WebURLUtil::serverInfoURL(), base + "serverInfo");
  EXPECT_EQ(WebURLUtil::assetManifestURL(), base + "resource/Bundles");
  EXPECT_EQ(WebURLUtil::luaManifestURL(), base + "resource/LuaPlugins");
  EXPECT_EQ(WebURLUtil::exceptionReportURL(), base + "exceptionUpload");
  EXPECT_EQ(WebURLUtil::serverURLDev(), base);
  // The mode in force is dev, yet the alpha getter still returns the alpha base: these getters do
  // not look at the current mode.
  EXPECT_EQ(WebURLUtil::serverURLAlpha(), "login-alpha.test/");
  EXPECT_EQ(WebURLUtil::serverIPURL(), "http://198.51.100.1:7000/androidFullInfo");
  // The platform changes after the settings have been loaded, and the path changes with it, so the
  // path is worked out per call and not held.
  engine::Application::platform(RuntimePlatform::IPhonePlayer);
  EXPECT_EQ(WebURLUtil::serverIPURL(), "http://198.51.100.1:7000/serverFullInfo");
}

TEST_F(Urls, AValueSetBeforeTheSettingsLoadIsKept) {
  UseMode("dev");
  // UseMode has only written files so far, so this assignment comes before the load. The load then
  // has to fill the other fields and leave this one alone.
  WebURLUtil::serverURLAndroidDev = "http://127.0.0.1:8080/";  // Lua or the demo, before any URL is built
  EXPECT_EQ(WebURLUtil::serverFullInfoURL(), "http://127.0.0.1:8080/androidFullInfo");
  // This shows that the load did take place, so the kept value above is not merely the result of
  // nothing having been read.
  EXPECT_EQ(WebURLUtil::serverURLIOSDev, "http://ios-dev.test:9375/");
}

TEST_F(Urls, FaultsInTheURLResourceAreLoggedNamingIt) {
  std::string settings = Settings("dev");
  // One file carries three separate faults: a base without its closing slash, which is logged and
  // completed; a number where a string belongs, which leaves the field empty; and a misspelled key
  // that matches no field.
  UseResources(&settings, R"({"serverURLAndroidDev": "http://h:1", "serverURLIOSDev": 5, "serverURLAndriodDis": "x/"})");
  EXPECT_EQ(WebURLUtil::serverURL(), "http://h:1/");
  EXPECT_TRUE(log().Contains("serverURLAndroidDev 'http://h:1' does not end with \"/\""));
  EXPECT_TRUE(log().Contains("Build/serverURLs': serverURLIOSDev must be a string, got number"));
  EXPECT_TRUE(log().Contains("unknown key 'serverURLAndriodDis'"));
  EXPECT_TRUE(WebURLUtil::serverURLIOSDev.empty());
}

TEST_F(Urls, AMissingURLResourceIsLoggedOnce) {
  std::string settings = Settings("dev");
  UseResources(&settings, nullptr);
  // With no base to put in front, the result is the bare path; the missing file does not throw.
  EXPECT_EQ(WebURLUtil::serverFullInfoURL(), "androidFullInfo");
  // The result is dropped on purpose: the call is there to build a second URL, which would log the
  // error again if the load were retried.
  WebURLUtil::serverStateURL();
  int errors = 0;
  for (const auto& line : log().texts())
    if (line.find("'Build/serverURLs' is missing") != std::string::npos) ++errors;
  EXPECT_EQ(errors, 1);
}

TEST_F(Urls, BuildSettingsAreHeldOutOfSightAndBuiltAgainWhenDestroyed) {
  // The mode is given as a number here, and 1 has to read as alpha; the other enum fields are
  // given by name.
  std::string settings = R"({"name": "settings", "components": [{"type": "GameBuildSettings", "_mode": 1,
                             "_uploadMode": "alpha", "_proMode": "quick", "manifestPublicKey": "5e1f"}]})";
  UseResources(&settings, kUrls);
  GameBuildSettings* first = GameBuildSettings::Instance();
  EXPECT_EQ(GameBuildSettings::mode(), BuildMode::alpha);
  EXPECT_EQ(GameBuildSettings::uploadMode(), UploadMode::alpha);
  EXPECT_EQ(GameBuildSettings::projectMode(), ProjectMode::quick);
  EXPECT_EQ(GameBuildSettings::manifestPublicKey(), "5e1f");
  // The held object must not turn up in a search by name, although its template is called
  // "settings".
  EXPECT_EQ(engine::GameObject::Find("settings"), nullptr);

  engine::SceneManager::Register("Next", [] {});
  engine::SceneManager::LoadScene("Next");
  // The frame lets the requested scene load take effect before the instance is compared.
  runFrames(1);
  EXPECT_EQ(GameBuildSettings::Instance(), first);  // survives scene loads

  // The reference turns false once its object is destroyed. It proves that the old instance is
  // gone, which comparing addresses could not do, since a new object may be given the same
  // address.
  engine::Ref<GameBuildSettings> held(first);
  engine::DestroyImmediate(first->gameObject());
  EXPECT_FALSE(held);
  // From here on the first pointer dangles and must not be used; asking again builds a fresh
  // instance from the same resource.
  GameBuildSettings* second = GameBuildSettings::Instance();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GameBuildSettings::mode(), BuildMode::alpha);
}

TEST_F(Urls, BadBuildSettingsFailNamingTheResource) {
  struct Case {
    const char* settings;  // null: no template
    const char* says;
  };
  // The row without a template comes first, while no settings file has been written by this test.
  // Later rows overwrite each other's file.
  for (const Case& c :
       {Case{nullptr, "built-in resource 'Build/settings' is missing"},
        Case{R"({"name": "settings", "components": []})", "'Build/settings' has no GameBuildSettings component"},
        Case{R"({"components": [{"type": "GameBuildSettings", "_mode": "beta"}]})",
             "\"beta\" is not a build mode (use one of dev, alpha, dis, or its number)"},
        Case{R"({"components": [{"type": "GameBuildSettings", "_mode": 3}]})", "3 is not a build mode"}}) {
    // Without the reset an instance held from earlier could be returned, and the row's faulty
    // template would never be read.
    engine::World::Reset(std::make_unique<engine::VirtualClock>());
    std::string text = c.settings ? c.settings : "";
    UseResources(c.settings ? &text : nullptr, kUrls);
    try {
      GameBuildSettings::Instance();
      // Reached only when Instance() returns without throwing. ADD_FAILURE is not fatal, so the
      // remaining rows still run.
      ADD_FAILURE() << "accepted " << text;
    } catch (const engine::HostError& e) {
      EXPECT_THAT(e.what(), ::testing::HasSubstr(c.says));
    }
  }
}

TEST_F(Urls, ConstantsFollowThePlatform) {
  struct Case {
    RuntimePlatform platform;
    const char* text;
    const char* testPackage;
  };
  for (const Case& c : {Case{RuntimePlatform::Android, "Android", "com.zeltravon.testdevice"},
                        Case{RuntimePlatform::IPhonePlayer, "IOS", "zvtestdevice"},
                        Case{RuntimePlatform::LinuxPlayer, "Standalone", ""}}) {
    engine::Application::platform(c.platform);
    EXPECT_EQ(Constants::platform(), c.text);
    // Both classes expose the platform name, and the two have to agree.
    EXPECT_EQ(WebURLUtil::platform(), c.text);
    EXPECT_EQ(Constants::supportTestPackageName(), c.testPackage);
  }
}

TEST_F(Urls, OpenURLHandsTheURLToTheSystem) {
  WebURLUtil::OpenURL("https://store.example/app");
  // The whole list is compared, so the URL must have been passed on unchanged and exactly once.
  EXPECT_EQ(engine::Application::openedURLs(), std::vector<std::string>{"https://store.example/app"});
}

}  // namespace
