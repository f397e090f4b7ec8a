// loadtest: a run's report, from its merged result and its thresholds' outcomes: as JSON (for CI
// and tools) and as one static HTML file (inline SVG charts of p50/p95/p99 latency, throughput,
// errors and live sessions over time; tables of figures, thresholds, errors and shards). The page
// makes no outside request: no scripts, styles, fonts or images from anywhere.
//
// Every text that came from outside (error texts, file names, the run id) is escaped. Each
// chart's lines carry their numbers: a <polyline> has data-series (its name), data-seconds (the
// second each point starts at) and data-values (the values, in the chart's unit), and its points
// are those values scaled. Long runs are drawn in bins of several seconds (at most kMaxChartPoints
// points a line), each bin's percentiles from its merged histograms.
// Plain functions; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "loadtest/result.h"
#include "loadtest/threshold.h"

namespace loadtest {

inline constexpr std::size_t kMaxChartPoints = 1200;

// One shard of a run as the merge saw it.
struct ShardStatus {
  std::uint32_t index = 0;
  std::string file;          // where it was read from; empty for a shard that never reported
  bool missing = false;      // never reported: its clients are counted as lost
  std::uint64_t clients = 0;
};

// A run: its merged result and where each shard came from. A run on one machine is one shard.
struct RunResult {
  Result result;
  std::vector<ShardStatus> shards;          // by index
  std::vector<std::string> missingFiles;    // listed, but not there
};

// The run's figures per second (or per bin of seconds, past kMaxChartPoints), for charts, live
// pages included: [{"second":0,"seconds":1,"p50_ms":..,"p95_ms":..,"p99_ms":..,"requests_per_s":..,
// "boots_per_s":..,"errors_per_s":..,"sessions":..}]; a bin without answered requests has no p*.
nlohmann::json ChartPoints(const Result& result);

// The report as JSON: the result (histograms, counters, series), figures of each histogram in
// microseconds, totals, the chart points, the thresholds with their outcomes, "passed" (every
// threshold held), and the shards with any missing shard and file.
nlohmann::json ReportJson(const RunResult& run, const std::vector<Threshold::Outcome>& outcomes);
// The same as one HTML page.
std::string ReportHtml(const RunResult& run, const std::vector<Threshold::Outcome>& outcomes);
// Writes `folder`/report.json and `folder`/report.html (each replaced whole), making the folder.
// Fails with a HostError naming the file that could not be written.
void WriteReport(const std::string& folder, const RunResult& run, const std::vector<Threshold::Outcome>& outcomes);

}  // namespace loadtest
