/*
 * Tests the latency histogram from its bucket layout up to its JSON form. Percentiles are compared
 * with those of the same values kept in a sorted vector, and merges with one histogram that
 * recorded every value, so the expected figures come from the data and not from constants. The
 * later tests cover refusals: a count that would overflow must leave the histogram unchanged, and
 * damaged JSON must be refused with a message that names the place and the fault. Random input
 * uses fixed seeds, so a failure can be repeated.
 */
#include "loadtest/histogram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/error.h"

namespace loadtest {
namespace {

// Nearest-rank percentile: the rank is q times the size, rounded up and counted from 1. For 20000
// values and q = 0.5 it is 10000, at index 9999. The max keeps q = 0 from giving rank 0 and an
// index below the start.
std::uint64_t Exact(const std::vector<std::uint64_t>& sorted, double q) {
  const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(sorted.size())));
  return sorted[std::max<std::size_t>(rank, 1) - 1];
}

TEST(Histogram, BucketsCoverEveryValueContiguouslyWithinTheErrorBound) {
  EXPECT_EQ(Histogram::BucketOf(0), 0u);
  EXPECT_EQ(Histogram::BucketOf(255), 255u);
  EXPECT_EQ(Histogram::BucketOf(UINT64_MAX), Histogram::kBucketCount - 1);
  EXPECT_EQ(Histogram::BucketHigh(Histogram::kBucketCount - 1), UINT64_MAX);
  // Stops one short because each step looks at the next bucket; the last bucket's upper end is
  // checked above. High + 1 equal to the next low means there is neither a gap nor an overlap.
  for (std::uint32_t b = 0; b + 1 < Histogram::kBucketCount; ++b) {
    ASSERT_EQ(Histogram::BucketHigh(b) + 1, Histogram::BucketLow(b + 1)) << "bucket " << b;
    ASSERT_EQ(Histogram::BucketOf(Histogram::BucketLow(b)), b);
    ASSERT_EQ(Histogram::BucketOf(Histogram::BucketHigh(b)), b);
    const double width = static_cast<double>(Histogram::BucketHigh(b) - Histogram::BucketLow(b));
    // Half a bucket's width is the most that its middle can be off, so this bounds the relative
    // error at 1/256, about 0.4 percent, inside the 1 percent allowed in the next test. For bucket
    // 0 it demands a width of 0.
    ASSERT_LE(width / 2, static_cast<double>(Histogram::BucketLow(b)) / 256.0) << "bucket " << b;
  }
}

TEST(Histogram, PercentilesAreWithinOnePercentOfASortedVectorForSeveralDistributions) {
  std::mt19937_64 random(27);
  struct Case {
    const char* name;
    std::function<std::uint64_t()> draw;
  };
  std::lognormal_distribution<double> lognormal(9.0, 1.2);
  std::exponential_distribution<double> exponential(1.0 / 40000);
  std::uniform_int_distribution<std::uint64_t> uniform(0, 5'000'000);
  std::uniform_int_distribution<int> coin(0, 99);
  const Case cases[] = {
      {"lognormal", [&] { return static_cast<std::uint64_t>(lognormal(random)); }},
      {"exponential", [&] { return static_cast<std::uint64_t>(exponential(random)); }},
      {"uniform", [&] { return uniform(random); }},
      // Mostly fast with a slow tail two thousand times as long: a stalled server's shape.
      {"bimodal", [&] { return coin(random) < 97 ? 800 + uniform(random) % 400 : 2'000'000 + uniform(random); }},
      {"small exact values", [&] { return uniform(random) % 200; }},
  };
  for (const Case& c : cases) {
    Histogram h;
    std::vector<std::uint64_t> values;
    for (int i = 0; i < 20000; ++i) {
      values.push_back(c.draw());
      h.Record(values.back());
    }
    std::sort(values.begin(), values.end());
    for (double q : {0.01, 0.5, 0.9, 0.95, 0.99, 0.999}) {
      const double exact = static_cast<double>(Exact(values, q));
      // The margin scales with the value, so small values must match exactly: at 2 it is 0.02,
      // less than the step to the next whole number.
      EXPECT_NEAR(static_cast<double>(h.Percentile(q)), exact, exact * 0.01) << c.name << " q=" << q;
    }
    EXPECT_EQ(h.Count(), values.size()) << c.name;
    EXPECT_EQ(h.Min(), values.front()) << c.name;
    EXPECT_EQ(h.Max(), values.back()) << c.name;
    // The ends must be the recorded minimum and maximum themselves, with no bucket rounding.
    EXPECT_EQ(h.Percentile(0), values.front()) << c.name;
    EXPECT_EQ(h.Percentile(1), values.back()) << c.name;
    long double sum = 0;
    for (auto v : values) sum += v;
    EXPECT_DOUBLE_EQ(h.Mean(), static_cast<double>(sum / values.size())) << c.name;
  }
}

TEST(Histogram, AnEmptyOneReadsZeroAndASingleValueReadsItselfEverywhere) {
  Histogram empty;
  EXPECT_EQ(empty.Percentile(0.99), 0u);
  EXPECT_EQ(empty.Mean(), 0.0);
  Histogram one;
  one.Record(123457);
  // Above 255 a bucket holds more than one value, so getting exactly 123457 back takes more than
  // knowing its bucket.
  for (double q : {0.0, 0.5, 0.99, 1.0}) EXPECT_EQ(one.Percentile(q), 123457u);
  one.Record(UINT64_MAX);  // the sum is kept wide, so the largest values do not overflow it
  one.Record(UINT64_MAX);
  EXPECT_EQ(one.Max(), UINT64_MAX);
  // The two largest values push the sum past 64 bits, so this also shows that such a sum survives
  // being written and read.
  EXPECT_EQ(Histogram::FromJson(one.ToJson(), "h"), one);
}

