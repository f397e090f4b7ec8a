/*
 * Builds small runs with known figures, renders them as a page and as JSON, and reads the numbers
 * back out. Sample makes the run that most of the tests share, and Find with Numbers recovers a
 * chart line from the page's text: the data it claims to show and the points it draws. The tests
 * compare both with figures worked out by hand, then check escaping, tables, thresholds, binning
 * of long runs and the files written to disk.
 */
#include "loadtest/report.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/testing/world_test.h"

namespace loadtest {
namespace {

// Seconds 0..4; second 2 has no answered request. In second i every request takes the same
// time, so its percentiles are exact: 10, 20, -, 40, 50 ms.
RunResult Sample() {
  RunResult run;
  Result& r = run.result;
  r.run = "run \"<7>\"";
  r.clients = r.clientsTotal = 3;
  for (std::uint32_t s = 0; s < 5; ++s) {
    if (s == 2) continue;
    // Second s gets s + 1 requests, so the four seconds hold 1, 2, 4 and 5 of them, 12 in all,
    // lasting 10, 20, 40 and 50 ms.
    for (int k = 0; k < static_cast<int>(s) + 1; ++k) r.RecordRequest(s, (s + 1) * 10'000);
  }
  // Three boots start and two finish, one in second 0 and one in second 1.
  for (int i = 0; i < 3; ++i) r.RecordBootStarted();
  r.RecordBoot(0, 900'000);
  r.RecordBoot(1, 1'100'000);
  // The text holds markup, quotes and an ampersand so that the escaping test has something to
  // escape; the run name does the same for the title.
  r.RecordError(3, ErrorKind::kLua, "<script>alert('x')</script> & more");
  r.RecordSessions(1, 2);
  r.RecordSessions(4, 1);
  // Shard 1 is missing and has no file, with its one client making up the three.
  run.shards = {ShardStatus{0, "/tmp/a/result.json", false, 2}, ShardStatus{1, "", true, 1}};
  return run;
}

struct Polyline {
  std::vector<double> seconds, values, xs, ys;
};

std::vector<double> Numbers(const std::string& text) {
  std::vector<double> out;
  std::istringstream in(text);
  // Reading stops at the first piece that is not a number, or at the end of the text.
  for (double v; in >> v;) out.push_back(v);
  return out;
}

// The polyline of `series` inside the chart titled `chart`, read from the page's text.
Polyline Find(const std::string& html, const std::string& chart, const std::string& series) {
  const auto start = html.find("data-chart=\"" + chart + "\"");
  EXPECT_NE(start, std::string::npos) << chart;
  // The search for the line stays within this chart's svg, so a series of the same name in another
  // chart cannot be picked up.
  const auto end = html.find("</svg>", start);
  const std::string svg = html.substr(start, end - start);
  // Read by hand: std::regex recurses per character and overflows the stack on long lines.
  const std::string head = "<polyline data-series=\"" + series + "\" ";
  // A line that is not there fails the test and yields an empty Polyline, which the callers'
  // comparisons then report too.
  const auto at = svg.find(head);
  Polyline p;
  if (at == std::string::npos) {
    ADD_FAILURE() << "no line " << series << " in " << chart;
    return p;
  }
  // Returns the text between the quotes of the attribute, searching from the start of this
  // polyline. The 2 skips the equals sign and the opening quote.
  auto attribute = [&](const std::string& name) {
    const auto from = svg.find(name + "=\"", at) + name.size() + 2;
    return svg.substr(from, svg.find('"', from) - from);
  };
  p.seconds = Numbers(attribute("data-seconds"));
  p.values = Numbers(attribute("data-values"));
  std::string points = attribute("points");
  // Points are written as "x,y x,y"; with the commas turned into spaces they read as one flat
  // list, which the loop below splits into pairs.
  std::replace(points.begin(), points.end(), ',', ' ');
  const std::vector<double> xy = Numbers(points);
  for (std::size_t i = 0; i + 1 < xy.size(); i += 2) {
    p.xs.push_back(xy[i]);
    p.ys.push_back(xy[i + 1]);
  }
  return p;
}

TEST(Report, TheChartsLinesCarryTheRunsNumbersAndTheirPointsDrawThem) {
  const RunResult run = Sample();
  const std::string html = ReportHtml(run, {});
  const Polyline p99 = Find(html, "Session latency", "p99");
  EXPECT_EQ(p99.seconds, (std::vector<double>{0, 1, 3, 4}));  // no point where nothing was answered
  EXPECT_EQ(p99.values, (std::vector<double>{10, 20, 40, 50}));
  EXPECT_EQ(Find(html, "Session latency", "p50").values, p99.values);
  const Polyline requests = Find(html, "Throughput", "requests/s");
  // Throughput keeps second 2 as a real zero, unlike latency, where a second without answers has
  // no value to draw.
  EXPECT_EQ(requests.values, (std::vector<double>{1, 2, 0, 4, 5}));
  EXPECT_EQ(Find(html, "Throughput", "boots/s").values, (std::vector<double>{1, 1, 0, 0, 0}));
  EXPECT_EQ(Find(html, "Errors", "errors/s").values, (std::vector<double>{0, 0, 0, 1, 0}));
  EXPECT_EQ(Find(html, "Live sessions", "live sessions").values, (std::vector<double>{0, 2, 0, 0, 1}));
  // Points: x grows with the second, y falls linearly with the value (the largest at the top).
  for (const Polyline* line : {&p99, &requests}) {
    ASSERT_EQ(line->xs.size(), line->values.size());
    for (std::size_t i = 1; i < line->xs.size(); ++i) EXPECT_GT(line->xs[i], line->xs[i - 1]);
    const double top = *std::max_element(line->values.begin(), line->values.end());
    // The largest value sits at y = 28 and zero at y = 192. For p99 the 10 ms point is at 192 -
    // 164 * 10 / 50 = 159.2.
    for (std::size_t i = 0; i < line->ys.size(); ++i)
      EXPECT_NEAR(line->ys[i], 192 - 164 * line->values[i] / top, 0.01) << i;
  }
}

TEST(Report, ThePageMakesNoOutsideRequestAndEscapesOutsideText) {
  const std::string html = ReportHtml(Sample(), {});
  // These are the pieces of markup and style that could make a browser load something or run a
  // script. "<script" also catches the error text of Sample if it went in unescaped.
  for (const char* outside : {"http:", "https:", "src=", "href=", "url(", "<script", "@import", "<link"})
    EXPECT_EQ(html.find(outside), std::string::npos) << outside;
  EXPECT_NE(html.find("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; more"), std::string::npos);
  EXPECT_NE(html.find("<title>Swarm report: run &quot;&lt;7&gt;&quot;</title>"), std::string::npos);
  EXPECT_NE(html.find("missing: clients lost"), std::string::npos);
}

TEST(Report, TheTablesAndTheJsonCarryFiguresThresholdsAndShards) {
  const RunResult run = Sample();
  // Five of the 12 requests took 50 ms, so p99 is 50 ms and misses the 45 ms limit, while the
  // single error stays under 5. One failure is enough to fail the report.
  const auto outcomes = EvaluateAll({Threshold::Parse("session.p99<45ms"), Threshold::Parse("errors<5")}, run.result);
  const std::string html = ReportHtml(run, outcomes);
  EXPECT_NE(html.find("<td>session.p99 &lt; 45 ms</td><td><span class=\"failed\">failed</span></td>"
                      "<td>session.p99 was 50 ms, the threshold is &lt; 45 ms</td>"),
            std::string::npos);
  EXPECT_NE(html.find("<td>errors &lt; 5</td><td><span class=\"held\">held</span></td>"), std::string::npos);
  EXPECT_NE(html.find("<td>session</td><td>12</td><td>10</td>"), std::string::npos);  // count, min in ms
  EXPECT_NE(html.find("A threshold failed"), std::string::npos);

  const nlohmann::json json = ReportJson(run, outcomes);
  EXPECT_FALSE(json["passed"]);
  EXPECT_EQ(json["thresholds"][0]["message"], "session.p99 was 50 ms, the threshold is < 45 ms");
  EXPECT_TRUE(json["thresholds"][1]["held"]);
  EXPECT_EQ(json["totals"]["requests"], 12);
  EXPECT_EQ(json["totals"]["errors"], 1);
  EXPECT_EQ(json["figures_us"]["session"]["max"], 50000);
  EXPECT_EQ(json["chart"][3]["p99_ms"], 40.0);
  // The key is left out for a second without answers, not set to zero.
  EXPECT_FALSE(json["chart"][2].contains("p99_ms"));
  EXPECT_TRUE(json["shards"][1]["missing"]);
  // The report embeds the whole result, so the run can be read back from it without loss.
  EXPECT_EQ(Result::FromJson(json["result"], "report"), run.result);
  // With no thresholds there is nothing to fail, so the run passes.
  EXPECT_TRUE(ReportJson(run, {})["passed"]);
}

TEST(Report, ALongRunIsDrawnInBinsWithEachBinsPercentilesFromItsMergedSeconds) {
  RunResult run;
  // 3000 seconds: bins of 3. In each bin the three seconds answer in 1, 1 and 100 ms.
  for (std::uint32_t s = 0; s < 3000; ++s) run.result.RecordRequest(s, s % 3 == 2 ? 100'000 : 1'000);
  const std::string html = ReportHtml(run, {});
  const Polyline p99 = Find(html, "Session latency", "p99");
  const Polyline p50 = Find(html, "Session latency", "p50");
  ASSERT_EQ(p99.values.size(), 1000u);
  // A bin is labelled with its first second, so the second point stands at 3.
  EXPECT_EQ(p99.seconds[1], 3);
  EXPECT_EQ(p99.values[0], 100);  // the bin's slow second is its p99
  EXPECT_NEAR(p50.values[0], 1, 0.01);  // within the histogram's bound
  // Three requests over three seconds give 1: rates are averaged over the bin, not summed.
  EXPECT_EQ(Find(html, "Throughput", "requests/s").values[0], 1);
}

class ReportFiles : public engine::testing::WorldTest {};

TEST_F(ReportFiles, WriteReportLeavesTheJsonAndThePageInTheFolder) {
  const std::string folder = tempDir() + "/out/report";
  // Neither out nor report exists yet, so WriteReport has to create both levels.
  WriteReport(folder, Sample(), {});
  std::ifstream json(folder + "/report.json"), html(folder + "/report.html");
  ASSERT_TRUE(json && html);
  EXPECT_EQ(nlohmann::json::parse(json)["run"], "run \"<7>\"");
  std::stringstream page;
  page << html.rdbuf();
  // Rendering the same run again must give the same bytes, so nothing that varies between calls,
  // such as the current time, may go into the page.
  EXPECT_EQ(page.str(), ReportHtml(Sample(), {}));
}

}  // namespace
}  // namespace loadtest
