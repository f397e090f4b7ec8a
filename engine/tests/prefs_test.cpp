#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/application.h"
#include "engine/error.h"
#include "engine/prefs.h"
#include "engine/testing/world_test.h"

namespace {

using engine::PlayerPrefs;

class Prefs : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    folder = tempDir() + "/prefs";
    PlayerPrefs::Open(folder);
  }
  void TearDown() override {
    PlayerPrefs::Close();
    WorldTest::TearDown();
  }
  std::string folder;
};

TEST_F(Prefs, EachKindReadsBackAndReadsAsTheDefaultUnderAnotherKind) {
  PlayerPrefs::SetInt("i", -7);
  PlayerPrefs::SetFloat("f", 0.25f);
  PlayerPrefs::SetString("s", "Grüße \"quoted\" ' ; --");
  EXPECT_EQ(PlayerPrefs::GetInt("i"), -7);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("f"), 0.25f);
  EXPECT_EQ(PlayerPrefs::GetString("s"), "Grüße \"quoted\" ' ; --");
  // Another kind, or no key at all, gives the default.
  EXPECT_EQ(PlayerPrefs::GetInt("s", 3), 3);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("i", 1.5f), 1.5f);
  EXPECT_EQ(PlayerPrefs::GetString("f", "d"), "d");
  EXPECT_EQ(PlayerPrefs::GetString("missing", "none"), "none");
  // Setting a key again replaces value and kind.
  PlayerPrefs::SetString("i", "now text");
  EXPECT_EQ(PlayerPrefs::GetInt("i", 0), 0);
  EXPECT_EQ(PlayerPrefs::GetString("i"), "now text");
}

TEST_F(Prefs, KeysAreTakenLiterallyEvenWhenTheyLookLikeSql) {
  const std::string sneaky = "x'); DROP TABLE prefs; --";
  PlayerPrefs::SetString(sneaky, "v");
  PlayerPrefs::SetInt("AgreePolicy", 1);
  EXPECT_EQ(PlayerPrefs::GetString(sneaky), "v");
  EXPECT_TRUE(PlayerPrefs::HasKey("AgreePolicy"));
  EXPECT_FALSE(PlayerPrefs::HasKey("x"));
  PlayerPrefs::SetString(std::string("a\0b", 3), "nul inside");
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_EQ(PlayerPrefs::GetString(std::string("a\0b", 3)), "nul inside");
}

TEST_F(Prefs, DeleteKeyAndDeleteAllRemoveWhatTheyName) {
  PlayerPrefs::SetInt("a", 1);
  PlayerPrefs::SetInt("b", 2);
  PlayerPrefs::DeleteKey("a");
  PlayerPrefs::DeleteKey("never there");
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_TRUE(PlayerPrefs::HasKey("b"));
  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(PlayerPrefs::HasKey("b"));
}

TEST_F(Prefs, ValuesOutliveClosingAndReopening) {
  PlayerPrefs::SetString("Language", "2");
  PlayerPrefs::Save();
  PlayerPrefs::Close();
  PlayerPrefs::Open(folder);
  EXPECT_EQ(PlayerPrefs::GetString("Language"), "2");
}

TEST_F(Prefs, AValueSetBeforeTheProcessIsKilledIsThereAfterwards) {
  PlayerPrefs::Close();
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    PlayerPrefs::Open(folder);
    for (int i = 0; i < 200; ++i) PlayerPrefs::SetInt("counter", i);
    PlayerPrefs::SetString("soundEnable", "0");
    char done = 1;
    (void)!write(ready[1], &done, 1);
    for (;;) PlayerPrefs::SetInt("busy", 1);  // still writing when the kill comes
  }
  close(ready[1]);
  char done = 0;
  ASSERT_EQ(read(ready[0], &done, 1), 1) << "the child did not write";
  close(ready[0]);
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));

  PlayerPrefs::Open(folder);
  EXPECT_EQ(PlayerPrefs::GetInt("counter"), 199);
  EXPECT_EQ(PlayerPrefs::GetString("soundEnable"), "0");
  int busy = PlayerPrefs::GetInt("busy", -1);  // killed mid-write: there or not, never torn
  EXPECT_TRUE(busy == -1 || busy == 1) << busy;
  PlayerPrefs::SetInt("after", 2);  // and the store takes writes again
  EXPECT_EQ(PlayerPrefs::GetInt("after"), 2);
}

TEST_F(Prefs, WithoutOpenTheStoreLivesInThePersistentDataFolder) {
  PlayerPrefs::Close();
  PlayerPrefs::SetInt("musicEnable", 1);
  EXPECT_EQ(PlayerPrefs::path(), engine::Application::persistentDataPath() + "/prefs.sqlite3");
  EXPECT_TRUE(std::filesystem::exists(PlayerPrefs::path()));
}

TEST_F(Prefs, ADamagedOrUnreachableStoreFailsNamingItsFile) {
  PlayerPrefs::Close();
  std::filesystem::create_directories(tempDir() + "/damaged");
  std::ofstream(tempDir() + "/damaged/prefs.sqlite3") << std::string(4096, 'x');
  try {
    PlayerPrefs::Open(tempDir() + "/damaged");
    FAIL() << "a damaged store opened";
  } catch (const engine::HostError& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr("damaged/prefs.sqlite3"));
    EXPECT_THAT(e.what(), ::testing::HasSubstr("move it away"));
  }
  // A folder that cannot be written.
  std::string locked = tempDir() + "/locked";
  std::filesystem::create_directories(locked);
  chmod(locked.c_str(), 0500);
  if (geteuid() != 0) {
    EXPECT_THROW(PlayerPrefs::Open(locked), engine::HostError);
  }
  chmod(locked.c_str(), 0700);
}

}  // namespace
