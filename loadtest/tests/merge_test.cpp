/*
 * Checks that merging the result files of a run's shards gives the figures one process would have
 * measured, and that files which do not belong together are refused. The fixture's Shards records
 * random values into per-shard results and, at the same time, into one combined result; Write then
 * stores a shard's result in its own folder under the test's temporary directory. The tests hand
 * those folders to Merge and compare the outcome with the combined result, with the clients of
 * absent shards, or with the text of the error raised.
 */
#include "loadtest/merge.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/testing/host_error_text.h"
#include "engine/testing/world_test.h"

namespace loadtest {
namespace {

using engine::testing::HostErrorText;

class MergeTest : public engine::testing::WorldTest {
 protected:
  // A run of `clients` over `shards`, each client booting then sending requests; `whole` gets
  // every value too, as one process measuring the whole run would.
  std::vector<Result> Shards(std::uint32_t shards, std::uint64_t clients, Result& whole, std::string run = "run-7") {
    // The seed depends on the two counts alone, so a failure repeats. Two calls with equal counts
    // also draw equal values: in the refusal test the run-8 shards differ from the run-7 shards by
    // their run name and nothing else.
    std::mt19937_64 random(shards * 1000 + clients);
    std::lognormal_distribution<double> latency(8.5, 0.8);
    std::vector<Result> out(shards);
    whole.run = run;
    whole.shards = 1;
    whole.clientsTotal = whole.clients = clients;
    for (std::uint32_t i = 0; i < shards; ++i) {
      Result& r = out[i];
      r.run = run;
      r.shard = i;
      r.shards = shards;
      r.clientsTotal = clients;
      r.clients = ShardClients(clients, shards, i);
      // Shards start one millisecond apart while `whole` takes shard 0's time, so the equality
      // test needs the merged start to be the earliest one.
      r.startedMs = 1'700'000'000'000 + i;
      for (std::uint64_t c = 0; c < r.clients; ++c) {
        const auto bootSecond = static_cast<std::uint32_t>(random() % 3);
        const std::uint64_t boot = 800'000 + random() % 400'000;
        for (Result* target : {&r, &whole}) {
          target->RecordBootStarted();
          target->RecordBoot(bootSecond, boot);
          target->RecordBootStep("login", boot / 4);
        }
        // Requests begin in the second after the boot and go on through second 9, so a client
        // sends seven to nine of them.
        for (std::uint32_t s = bootSecond + 1; s < 10; ++s) {
          const auto v = static_cast<std::uint64_t>(latency(random));
          r.RecordRequest(s, v);
          whole.RecordRequest(s, v);
        }
        // Clients 3, 10, 17 and so on of a shard hit a script error: a shard of 13 or 14 clients
        // adds two, a shard of three or fewer adds none.
        if (c % 7 == 3) {
          r.RecordError(5, ErrorKind::kLua, "bot.lua:9: boom");
          whole.RecordError(5, ErrorKind::kLua, "bot.lua:9: boom");
        }
      }
      for (std::uint32_t s = 0; s < 10; ++s) r.RecordSessions(s, r.clients);
    }
    // Live sessions are a level, so `whole` gets the sum over the shards once, after the loop: 14
    // + 13 + 13 = 40 for 40 clients over 3 shards.
    for (std::uint32_t s = 0; s < 10; ++s) whole.RecordSessions(s, clients);
    whole.startedMs = 1'700'000'000'000;
    return out;
  }

