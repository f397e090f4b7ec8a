/*
 * Exercises the static state behind Application: its folders, its platform, and the requests a
 * game makes of its host. The tests run on the WorldTest fixture, and the paths they expect lie
 * under its temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/application.h"
#include "engine/error.h"
#include "engine/testing/world_test.h"

namespace {

using engine::Application;
using engine::RuntimePlatform;

class App : public engine::testing::WorldTest {};

TEST_F(App, PathsLiveUnderTheChosenRootAndAreCreated) {
  EXPECT_EQ(Application::persistentDataPath(), tempDir() + "/persistent");
  EXPECT_EQ(Application::streamingAssetsPath(), tempDir() + "/packaged");
  EXPECT_TRUE(std::filesystem::is_directory(Application::persistentDataPath()));
  EXPECT_TRUE(std::filesystem::is_directory(Application::temporaryCachePath()));
  // With an argument, persistentDataPath is a setter. It has to create both missing levels itself,
  // because the check below looks at the disk without calling the getter.
  Application::persistentDataPath(tempDir() + "/elsewhere/deep");
  EXPECT_TRUE(std::filesystem::is_directory(tempDir() + "/elsewhere/deep"));
}

TEST_F(App, PlatformIsAndroidByDefaultAndParsesFromText) {
  EXPECT_EQ(Application::platform(), RuntimePlatform::Android);
  EXPECT_EQ(Application::ParsePlatform("ios"), RuntimePlatform::IPhonePlayer);
  EXPECT_EQ(Application::ParsePlatform("LinuxPlayer"), RuntimePlatform::LinuxPlayer);
  try {
    Application::ParsePlatform("symbian");
    // Reached only when nothing was thrown; FAIL() then records that and leaves the test.
    FAIL();
  } catch (const engine::HostError& e) {
    EXPECT_STREQ(e.what(), "unknown platform 'symbian': use android, ios or linux");
  }
}

TEST_F(App, OpenURLIsRecordedAndQuitIsRequested) {
  // The query string has to come back unchanged, "&" included.
  Application::OpenURL("https://example.invalid/terms?a=1&b=2");
  ASSERT_EQ(Application::openedURLs().size(), 1u);
  EXPECT_EQ(Application::openedURLs()[0], "https://example.invalid/terms?a=1&b=2");
  EXPECT_FALSE(Application::quitRequested());
  Application::Quit();
  EXPECT_TRUE(Application::quitRequested());
}

}  // namespace
