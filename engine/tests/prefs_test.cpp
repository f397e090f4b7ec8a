/*
 * Exercises the PlayerPrefs key-value store against real files: typed reads and writes, survival
 * across reopening and a killed process, file permissions, damaged files, size limits and several
 * processes opening one store. PlayerPrefs holds one current store for the process, so tests close
 * it before they fork, change its files or move to another folder. Checks that need a separate
 * process go through Spawn, which runs a body in a forked child, and Collect, which returns the
 * child's report; an empty report means success.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/application.h"
#include "engine/error.h"
#include "engine/prefs.h"
#include "engine/testing/world_test.h"

namespace {

using engine::PlayerPrefs;

class Prefs : public engine::testing::WorldTest {
 protected:
  // The base fixture is set up first and torn down last, so the store is open only while the
  // test's world and its temporary folder exist.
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

// A key holds one value of one kind, and reading never converts: GetFloat on the integer -7 gives
// the default 1.5, not -7.0.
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
  // The length is given because a string made from the bare literal would stop at the NUL and be
  // just "a". The next check shows that the store does not cut the key there either.
  PlayerPrefs::SetString(std::string("a\0b", 3), "nul inside");
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_EQ(PlayerPrefs::GetString(std::string("a\0b", 3)), "nul inside");
}

TEST_F(Prefs, DeleteKeyAndDeleteAllRemoveWhatTheyName) {
  PlayerPrefs::SetInt("a", 1);
  PlayerPrefs::SetInt("b", 2);
  PlayerPrefs::DeleteKey("a");
  // Deleting a key that does not exist is no error and must leave the other keys alone.
  PlayerPrefs::DeleteKey("never there");
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_TRUE(PlayerPrefs::HasKey("b"));
  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(PlayerPrefs::HasKey("b"));
}

TEST_F(Prefs, ValuesOutliveClosingAndReopening) {
  // The length of 6 keeps the NUL in third place and all that follows it.
  const std::string bytes("\xff\xfe\x00\xc3(\x80", 6);  // not UTF-8, with a NUL
  PlayerPrefs::SetString("Language", "2");
  PlayerPrefs::SetString("bytes", bytes);
  PlayerPrefs::Save();
  PlayerPrefs::Close();
  PlayerPrefs::Open(folder);
  EXPECT_EQ(PlayerPrefs::GetString("Language"), "2");
  EXPECT_EQ(PlayerPrefs::GetString("bytes"), bytes);
}

TEST_F(Prefs, AValueSetBeforeTheProcessIsKilledIsThereAfterwards) {
  // Closed before the fork, since an open SQLite connection must not be carried into a child
  // process. Parent and child each open their own.
  PlayerPrefs::Close();
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    PlayerPrefs::Open(folder);
    // Save is deliberately absent: each set has to reach the store by itself to survive the kill.
    for (int i = 0; i < 200; ++i) PlayerPrefs::SetInt("counter", i);
    PlayerPrefs::SetString("soundEnable", "0");
    char done = 1;
    (void)!write(ready[1], &done, 1);
    for (;;) PlayerPrefs::SetInt("busy", 1);  // still writing when the kill comes
  }
  // With the parent's copy of the write end closed, a child that dies early makes the read below
  // return 0; otherwise it would block forever.
  close(ready[1]);
  char done = 0;
  // Waits until the child has made all its sets, so the kill cannot come before the values checked
  // below.
  ASSERT_EQ(read(ready[0], &done, 1), 1) << "the child did not write";
  close(ready[0]);
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Confirms that the signal ended the child, not an exit of its own that might have closed the
  // store in good order.
  ASSERT_TRUE(WIFSIGNALED(status));

  PlayerPrefs::Open(folder);
  // The loop sets 0 to 199, so the last value is 199.
  EXPECT_EQ(PlayerPrefs::GetInt("counter"), 199);
  EXPECT_EQ(PlayerPrefs::GetString("soundEnable"), "0");
  int busy = PlayerPrefs::GetInt("busy", -1);  // killed mid-write: there or not, never torn
  EXPECT_TRUE(busy == -1 || busy == 1) << busy;
  PlayerPrefs::SetInt("after", 2);  // and the store takes writes again
  EXPECT_EQ(PlayerPrefs::GetInt("after"), 2);
}

TEST_F(Prefs, WithoutOpenTheStoreLivesInThePersistentDataFolder) {
  PlayerPrefs::Close();
  // No folder has been opened here; the first use opens the default store.
  PlayerPrefs::SetInt("musicEnable", 1);
  EXPECT_EQ(PlayerPrefs::path(), engine::Application::persistentDataPath() + "/prefs.sqlite3");
  EXPECT_TRUE(std::filesystem::exists(PlayerPrefs::path()));
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  // Keeps the permission bits, including set-user-ID, set-group-ID and sticky, and drops the file
  // type that st_mode also carries.
  return st.st_mode & 07777;
}

TEST_F(Prefs, TheDataFolderAndTheStoresFilesAreOwnerOnlyAlsoWhenAnOlderVersionLeftThemOpen) {
  PlayerPrefs::Close();
  // A mask of 022 would leave new folders at 0755 and new files at 0644. The owner-only modes
  // below must therefore come from the code that creates them, not from a strict mask the test
  // happened to inherit.
  mode_t old = ::umask(022);
  engine::Application::UseRoot(tempDir() + "/fresh/root");
  const std::string data = engine::Application::persistentDataPath();
  PlayerPrefs::SetString("Previous_Receipt", "R/ABCDEFG/1");
  const std::string file = PlayerPrefs::path();
  // Read while the store is still open, because SQLite removes the -wal and -shm files when the
  // last connection closes normally. The folder "fresh" is listed as well: parents created on the
  // way must be closed to others too.
  for (const auto& [path, mode] : std::vector<std::pair<std::string, mode_t>>{
           {tempDir() + "/fresh", 0700}, {data, 0700}, {file, 0600}, {file + "-wal", 0600}, {file + "-shm", 0600}})
    EXPECT_EQ(ModeOf(path), mode) << path;

  // As an earlier version left them: readable by everyone.
  PlayerPrefs::Close();
  ::chmod(data.c_str(), 0755);
  ::chmod(file.c_str(), 0644);
  engine::Application::UseRoot(tempDir() + "/fresh/root");
  // The read reopens the store; the loosened modes must be tightened again without losing the
  // value.
  EXPECT_EQ(PlayerPrefs::GetString("Previous_Receipt"), "R/ABCDEFG/1");
  EXPECT_EQ(ModeOf(data), 0700u);
  EXPECT_EQ(ModeOf(file), 0600u);

  // A store opened in a folder of its own makes that folder owner-only too.
  PlayerPrefs::Open(tempDir() + "/own/store");
  PlayerPrefs::SetInt("a", 1);
  EXPECT_EQ(ModeOf(tempDir() + "/own/store"), 0700u);
  EXPECT_EQ(ModeOf(PlayerPrefs::path()), 0600u);
  ::umask(old);
}

// A forked child that runs a check and reports what went wrong ("" when all went well).
struct Child {
  // Stays -1 when no process could be started, which Collect turns into an error text.
  pid_t pid = -1;
  int report = -1;  // read end of the child's report
};

// Starts `body` in a child process. With `unprivileged`, a child of root drops to an ordinary
// user first, so that folder permissions hold for it.
Child Spawn(const std::function<std::string()>& body, bool unprivileged = false) {
  int out[2];
  if (pipe(out) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    close(out[0]);
    std::string report;
    // The group goes first: once the user is no longer root, the process may not change its group.
    // When the tests do not run as root there is nothing to drop and the body runs as it is.
    if (unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) report = "cannot drop privileges";
    if (report.empty()) {
      try {
        report = body();
      } catch (const std::exception& e) {
        // An exception must not leave this block, or it would unwind into the child's copy of the
        // test runner. It becomes report text instead.
        report = std::string("threw: ") + e.what();
      }
    }
    (void)!write(out[1], report.data(), report.size());
    // Ends the child here, so it never goes on to run the remaining tests a second time. Unlike
    // exit, _exit skips the exit handlers and stream buffers copied from the parent.
    _exit(0);
  }
  // The read in Collect sees the end of the report only when every write end is closed. Closing it
  // now also keeps children forked later from inheriting it.
  close(out[1]);
  if (pid < 0) close(out[0]);
  return pid < 0 ? Child{} : Child{pid, out[0]};
}

// Waits (at most a minute) for the child's report and its end.
std::string Collect(const Child& child) {
  if (child.pid < 0) return "cannot start a child process";
  std::string report;
  pollfd fd{child.report, POLLIN, 0};
  // One deadline for the whole report: each poll gets only the time left, so a child that writes
  // little by little cannot stretch the wait.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  char buffer[512];
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || poll(&fd, 1, static_cast<int>(left.count())) <= 0) {
      // Without the kill, waitpid below would wait for as long as the child hangs.
      kill(child.pid, SIGKILL);
      report += "child timed out";
      break;
    }
    ssize_t n = read(child.report, buffer, sizeof buffer);
    // Zero is the normal end: the child has exited and its write end is closed.
    if (n <= 0) break;
    report.append(buffer, static_cast<std::size_t>(n));
  }
  close(child.report);
  int status = 0;
  waitpid(child.pid, &status, 0);
  // A child that crashes may have sent nothing, and an empty report means success, so the crash
  // has to be added to the text.
  if (!WIFEXITED(status)) report += " (child died)";
  return report;
}

std::string InChild(const std::function<std::string()>& body, bool unprivileged = false) {
  return Collect(Spawn(body, unprivileged));
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Ways a store file gets damaged, each applied to a closed store holding many keys.
struct Damage {
  const char* name;
  // Takes the path of the main store file and changes it in place.
  void (*apply)(const std::string& file);
};

const Damage kDamages[] = {
    {"random bytes",
     [](const std::string& file) {
       auto size = std::filesystem::file_size(file);
       std::string noise(size, '\0');
       // The noise is worked out from the index, so a failure can be repeated with the same bytes.
       // The file keeps its size.
       for (std::size_t i = 0; i < size; ++i) noise[i] = static_cast<char>((i * 2654435761u) >> 13);
       std::ofstream(file, std::ios::binary | std::ios::trunc) << noise;
     }},
    {"truncated", [](const std::string& file) { std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2); }},
    {"a malformed page",
     [](const std::string& file) {
       // Opening for both reading and writing keeps the rest of the file; writing alone would
       // empty it.
       std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
       f.seekp(2 * 4096 + 8);  // inside a b-tree page, past its header
       f << std::string(1024, '\xff');
     }},
};

TEST_F(Prefs, ADamagedStoreIsMovedAsideLoggedAndStartsEmpty) {
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.name);
    // `damage` refers to an element of kDamages, so the pointer difference is its index: each kind
    // of damage gets a folder of its own, damaged-0 to damaged-2.
    std::string dir = tempDir() + "/damaged-" + std::to_string(&damage - kDamages);
    PlayerPrefs::Open(dir);
    // 300 values of 64 bytes are 19,200 bytes before keys and overhead. They spread over several
    // 4096-byte pages, so both the cut and the overwritten page hit stored data.
    for (int i = 0; i < 300; ++i) PlayerPrefs::SetString("key" + std::to_string(i), std::string(64, 'v'));
    PlayerPrefs::Save();
    // The last close brings SQLite's write-ahead log into the main file, so the damage is done to
    // the only copy of the data.
    PlayerPrefs::Close();
    std::string file = dir + "/prefs.sqlite3";
    damage.apply(file);
    std::string damagedBytes = ReadFile(file);
    // Makes the first entry below one written by the reopening.
    log().Clear();

    ASSERT_NO_THROW(PlayerPrefs::Open(dir));
    EXPECT_EQ(PlayerPrefs::GetString("key7", "default"), "default");
    PlayerPrefs::SetInt("AgreePolicy", 1);
    EXPECT_EQ(PlayerPrefs::GetInt("AgreePolicy"), 1);

    // The damaged file is kept beside the new one, byte for byte, and the log says where.
    std::vector<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      if (entry.path().filename().string().starts_with("prefs.sqlite3.damaged-")) kept.push_back(entry.path().string());
    // Exactly one copy: the sets after the reopening must not move the store aside again.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadFile(kept[0]), damagedBytes);
    auto entries = log().entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries[0].level, engine::LogLevel::Error);
    EXPECT_THAT(entries[0].text, ::testing::HasSubstr("is damaged"));
    EXPECT_THAT(entries[0].text, ::testing::HasSubstr(kept[0]));

    // The fresh store is a normal one: it keeps what is set across a reopen.
    PlayerPrefs::Close();
    PlayerPrefs::Open(dir);
    EXPECT_EQ(PlayerPrefs::GetInt("AgreePolicy"), 1);
    PlayerPrefs::Close();
  }
}

TEST_F(Prefs, InAReadOnlyFolderReadsWorkAndWritesFailNamingTheKey) {
  PlayerPrefs::SetString("Language", "2");
  PlayerPrefs::Save();
  PlayerPrefs::Close();
  std::string empty = tempDir() + "/empty";
  std::filesystem::create_directories(empty);
  // Readable for the unprivileged child, writable by nobody.
  chmod(tempDir().c_str(), 0755);
  // A folder nobody may write to also stops new files from being made beside the store, SQLite's
  // side files among them.
  chmod(folder.c_str(), 0555);
  chmod(empty.c_str(), 0555);
  chmod((folder + "/prefs.sqlite3").c_str(), 0444);

  // Gives "" for the expected outcome, an error that names the key in quotes. A write that
  // succeeds or an error without the key comes back as text, ready to be a child's report.
  auto writeFails = [](const std::string& key) -> std::string {
    try {
      PlayerPrefs::SetInt(key, 1);
    } catch (const engine::HostError& e) {
      return std::string(e.what()).find("'" + key + "'") == std::string::npos ? "error names no key: " + std::string(e.what()) : "";
    }
    return "writing " + key + " did not fail";
  };
  // Runs in a child because permission bits do not bind root, and a process that has given up root
  // for good cannot take it back for the later tests.
  EXPECT_EQ(InChild(
                [&]() -> std::string {
                  PlayerPrefs::Open(folder);
                  if (PlayerPrefs::GetString("Language") != "2") return "Language reads '" + PlayerPrefs::GetString("Language") + "'";
                  if (!PlayerPrefs::HasKey("Language")) return "HasKey is false";
                  if (PlayerPrefs::HasKey("musicEnable")) return "HasKey of a missing key is true";
                  std::string failure = writeFails("musicEnable");
                  if (!failure.empty()) return failure;
                  // After a refused write, Save must not throw and the old value must still be
                  // readable.
                  PlayerPrefs::Save();
                  return PlayerPrefs::GetString("Language") == "2" ? "" : "the value went away";
                },
                true),
            "");
  // A read-only folder with no store yet: every read is the default.
  EXPECT_EQ(InChild(
                [&]() -> std::string {
                  PlayerPrefs::Open(empty);
                  if (PlayerPrefs::GetInt("x", 5) != 5) return "a default was not kept";
                  return writeFails("AgreePolicy");
                },
                true),
            "");
  // Entries of a folder can be removed only with write permission on it, so the owner gets that
  // back.
  chmod(folder.c_str(), 0700);
  chmod(empty.c_str(), 0700);
}

TEST_F(Prefs, AValuePastTheStoresLimitFailsAndKeepsTheOldValue) {
  PlayerPrefs::SetString("Previous_Receipt", "old");
  // Pins both sides of the limit: 64 bytes below kMaxBytes is stored, one byte above it is
  // refused. The sizes between are not tested.
  std::string atLimit(PlayerPrefs::kMaxBytes - 64, 'r');
  PlayerPrefs::SetString("Previous_Receipt", atLimit);
  EXPECT_EQ(PlayerPrefs::GetString("Previous_Receipt").size(), atLimit.size());
  try {
    PlayerPrefs::SetString("Previous_Receipt", std::string(PlayerPrefs::kMaxBytes + 1, 'r'));
    FAIL() << "an oversized value was stored";
  } catch (const engine::HostError& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr("'Previous_Receipt'"));
    EXPECT_THAT(e.what(), ::testing::HasSubstr("too big"));
  }
  // The value kept is the large one, not "old", and it is compared in full, so a partly replaced
  // value would show.
  EXPECT_EQ(PlayerPrefs::GetString("Previous_Receipt"), atLimit);
}

TEST_F(Prefs, ProcessesOpeningAFreshStoreTogetherAllSucceed) {
  PlayerPrefs::Close();
  constexpr int kProcesses = 6;
  // Whether the children collide depends on timing; ten rounds, each in a new folder, make a
  // collision more likely.
  for (int round = 0; round < 10; ++round) {
    std::string dir = tempDir() + "/race" + std::to_string(round);
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::vector<Child> children;
    for (int i = 0; i < kProcesses; ++i)
      children.push_back(Spawn([&, i]() -> std::string {
        // Each child inherits this write end. As long as one copy stays open, the read below
        // cannot end, so a child that kept its own would wait for itself.
        close(go[1]);
        char c;
        (void)!read(go[0], &c, 1);  // the children start together, when the last write end closes
        PlayerPrefs::Open(dir);
        PlayerPrefs::SetInt("child" + std::to_string(i), i);
        return "";
      }));
    close(go[0]);
    // The starting signal: with the parent's copy gone, the blocked reads return once every child
    // has closed its own.
    close(go[1]);
    for (const Child& child : children) EXPECT_EQ(Collect(child), "") << "round " << round;
    PlayerPrefs::Open(dir);
    // Every child's key must be there. Had one process put a fresh store in place of another's,
    // that other's key would read -1.
    for (int i = 0; i < kProcesses; ++i) EXPECT_EQ(PlayerPrefs::GetInt("child" + std::to_string(i), -1), i);
    PlayerPrefs::Close();
  }
}

}  // namespace
