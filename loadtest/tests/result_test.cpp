/*
 * Exercises the record of one shard's measurements: how error texts are cleaned and bounded, how
 * recording updates totals, histograms and the per-second series together, and how clients are
 * split over shards. A recurring check writes a result to JSON, reads it back and expects an equal
 * value. The damage test starts from such a good document and breaks one field at a time,
 * expecting a refusal that names the field.
 */
#include "loadtest/result.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/testing/host_error_text.h"

namespace loadtest {
namespace {

using engine::testing::HostErrorText;

TEST(Errors, TextsAreMadeSafeCutAndPooledPastTheirBound) {
  Errors e;
  e.Add(ErrorKind::kLua, "bad \xff byte\nand a newline");
  e.Add(ErrorKind::kLua, std::string(300, 'x'));
  // "caf\xc3\xa9 " takes six bytes, as the accented letter is two, so the y's fill the bound
  // exactly and the last letter falls past it whole.
  e.Add(ErrorKind::kLua, "caf\xc3\xa9 " + std::string(kMaxDetailBytes - 6, 'y') + "\xc3\xa9");  // cut between characters
  // This is a reference into `e`, so the checks after the loop see the texts added there.
  const auto& lua = e.Details(ErrorKind::kLua);
  EXPECT_EQ(lua.count("bad ? byte and a newline"), 1u);
  EXPECT_EQ(lua.count(std::string(kMaxDetailBytes, 'x')), 1u);
  EXPECT_EQ(lua.count("caf\xc3\xa9 " + std::string(kMaxDetailBytes - 6, 'y')), 1u);
  // A script that throws a new message every time cannot grow the result without bound.
  for (int i = 0; i < 500; ++i) e.Add(ErrorKind::kLua, "error number " + std::to_string(i));
  EXPECT_EQ(lua.size(), kMaxDetailsPerKind + 1);
  EXPECT_EQ(e.Count(ErrorKind::kLua), 503u);
  // All 503 texts differ. The first kMaxDetailsPerKind keep their own entry and the rest are
  // counted under the shared one, so the total is still exact.
  EXPECT_EQ(lua.at(std::string(kOtherDetails)), 503u - kMaxDetailsPerKind);
  // The library's dump throws on invalid UTF-8 by default, so this also needs the \xff byte to
  // have been replaced.
  EXPECT_EQ(Errors::FromJson(nlohmann::json::parse(e.ToJson().dump()), "e"), e);
}

TEST(Result, RecordingKeepsTotalsHistogramsAndTheSeriesInStep) {
  Result r;
  r.RecordBootStarted();
  r.RecordBootStep("login", 1500);
  r.RecordBoot(1, 2'000'000);
  r.RecordRequest(1, 900);
  r.RecordRequest(3, 1100);
  r.RecordError(3, ErrorKind::kTimeout);
  r.RecordSessions(3, 1);
  // The highest second recorded is 3, so the series covers seconds 0 to 3, including second 2
  // where nothing happened.
  ASSERT_EQ(r.series.size(), 4u);
  EXPECT_EQ(r.series[1].boots, 1u);
  EXPECT_EQ(r.series[1].session.Count(), 1u);
  EXPECT_EQ(r.series[3].errors, 1u);
  EXPECT_EQ(r.series[3].sessions, 1u);
  EXPECT_EQ(r.HistogramOf("session").Count(), 2u);
  EXPECT_EQ(r.HistogramOf("boot.login").Max(), 1500u);
  EXPECT_EQ(r.requests, 2u);
  // One boot started, two requests and one timeout.
  EXPECT_EQ(r.Operations(), 1u + 2u + 1u);
  EXPECT_DOUBLE_EQ(r.RequestsPerSecond(), 2.0 / 3.0);  // seconds 1 to 3
  // Seconds count from 0, so kMaxSeconds itself is the first one refused.
  EXPECT_NE(HostErrorText([&] { r.RecordRequest(kMaxSeconds, 1); }).find("at most 604800 seconds"), std::string::npos);
  // A step name becomes part of a histogram name, where capitals and spaces are not accepted.
  EXPECT_NE(HostErrorText([&] { r.RecordBootStep("Log In", 1); }).find("cannot record boot step 'Log In'"),
            std::string::npos);
}

TEST(Result, ItsJsonReadsBackEqualAndDamageIsRefusedNamingTheField) {
  Result r;
  r.run = "r1";
  r.shard = 1;
  r.shards = 2;
  r.clientsTotal = 9;
  r.clients = 4;
  r.startedMs = 1700000000000;
  r.RecordBootStarted();
  r.RecordBoot(0, 1000);
  r.RecordRequest(2, 5000);
  r.RecordError(2, ErrorKind::kDialog, "The server is down");
  // Going through text gives the values the types they have when read from a file.
  const nlohmann::json good = nlohmann::json::parse(r.ToJson().dump());
  EXPECT_EQ(Result::FromJson(good, "f"), r);

  const std::pair<std::function<void(nlohmann::json&)>, const char*> cases[] = {
      {[](nlohmann::json& j) { j.erase("run"); }, "f: 'run' is missing"},
      {[](nlohmann::json& j) { j["shard"] = 2; }, "f: 'shard' is 2, not below 'shards' (2)"},
      {[](nlohmann::json& j) { j["shards"] = 0; }, "f: 'shards' is 0"},
      {[](nlohmann::json& j) { j["clients"] = 10; }, "more than 'clients_total' (9)"},
      {[](nlohmann::json& j) { j["boots"] = "1"; }, "f: 'boots' is \"1\", not a whole number"},
      {[](nlohmann::json& j) { j["errors"]["fire"] = nlohmann::json::object(); }, "error kind 'fire' is not one of"},
      {[](nlohmann::json& j) { j["histograms"]["Bad Name"] = j["histograms"]["boot"]; }, "histogram name 'Bad Name'"},
      {[](nlohmann::json& j) { j["histograms"]["session"]["count"] = 7; }, "f: histogram 'session': 'count' is 7"},
      {[](nlohmann::json& j) { j["series"][2]["session"]["precision"] = 3; }, "f: second 2: 'session': precision 3"},
      {[](nlohmann::json& j) { j["series"][1] = 5; }, "f: second 1: is not an object"},
      {[](nlohmann::json& j) { j["series"][0].erase("sessions"); }, "f: second 0: 'sessions' is missing"},
  };
  // Each case damages a fresh copy, so the expected message can come from that one change alone.
  for (const auto& [damage, message] : cases) {
    nlohmann::json j = good;
    damage(j);
    const std::string text = HostErrorText([&] { Result::FromJson(j, "f"); });
    EXPECT_NE(text.find(message), std::string::npos) << text;
  }
}

TEST(Result, BootStepsAreBoundedSoTheFileAlwaysReadsBack) {
  Result r;
  r.run = "r";
  // Two places are kept for the session and boot histograms, which leaves 62 for steps.
  for (std::size_t i = 0; i < kMaxHistograms - 2; ++i) r.RecordBootStep("step" + std::to_string(i), 1);
  EXPECT_NE(HostErrorText([&] { r.RecordBootStep("one_more", 1); }).find("at most 62 boot steps"), std::string::npos);
  r.RecordBootStep("step0", 2);  // a known step still records
  // The two kept places are filled here, bringing the result to its limit; a file at the limit
  // must still be accepted.
  r.RecordBoot(0, 1);
  r.RecordRequest(0, 1);
  EXPECT_EQ(r.histograms.size(), kMaxHistograms);
  EXPECT_EQ(Result::FromJson(r.ToJson(), "f"), r);
}

TEST(Result, ShardsSplitClientsAsEvenlyAsCanBe) {
  // 10 = 3 * 3 + 1, and the remainder goes to the lowest indexes.
  EXPECT_EQ(ShardClients(10, 3, 0), 4u);
  EXPECT_EQ(ShardClients(10, 3, 1), 3u);
  EXPECT_EQ(ShardClients(10, 3, 2), 3u);
  // With more shards than clients the later shards get none, and an index past the last shard
  // gives zero as well.
  EXPECT_EQ(ShardClients(1, 2, 1), 0u);
  EXPECT_EQ(ShardClients(10, 3, 3), 0u);
}

}  // namespace
}  // namespace loadtest