  std::string Write(const Result& r, const std::string& name) {
    // The folder is what the tests pass to Merge, which looks for result.json inside it. It is not
    // created here, so the tests rely on WriteResultFile to make it.
    const std::string folder = tempDir() + "/" + name;
    WriteResultFile(folder + "/result.json", r);
    return folder;
  }
};

TEST_F(MergeTest, ShardFilesMergeIntoExactlyWhatOneProcessWouldHaveMeasured) {
  Result whole;
  const std::vector<Result> shards = Shards(3, 40, whole);
  std::vector<std::string> folders;
  for (const Result& s : shards) folders.push_back(Write(s, "shard-" + std::to_string(s.shard)));
  std::reverse(folders.begin(), folders.end());  // order of the arguments does not matter
  const RunResult run = Merge(folders);
  Result merged = run.result;
  merged.shards = 1;  // the merge keeps the run's shape; the rest must equal the whole
  EXPECT_EQ(merged, whole);
  ASSERT_EQ(run.shards.size(), 3u);
  for (const ShardStatus& s : run.shards) {
    EXPECT_FALSE(s.missing);
    EXPECT_EQ(s.file, tempDir() + "/shard-" + std::to_string(s.index) + "/result.json");
  }
  // 40 over 3 leaves a remainder of one client, which shard 0 takes. Finding its 14 at position 0
  // also shows that the statuses are in shard order although the folders were given in reverse.
  EXPECT_EQ(run.shards[0].clients, 14u);
  EXPECT_TRUE(run.missingFiles.empty());
}

TEST_F(MergeTest, AShardThatNeverReportedIsMissingAndItsClientsAreLost) {
  Result whole;
  const std::vector<Result> shards = Shards(4, 10, whole);
  // Shard 1's folder is listed but empty (it died); shard 3 is not listed at all.
  std::filesystem::create_directories(tempDir() + "/shard-1");
  const RunResult run = Merge({Write(shards[0], "shard-0"), tempDir() + "/shard-1", Write(shards[2], "shard-2")});
  // Ten clients over 4 shards split 3, 3, 2, 2. Shards 1 and 3 take 3 + 2 clients with them, yet
  // the total stays 10 because the lost ones still count as clients of the run.
  EXPECT_EQ(run.result.clients, 10u);
  EXPECT_EQ(run.result.errors.Count(ErrorKind::kLost), 3u + 2u);
  EXPECT_EQ(run.result.errors.Details(ErrorKind::kLost).at("shard 1/4 never reported"), 3u);
  EXPECT_EQ(run.result.errors.Details(ErrorKind::kLost).at("shard 3/4 never reported"), 2u);
  ASSERT_EQ(run.shards.size(), 4u);
  EXPECT_TRUE(run.shards[1].missing);
  EXPECT_TRUE(run.shards[3].missing);
  EXPECT_FALSE(run.shards[2].missing);
  // Shard 3 was not listed, so there is no path to name for it; it shows up in the shard statuses
  // alone.
  EXPECT_EQ(run.missingFiles, std::vector<std::string>{tempDir() + "/shard-1/result.json"});
  // The lost clients fail an error threshold: they are errors, and operations.
  EXPECT_FALSE(Threshold::Parse("errors<0.1%").Evaluate(run.result).held);
  EXPECT_FALSE(Threshold::Parse("errors.lost<1").Evaluate(run.result).held);
}

TEST_F(MergeTest, ShardsOfAnotherRunOrShapeAndDamagedFilesAreRefusedNamingTheFile) {
  Result whole, other;
  const std::vector<Result> shards = Shards(2, 10, whole);
  const std::string a = Write(shards[0], "a");
  const std::string b = Write(shards[1], "b");
  const std::vector<Result> otherRun = Shards(2, 10, other, "run-8");
  const std::string foreign = Write(otherRun[1], "foreign");
  // The client count changes together with the shard count (10 over 3 gives shard 1 three
  // clients), so the file agrees with itself and is refused for not matching the shape of `a`.
  Result threeShards = shards[1];
  threeShards.shards = 3;
  threeShards.clients = ShardClients(10, 3, 1);
  Result wrongClients = shards[1];
  wrongClients.clients = 4;
  const std::string deep = tempDir() + "/deep.json";
  const std::string notJson = tempDir() + "/not.json";
  // The brackets balance, so this is well-formed JSON and its depth is the reason for the refusal.
  std::ofstream(deep) << std::string(5000, '[') << std::string(5000, ']');
  std::ofstream(notJson) << "{\"run\": \"run-7\", ";

  // A path may name a folder holding result.json or the file itself; `deep` and `notJson` are
  // passed as files.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{a, foreign}, "cannot merge '" + foreign + "/result.json': it is a shard of run 'run-8', not of run 'run-7' as '" +
                         a + "/result.json' is; give the shards of one run"},
      {{a, Write(threeShards, "three")}, "cannot merge '" + tempDir() + "/three/result.json': it is of another shape "
                                          "(10 clients in 3 shards, where '" + a + "/result.json' has 10 in 2)"},
      {{a, b, b}, "cannot merge '" + b + "/result.json': it is shard 1/2 again, as '" + b + "/result.json' is"},
      {{a, Write(wrongClients, "wrong")}, "shard 1/2 has 4 clients, but 10 clients over 2 shards give it 5"},
      {{a, deep}, "cannot read shard result '" + deep + "': it nests deeper than a result (8 levels)"},
      {{notJson, a}, "cannot read shard result '" + notJson + "': it is not JSON"},
      {{tempDir() + "/none", tempDir() + "/gone.json"},
       "no shard result to merge: '" + tempDir() + "/none', '" + tempDir() + "/gone.json' not found"},
      {{}, "no shard results to merge"},
  };
  for (const auto& [paths, message] : cases) {
    const std::string text = HostErrorText([&] { Merge(paths); });
    EXPECT_NE(text.find(message), std::string::npos) << text;
  }
}

TEST_F(MergeTest, AResultTheMergeWouldRefuseIsNeverWritten) {
  Result r;
  // One byte past the bound on names. The check has to come before the file is opened, or the last
  // expectation would find a file left behind.
  r.run = std::string(kMaxNameBytes + 1, 'r');
  const std::string file = tempDir() + "/long/result.json";
  EXPECT_NE(HostErrorText([&] { WriteResultFile(file, r); }).find("'run' is missing, or not a text of 1 to 64 bytes"),
            std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace loadtest
