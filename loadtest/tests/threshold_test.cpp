/*
 * Parses threshold expressions and evaluates them against results whose figures can be worked out
 * by hand. Sample supplies a run with known latencies, boots and errors, and a table of cases
 * covers the metrics, comparisons and units with the verdict and the message expected for them.
 * The other tests cover metrics without values, expressions that Parse refuses, and how the digits
 * of a percentile turn into a fraction.
 */
#include "loadtest/threshold.h"

#include <gtest/gtest.h>

#include "engine/error.h"

namespace loadtest {
namespace {

// 100 session requests of 1..100 ms, two boots of 2 s and 4 s, 3 timeouts and a Lua error.
Result Sample() {
  Result r;
  r.run = "run-1";
  r.clients = r.clientsTotal = 2;
  // Dividing by 20 spreads the requests over seconds 0 to 5, the last holding just the 100th. That
  // gives 100 / 6 = 16.667 requests per second.
  for (int i = 1; i <= 100; ++i) r.RecordRequest(static_cast<std::uint32_t>(i / 20), i * 1000u);
  r.RecordBootStarted();
  r.RecordBootStarted();
  // Two boots finished in seconds 0 and 1, which is one boot per second.
  r.RecordBoot(0, 2'000'000);
  r.RecordBoot(1, 4'000'000);
  for (int i = 0; i < 3; ++i) r.RecordError(2, ErrorKind::kTimeout);
  // The Lua error counts as an error but not as an operation of its own, which is why the share is
  // 4 of 105 and not 4 of 106.
  r.RecordError(3, ErrorKind::kLua, "bot.lua:3: attempt to index a nil value");
  r.RecordSessions(1, 2);
  return r;
}

TEST(Threshold, EachFormIsEvaluatedAgainstTheResultAndNamesTheValueItSaw) {
  const Result r = Sample();
  struct Case {
    const char* expression;
    bool held;
    const char* message;
  };
  // Operations: 2 boots started + 100 requests + 3 timeouts = 105; 4 errors = 3.81%.
  const Case cases[] = {
            // Percentiles read a bucket's middle: 99 ms is in [98816, 99327] us.
      {"session.p99<200ms", true, "session.p99 was 99.071 ms, within < 200 ms"},
      {"session.p99<50ms", false, "session.p99 was 99.071 ms, the threshold is < 50 ms"},
      {" session.p50 <= 50100 us ", true, "session.p50 was 50047 us, within <= 50100 us"},
      {"session.max>0.1s", false, "session.max was 0.1 s, the threshold is > 0.1 s"},
      {"session.mean<51ms", true, "session.mean was 50.5 ms, within < 51 ms"},
      {"session.count>=100", true, "session.count was 100, within >= 100"},
      {"boot.p95<=3s", false, "boot.p95 was 4 s, the threshold is <= 3 s"},
      {"boot.min<=2s", true, "boot.min was 2 s"},
      {"errors<5", true, "errors was 4, within < 5"},
      {"errors<4", false, "errors was 4, the threshold is < 4"},
      {"errors<0.1%", false, "errors was 3.81%, the threshold is < 0.1%"},
      {"errors.timeout<=3", true, "errors.timeout was 3"},
      {"errors.lua<1", false, "errors.lua was 1, the threshold is < 1"},
      {"boots>=2", true, "boots was 2"},
      {"requests>100", false, "requests was 100, the threshold is > 100"},
      {"sessions>=2", true, "sessions was 2"},
      {"boots_per_second>=10", false, "boots_per_second was 1, the threshold is >= 10"},
      {"requests_per_second>=16/s", true, "requests_per_second was 16.667 /s, within >= 16 /s"},
  };
  for (const Case& c : cases) {
    const Threshold::Outcome out = Threshold::Parse(c.expression).Evaluate(r);
    EXPECT_EQ(out.held, c.held) << c.expression << ": " << out.message;
    // The expected message may be just the start of the real one, so a few cases leave out its
    // second half.
    EXPECT_NE(out.message.find(c.message), std::string::npos) << c.expression << ": " << out.message;
  }
}

TEST(Threshold, AHistogramWithNoValuesFailsSayingSoWithAHintForATypo) {
  const Result r = Sample();
  // The misspelt name parses without complaint, since Parse cannot know which histograms a run
  // will have; it comes to light on evaluation.
  const auto missing = Threshold::Parse("sesion.p99<1s").Evaluate(r);
  EXPECT_FALSE(missing.held);
  EXPECT_EQ(missing.message,
            "sesion.p99 has no value: this run has no histogram 'sesion' (did you mean 'session'?), so the "
            "threshold < 1 s cannot hold");
  // "session" is a name the program itself uses, so its absence is reported as nothing measured
  // and not as a likely typo.
  const auto empty = Threshold::Parse("session.p99<1s").Evaluate(Result{});
  EXPECT_FALSE(empty.held);
  EXPECT_NE(empty.message.find("no values were measured"), std::string::npos) << empty.message;
  // Nothing ran: no error share to speak of, and it holds (a run that lost clients has errors).
  EXPECT_TRUE(Threshold::Parse("errors<0.1%").Evaluate(Result{}).held);
}

TEST(Threshold, BadExpressionsAreRefusedSayingWhatIsWrongAndWhatIsAccepted) {
  // An expression is paired with the part of the message that tells its mistake apart. A minus
  // sign is not read as part of a number, so "-5ms" counts as no number at all, and the capital in
  // "Session" ends the metric before it begins.
  const std::pair<const char*, const char*> cases[] = {
      {"", "it does not start with a metric"},
      {"session.p99", "there is no comparison after 'session.p99'"},
      {"session.p99=200ms", "'=' is not a comparison"},
      {"session.p99<", "there is no number to compare with"},
      {"session.p99<-5ms", "there is no number to compare with"},
      {"session.p99<1.2.3ms", "'1.2.3' is not a number"},
      {"session.p99<200", "there is no unit: session.p99 is a time: give us, ms or s"},
      {"session.p99<200min", "the unit 'min' does not fit"},
      {"session.p99<200ms extra", "there is more after the unit 'ms'"},
      {"session.p9<200ms", "'session.p9' is not a metric (a percentile is p and two or more digits"},
      {"session.p100<200ms", "the largest is max"},
      {"session.median<200ms", "'session.median' is not a metric"},
      {"latency<200ms", "'latency' is not a metric"},
      {"errors<5ms", "the unit 'ms' does not fit: errors is a count"},
      {"errors.oops<5", "'oops' is not an error kind"},
      {"boots_per_second>=10%", "the unit '%' does not fit"},
      {"Session.p99<200ms", "it does not start with a metric"},
  };
  for (const auto& [expression, message] : cases) {
    try {
      Threshold::Parse(expression);
      // A failure is added without stopping, so the remaining expressions are still tried.
      ADD_FAILURE() << "accepted '" << expression << "'";
    } catch (const engine::HostError& e) {
      const std::string what = e.what();
      // rfind with position 0 matches at the very start or not at all, which makes this a test of
      // the prefix.
      EXPECT_EQ(what.rfind("bad threshold '" + std::string(expression) + "': ", 0), 0u) << what;
      EXPECT_NE(what.find(message), std::string::npos) << expression << ": " << what;
      EXPECT_NE(what.find("as in 'session.p99<200ms'"), std::string::npos) << what;
    }
  }
}

TEST(Threshold, PercentileDigitsReadAsAFraction) {
  Result r;
  // Values below 256 us have a bucket each, so these percentiles are exact: 0..249, four of each.
  for (int i = 0; i < 1000; ++i) r.RecordRequest(0, static_cast<std::uint64_t>(i / 4));
  // Value i / 4 holds for the request of rank i + 1. Rank 999 is i = 998, which gives 249; rank
  // 900 gives 899 / 4 = 224; rank 500 gives 499 / 4 = 124.
  EXPECT_EQ(Threshold::Parse("session.p999<=249us").Evaluate(r).message, "session.p999 was 249 us, within <= 249 us");
  EXPECT_EQ(Threshold::Parse("session.p90<224us").Evaluate(r).message, "session.p90 was 224 us, the threshold is < 224 us");
  EXPECT_EQ(Threshold::Parse("session.p50>=124us").Evaluate(r).message, "session.p50 was 124 us, within >= 124 us");
  // Text puts single spaces around the comparison and before a time unit, but keeps the percent
  // sign against the number.
  EXPECT_EQ(Threshold::Parse("session.p99 < 200 ms").Text(), "session.p99 < 200 ms");
  EXPECT_EQ(Threshold::Parse("errors<0.1%").Text(), "errors < 0.1%");
}

}  // namespace
}  // namespace loadtest