TEST(Histogram, MergingShardsEqualsOneHistogramOfAllValuesExactly) {
  std::mt19937_64 random(5);
  std::lognormal_distribution<double> lognormal(10.0, 2.0);
  Histogram all;
  std::vector<Histogram> shards(7);
  for (int i = 0; i < 30000; ++i) {
    const auto v = static_cast<std::uint64_t>(lognormal(random));
    all.Record(v);
    shards[random() % shards.size()].Record(v);
  }
  // Merging in both orders shows that the order in which shards arrive makes no difference. The
  // comparison is of whole histograms, not just of their percentiles.
  Histogram forward, backward;
  for (const Histogram& s : shards) forward.Merge(s);
  for (auto it = shards.rbegin(); it != shards.rend(); ++it) backward.Merge(*it);
  EXPECT_EQ(forward, all);
  EXPECT_EQ(backward, all);
  // Through the file form too, as shards from other machines arrive.
  Histogram viaFiles;
  for (const Histogram& s : shards) viaFiles.Merge(Histogram::FromJson(nlohmann::json::parse(s.ToJson().dump()), "s"));
  EXPECT_EQ(viaFiles, all);
}

TEST(Histogram, ACountPastTwoToTheSixtyFourIsRefusedAndLeavesTheHistogramAsItWas) {
  Histogram h;
  // The second argument is how many times the value is recorded, which fills the count to its
  // limit in one call.
  h.Record(10, UINT64_MAX);
  Histogram other;
  other.Record(20);
  EXPECT_THROW(h.Merge(other), engine::HostError);
  EXPECT_THROW(h.Record(10), engine::HostError);
  EXPECT_EQ(h.Count(), UINT64_MAX);
  // Still 10 and not 20, so the refused merge did not take over the other side's maximum before it
  // threw.
  EXPECT_EQ(h.Max(), 10u);
}

TEST(Histogram, DamagedJsonIsRefusedSayingWhatIsWrong) {
  Histogram h;
  h.Record(100);
  h.Record(5000);
  h.Record(5000);
  const nlohmann::json good = h.ToJson();
  // The cases below edit buckets 0 and 1 by position, so they need exactly these two: one holding
  // 100 once, and one holding 5000 twice.
  ASSERT_EQ(good["buckets"].size(), 2u);
  struct Case {
    const char* name;
    std::function<void(nlohmann::json&)> damage;
    const char* message;
  };
  const Case cases[] = {
      {"not an object", [](nlohmann::json& j) { j = nlohmann::json::array(); }, "not an object"},
      {"other layout", [](nlohmann::json& j) { j["precision"] = 5; }, "precision 5 is not this build's (7)"},
      {"count missing", [](nlohmann::json& j) { j.erase("count"); }, "'count' is missing"},
      {"negative min", [](nlohmann::json& j) { j["min"] = -1; }, "'min' is -1, not a whole number"},
      {"count disagrees", [](nlohmann::json& j) { j["count"] = 4; }, "'count' is 4 but the buckets hold 3"},
      {"bucket past the last", [](nlohmann::json& j) { j["buckets"][1][0] = 7424; }, "bucket 7424 is past the last (7423)"},
      {"buckets out of order", [](nlohmann::json& j) { std::swap(j["buckets"][0], j["buckets"][1]); }, "is not after the one before"},
      {"empty bucket", [](nlohmann::json& j) { j["buckets"][0][1] = 0; }, "an empty bucket is never written"},
      {"bucket not a pair", [](nlohmann::json& j) { j["buckets"][0] = {1, 2, 3}; }, "not [bucket, count]"},
      {"counts overflow", [](nlohmann::json& j) { j["buckets"][0][1] = UINT64_MAX; }, "add up past 2^64 - 1"},
      {"max outside its bucket", [](nlohmann::json& j) { j["max"] = 9000; }, "not in the first or last bucket"},
      {"sum not a number", [](nlohmann::json& j) { j["sum"] = "12a"; }, "'sum' is \"12a\", not a decimal number"},
      {"sum impossible", [](nlohmann::json& j) { j["sum"] = "1"; }, "'sum' is outside what 3 values"},
      {"sum too large", [](nlohmann::json& j) { j["sum"] = std::string(39, '9'); }, "'sum' is too large"},
      {"too many buckets", [](nlohmann::json& j) { j["buckets"] = nlohmann::json::array(); for (int i = 0; i < 7425; ++i) j["buckets"].push_back({i, 1}); }, "more than the 7424 buckets"},
  };
  for (const Case& c : cases) {
    // Each case damages a fresh copy, so no damage carries over into the next.
    nlohmann::json j = good;
    c.damage(j);
    try {
      Histogram::FromJson(j, "shard.json: histogram 'session'");
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const engine::HostError& e) {
      EXPECT_NE(std::string(e.what()).find("shard.json: histogram 'session': "), std::string::npos) << e.what();
      // Several cases break more than one rule: a bucket count set to 0 also makes the total
      // disagree. The expected text therefore fixes which check has to speak first.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
    }
  }
  // The undamaged form still reads back equal, so the refusals above come from the damage and not
  // from the starting JSON.
  EXPECT_EQ(Histogram::FromJson(good, "h"), h);
}

}  // namespace
}  // namespace loadtest
