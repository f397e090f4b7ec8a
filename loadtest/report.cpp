/*
 * Turns a merged run and its threshold outcomes into a JSON report and one HTML page with its
 * style and SVG charts inline. Both take their time axis from Bins, which groups the per-second
 * series so that a long run still gives a bounded number of points. Histogram values are in
 * microseconds; the JSON figures keep that unit, while the chart points and the page convert to
 * milliseconds. The outcomes are judged before they get here and are only shown.
 */
#include "loadtest/report.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/atomic_file.h"

namespace loadtest {
namespace {

// Prints at most three decimals: 12.500 becomes 12.5 and 100.000 becomes 100, since the point
// stops the stripping before the whole digits. A tiny negative such as -0.0001 prints as -0.000,
// strips to -0 and is returned as 0.
std::string Number(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", value);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

// Covers both kinds of quote, so the result fits in element text and in a quoted attribute. Each
// input character is handled once, so the ampersands written here are not escaped again.
std::string Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// One chart point. Errors and boots are sums over its seconds, while sessions is the highest value
// of a single second.
struct Bin {
  std::uint32_t second = 0;
  std::uint32_t seconds = 1;
  Histogram session;
  std::uint64_t errors = 0, boots = 0, sessions = 0;
};

std::vector<Bin> Bins(const Result& result) {
  const std::size_t n = result.series.size();
  // Rounds up, so the bins never outnumber kMaxChartPoints. If the limit were 100, a series of 250
  // would give width 3 and 84 bins, the last covering only second 249. An empty series gives no
  // bins.
  const std::size_t width = n <= kMaxChartPoints ? 1 : (n + kMaxChartPoints - 1) / kMaxChartPoints;
  std::vector<Bin> bins;
  for (std::size_t start = 0; start < n; start += width) {
    Bin bin;
    bin.second = static_cast<std::uint32_t>(start);
    bin.seconds = static_cast<std::uint32_t>(std::min(width, n - start));
    for (std::size_t i = start; i < start + bin.seconds; ++i) {
      const Second& s = result.series[i];
      // Merging the histograms gives percentiles of all the bin's values, which averaging the
      // seconds' percentiles would not. Live sessions are a level, so they take the maximum: 40,
      // 42 and 41 make 42, not 123.
      bin.session.Merge(s.session);
      bin.errors += s.errors;
      bin.boots += s.boots;
      bin.sessions = std::max(bin.sessions, s.sessions);
    }
    bins.push_back(std::move(bin));
  }
  return bins;
}

double Ms(std::uint64_t micros) { return static_cast<double>(micros) / 1000.0; }

nlohmann::json Figures(const Histogram& h) {
  return {{"count", h.Count()},          {"min", h.Min()},
          {"p50", h.Percentile(0.5)},    {"p95", h.Percentile(0.95)},
          {"p99", h.Percentile(0.99)},   {"p999", h.Percentile(0.999)},
          {"max", h.Max()},              {"mean", h.Mean()}};
}

// The two vectors run in parallel, one entry each per point, and a line may have fewer points than
// another. The colour goes into the markup unescaped, so it must be a plain colour value.
struct Line {
  std::string name;
  std::string colour;
  std::vector<std::uint32_t> seconds;
  std::vector<double> values;
};

// A line chart of `lines` over the run's seconds; y from 0 to the largest value.
std::string Chart(const std::string& title, const std::string& unit, const std::vector<Line>& lines,
                  std::uint32_t runSeconds) {
  constexpr double kW = 720, kH = 220, kLeft = 56, kRight = 12, kTop = 28, kBottom = 28;
  double top = 0;
  for (const Line& l : lines)
    for (double v : l.values) top = std::max(top, v);
  // With no points, or only zeros, y would divide by 0; a top of 1 puts such lines on the axis.
  if (top <= 0) top = 1;
  // Index runSeconds - 1 lands on the right edge. Taking the maximum with 2 first keeps the
  // subtraction from wrapping at 0 and the span at least 1. For 11 seconds the span is 10, and
  // second 5 falls at 56 + 652 * 5 / 10 = 382.
  const double span = std::max<std::uint32_t>(runSeconds, 2) - 1;
  auto x = [&](double second) { return kLeft + (kW - kLeft - kRight) * second / span; };
  // SVG's y grows downwards, hence 1 - value / top: the largest value lands at 28 and zero at 192.
  auto y = [&](double value) { return kTop + (kH - kTop - kBottom) * (1 - value / top); };
  std::string svg = "<figure><svg class=\"chart\" data-chart=\"" + Escape(title) + "\" viewBox=\"0 0 " +
                    Number(kW) + " " + Number(kH) + "\" width=\"" + Number(kW) + "\" height=\"" + Number(kH) +
                    "\" role=\"img\">\n";
  svg += "<text x=\"" + Number(kLeft) + "\" y=\"16\" class=\"title\">" + Escape(title) + " (" + Escape(unit) +
         ")</text>\n";
  svg += "<line x1=\"" + Number(kLeft) + "\" y1=\"" + Number(y(0)) + "\" x2=\"" + Number(kW - kRight) + "\" y2=\"" +
         Number(y(0)) + "\" class=\"axis\"/>\n";
  svg += "<line x1=\"" + Number(kLeft) + "\" y1=\"" + Number(kTop) + "\" x2=\"" + Number(kLeft) + "\" y2=\"" +
         Number(y(0)) + "\" class=\"axis\"/>\n";
  svg += "<text x=\"" + Number(kLeft - 4) + "\" y=\"" + Number(kTop + 4) + "\" text-anchor=\"end\">" + Number(top) +
         "</text>\n";
  svg += "<text x=\"" + Number(kLeft - 4) + "\" y=\"" + Number(y(0) + 4) + "\" text-anchor=\"end\">0</text>\n";
  svg += "<text x=\"" + Number(kLeft) + "\" y=\"" + Number(kH - 8) + "\">0 s</text>\n";
  svg += "<text x=\"" + Number(kW - kRight) + "\" y=\"" + Number(kH - 8) + "\" text-anchor=\"end\">" +
         std::to_string(runSeconds) + " s</text>\n";
  double legendX = kLeft + 220;
  for (const Line& l : lines) {
    std::string points, seconds, values;
    for (std::size_t i = 0; i < l.values.size(); ++i) {
      if (i) {
        points += ' ';
        seconds += ' ';
        values += ' ';
      }
      // A bin that gave the line no point is not drawn as zero; the polyline joins its neighbours
      // directly. The data attributes carry the seconds and values themselves, the points their
      // scaled positions.
      points += Number(x(l.seconds[i])) + "," + Number(y(l.values[i]));
      seconds += std::to_string(l.seconds[i]);
      values += Number(l.values[i]);
    }
    svg += "<polyline data-series=\"" + Escape(l.name) + "\" data-seconds=\"" + seconds + "\" data-values=\"" +
           values + "\" points=\"" + points + "\" fill=\"none\" stroke=\"" + l.colour +
           "\" stroke-width=\"1.5\"/>\n";
    svg += "<text x=\"" + Number(legendX) + "\" y=\"16\" fill=\"" + l.colour + "\">" + Escape(l.name) + "</text>\n";
    legendX += 90;
  }
  svg += "</svg></figure>\n";
  return svg;
}

// Cells are written as markup, which lets callers pass a span; text taken from a result has to go
// through Escape before it gets here.
std::string Row(std::initializer_list<std::string> cells, const char* tag = "td") {
  std::string row = "<tr>";
  for (const std::string& c : cells) row += std::string("<") + tag + ">" + c + "</" + tag + ">";
  return row + "</tr>\n";
}

// True for an empty list, so a run without thresholds passes.
bool Passed(const std::vector<Threshold::Outcome>& outcomes) {
  return std::all_of(outcomes.begin(), outcomes.end(), [](const Threshold::Outcome& o) { return o.held; });
}

}  // namespace

nlohmann::json ChartPoints(const Result& result) {
  nlohmann::json points = nlohmann::json::array();
  for (const Bin& bin : Bins(result)) {
    // Dividing by the bin's own length keeps a shorter last bin comparable: 12 requests are 4 per
    // second over 3 seconds, but 12 over 1. The sessions figure is a peak and is not divided.
    const double seconds = bin.seconds;
    nlohmann::json p = {{"second", bin.second},
                        {"seconds", bin.seconds},
                        {"requests_per_s", static_cast<double>(bin.session.Count()) / seconds},
                        {"boots_per_s", static_cast<double>(bin.boots) / seconds},
                        {"errors_per_s", static_cast<double>(bin.errors) / seconds},
                        {"sessions", bin.sessions}};
    // A bin without requests has no latency, so the keys are left out; Percentile would give 0,
    // which reads as a very fast answer.
    if (!bin.session.Empty()) {
      p["p50_ms"] = Ms(bin.session.Percentile(0.5));
      p["p95_ms"] = Ms(bin.session.Percentile(0.95));
      p["p99_ms"] = Ms(bin.session.Percentile(0.99));
    }
    points.push_back(std::move(p));
  }
  return points;
}

nlohmann::json ReportJson(const RunResult& run, const std::vector<Threshold::Outcome>& outcomes) {
  const Result& r = run.result;
  // Starting from an explicit object, and from arrays below, makes an empty set come out as an
  // empty container, where a default json value would be null.
  nlohmann::json figures = nlohmann::json::object();
  for (const auto& [name, h] : r.histograms) figures[name] = Figures(h);
  const std::uint64_t operations = r.Operations();
  nlohmann::json thresholds = nlohmann::json::array();
  for (const auto& o : outcomes)
    thresholds.push_back({{"expression", o.expression}, {"held", o.held}, {"value", o.value}, {"message", o.message}});
  nlohmann::json shards = nlohmann::json::array();
  for (const ShardStatus& s : run.shards)
    shards.push_back({{"index", s.index}, {"file", s.file}, {"missing", s.missing}, {"clients", s.clients}});
  // The errors_percent entry is 0 when there were no operations, which avoids a division by zero;
  // 5 errors in 200 operations give 2.5.
  return {{"format", "orbhost swarm report"},
          {"version", 1},
          {"run", r.run},
          {"passed", Passed(outcomes)},
          {"thresholds", std::move(thresholds)},
          {"totals",
           {{"clients", r.clients},
            {"lost", r.errors.Count(ErrorKind::kLost)},
            {"boots_started", r.bootsStarted},
            {"boots", r.boots},
            {"requests", r.requests},
            {"errors", r.errors.Total()},
            {"operations", operations},
            {"errors_percent",
             operations == 0 ? 0.0 : 100.0 * static_cast<double>(r.errors.Total()) / static_cast<double>(operations)},
            {"boots_per_second", r.BootsPerSecond()},
            {"requests_per_second", r.RequestsPerSecond()},
            {"peak_sessions", r.PeakSessions()},
            {"seconds", r.series.size()}}},
          {"figures_us", std::move(figures)},
          {"chart", ChartPoints(r)},
          {"shards", std::move(shards)},
          {"missing_files", run.missingFiles},
          {"result", r.ToJson()}};
}

std::string ReportHtml(const RunResult& run, const std::vector<Threshold::Outcome>& outcomes) {
  const Result& r = run.result;
  const bool passed = Passed(outcomes);
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n<title>Swarm report: " + Escape(r.run) +
      "</title>\n<style>\n"
      "body{font:14px/1.4 sans-serif;margin:24px;color:#222}table{border-collapse:collapse;margin:8px 0 20px}\n"
      "td,th{border:1px solid #ccc;padding:3px 8px;text-align:left}th{background:#f2f2f2}\n"
      ".held{color:#17692b}.failed{color:#b3261e;font-weight:bold}.chart text{font:11px sans-serif}\n"
      ".chart .title{font-weight:bold}.axis{stroke:#888}figure{margin:8px 0}\n"
      "</style></head><body>\n";
  html += "<h1>Swarm report: " + Escape(r.run) + "</h1>\n";
  html += std::string("<p id=\"verdict\" class=\"") + (passed ? "held\">Every threshold held" : "failed\">A threshold failed") +
          "</p>\n";
  html += "<p>" + std::to_string(r.clients) + " clients in " + std::to_string(run.shards.size()) + " shard(s), " +
          std::to_string(r.series.size()) + " s; " + std::to_string(r.boots) + " of " + std::to_string(r.bootsStarted) +
          " boots done, " + std::to_string(r.requests) + " session requests answered, " +
          std::to_string(r.errors.Total()) + " errors.</p>\n";

  html += "<h2>Thresholds</h2>\n<table id=\"thresholds\">\n" + Row({"threshold", "outcome", "detail"}, "th");
  for (const auto& o : outcomes)
    html += Row({Escape(o.expression),
                 std::string("<span class=\"") + (o.held ? "held\">held" : "failed\">failed") + "</span>",
                 Escape(o.message)});
  if (outcomes.empty()) html += Row({"(none given)", "", ""});
  html += "</table>\n";

  // The mean is divided in place and not passed to Ms, whose whole-number parameter would drop its
  // fraction.
  html += "<h2>Figures (ms)</h2>\n<table id=\"figures\">\n" +
          Row({"histogram", "count", "min", "p50", "p95", "p99", "p99.9", "max", "mean"}, "th");
  for (const auto& [name, h] : r.histograms)
    html += Row({Escape(name), std::to_string(h.Count()), Number(Ms(h.Min())), Number(Ms(h.Percentile(0.5))),
                 Number(Ms(h.Percentile(0.95))), Number(Ms(h.Percentile(0.99))), Number(Ms(h.Percentile(0.999))),
                 Number(Ms(h.Max())), Number(h.Mean() / 1000.0)});
  html += "</table>\n";
  html += "<table id=\"totals\">\n" +
          Row({"boots per second", Number(r.BootsPerSecond())}) +
          Row({"requests per second", Number(r.RequestsPerSecond())}) +
          Row({"peak live sessions", std::to_string(r.PeakSessions())}) +
          Row({"clients lost", std::to_string(r.errors.Count(ErrorKind::kLost))}) + "</table>\n";

  html += "<h2>Over time</h2>\n";
  Line p50{"p50", "#1f77b4", {}, {}}, p95{"p95", "#ff7f0e", {}, {}}, p99{"p99", "#d62728", {}, {}};
  Line requests{"requests/s", "#2ca02c", {}, {}}, boots{"boots/s", "#9467bd", {}, {}};
  Line errors{"errors/s", "#d62728", {}, {}}, sessions{"live sessions", "#1f77b4", {}, {}};
  for (const Bin& bin : Bins(r)) {
    const double seconds = bin.seconds;
    if (!bin.session.Empty()) {
      // The pointers let the loop append to the lines declared above, and the first element names
      // std::pair so that the list has a type.
      for (auto [line, q] : {std::pair{&p50, 0.5}, {&p95, 0.95}, {&p99, 0.99}}) {
        line->seconds.push_back(bin.second);
        line->values.push_back(Ms(bin.session.Percentile(q)));
      }
    }
    // These rates repeat the arithmetic of ChartPoints on the same bins; changing one without the
    // other makes the page and the JSON disagree.
    for (auto [line, v] : {std::pair{&requests, static_cast<double>(bin.session.Count())},
                           {&boots, static_cast<double>(bin.boots)}, {&errors, static_cast<double>(bin.errors)}}) {
      line->seconds.push_back(bin.second);
      line->values.push_back(v / seconds);
    }
    sessions.seconds.push_back(bin.second);
    sessions.values.push_back(static_cast<double>(bin.sessions));
  }
  // The axis length is the series in seconds, not the number of bins, because each point's x is
  // the second its bin starts at.
  const auto runSeconds = static_cast<std::uint32_t>(r.series.size());
  html += Chart("Session latency", "ms", {p50, p95, p99}, runSeconds);
  html += Chart("Throughput", "per second", {requests, boots}, runSeconds);
  html += Chart("Errors", "per second", {errors}, runSeconds);
  html += Chart("Live sessions", "sessions", {sessions}, runSeconds);

  html += "<h2>Errors</h2>\n<table id=\"errors\">\n" + Row({"kind", "text", "count"}, "th");
  for (ErrorKind kind : kErrorKinds)
    for (const auto& [text, n] : r.errors.Details(kind))
      html += Row({std::string(ErrorKindName(kind)), Escape(text), std::to_string(n)});
  html += "</table>\n";

  html += "<h2>Shards</h2>\n<table id=\"shards\">\n" + Row({"shard", "clients", "state", "file"}, "th");
  for (const ShardStatus& s : run.shards)
    html += Row({std::to_string(s.index), std::to_string(s.clients),
                 s.missing ? "<span class=\"failed\">missing: clients lost</span>" : "reported", Escape(s.file)});
  // A file that was not found cannot tell which shard it held, so it gets a question mark; the
  // same loss may also stand above as a missing shard.
  for (const std::string& f : run.missingFiles)
    html += Row({"?", "", "<span class=\"failed\">file not found</span>", Escape(f)});
  html += "</table>\n</body></html>\n";
  return html;
}

void WriteReport(const std::string& folder, const RunResult& run, const std::vector<Threshold::Outcome>& outcomes) {
  // Two separate writes, JSON first: if the page fails, the new JSON is already in place. The
  // replace handler keeps text that is not valid UTF-8, such as a file name, from making dump
  // throw.
  engine::WriteFileAtomically(folder + "/report.json", ReportJson(run, outcomes).dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
  engine::WriteFileAtomically(folder + "/report.html", ReportHtml(run, outcomes));
}

}  // namespace loadtest
