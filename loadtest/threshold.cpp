/*
 * Turns a pass or fail rule such as "session.p99<200ms" into a Threshold and checks it against a
 * load test's result. Parse reads metric, comparison, number and unit from left to right, then
 * decides from the metric which units fit and which kind of value it is; whatever does not fit
 * ends in Refuse, which throws. Evaluate relies on those checks: it picks the value by the stored
 * names, converts it to the rule's unit, compares, and writes a message with the value seen.
 * EvaluateAll does this for a list of rules.
 */
#include "loadtest/threshold.h"

#include <cstdio>
#include <cstdlib>

#include "engine/error.h"
#include "engine/nearest_names.h"

namespace loadtest {
namespace {

constexpr std::string_view kAccepted =
    "write METRIC OP NUMBER [UNIT] with OP one of <, <=, >, >=, as in 'session.p99<200ms', "
    "'boot.p95<=3s', 'errors<0.1%', 'errors<5' or 'boots_per_second>=10'; metrics: "
    "<histogram>.<p50|p90|p95|p99|p999|min|max|mean|count>, errors, errors.<kind>, boots, "
    "requests, sessions, boots_per_second, requests_per_second";

// Parse counts on this not returning: the code after a failed check assumes that the check passed.
[[noreturn]] void Refuse(std::string_view expression, const std::string& what) {
  throw engine::HostError("bad threshold '" + std::string(expression) + "': " + what + "; " +
                          std::string(kAccepted));
}

// Capitals are left out, so they end a name. Dots are let in because they separate a histogram
// from its statistic.
bool NameChar(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-'; }

// Up to `decimals` decimals, trailing zeros dropped; a tiny non-zero value keeps three digits.
std::string Trimmed(double value, int decimals = 3) {
  char text[64];
  // Fixed decimals would print such a value as 0.000. With three significant digits 0.0001234
  // reads as 0.000123.
  if (value != 0 && value < 0.001 && value > -0.001)
    std::snprintf(text, sizeof text, "%.3g", value);
  else
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string s = text;
  // Zeros may be dropped only after a decimal point and without an exponent: stripping "1e-10"
  // would turn it into "1e-1". In the usual case "200.000" loses its zeros here and its point
  // below.
  if (s.find('.') == std::string::npos || s.find('e') != std::string::npos) return s;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  // A negative zero prints as "-0.000" and would otherwise keep its sign.
  return s == "-0" ? "0" : s;
}

// A percentile's quantile from its digits: "99" 0.99, "999" 0.999, "50" 0.5.
bool Quantile(std::string_view stat, double& q) {
  // "p100" or "p990" would read as 0.1 and 0.99: refused, so nobody gets the 10th percentile for max.
  if (stat.size() < 3 || stat.size() > 7 || stat[0] != 'p' || (stat.size() > 3 && stat.back() == '0')) return false;
  // With digits alone left, strtod below reads the whole text and meets no sign, point or
  // exponent.
  for (char c : stat.substr(1))
    if (c < '0' || c > '9') return false;
  q = std::strtod(("0." + std::string(stat.substr(1))).c_str(), nullptr);
  // "p00" passes the checks above but gives 0, which is not a percentile.
  return q > 0;
}

// The divisor that takes microseconds to the unit. Whatever is not s or ms counts as microseconds,
// which holds because Parse lets a time have us, ms or s and no other unit.
double MicrosPer(std::string_view unit) { return unit == "s" ? 1e6 : unit == "ms" ? 1e3 : 1.0; }

}  // namespace

// One index moves through the text and each part begins where the one before ended. The spaces
// between parts are optional, so " session.p50 <= 50100 us " parses as well.
Threshold Threshold::Parse(std::string_view expression) {
  Threshold t;
  std::size_t i = 0;
  auto skipSpaces = [&] {
    while (i < expression.size() && (expression[i] == ' ' || expression[i] == '\t')) ++i;
  };
  skipSpaces();
  const std::size_t metricStart = i;
  while (i < expression.size() && NameChar(expression[i])) ++i;
  t.metric_ = std::string(expression.substr(metricStart, i - metricStart));
  if (t.metric_.empty()) Refuse(expression, "it does not start with a metric");
  if (t.metric_.size() > kMaxNameBytes) Refuse(expression, "the metric name is too long");
  skipSpaces();
  // The equals sign must follow directly. In "< =5" the comparison is taken as "<", and the number
  // that should come next is then found empty.
  if (i < expression.size() && expression[i] == '<') {
    ++i;
    t.op_ = Op::kLess;
  } else if (i < expression.size() && expression[i] == '>') {
    ++i;
    t.op_ = Op::kGreater;
  } else {
    Refuse(expression, i < expression.size() ? "'" + std::string(1, expression[i]) + "' is not a comparison"
                                             : "there is no comparison after '" + t.metric_ + "'");
  }
  if (i < expression.size() && expression[i] == '=') {
    ++i;
    t.op_ = t.op_ == Op::kLess ? Op::kLessEqual : Op::kGreaterEqual;
  }
  skipSpaces();
  // Signs and exponents are not part of a number here, so a limit cannot be negative.
  const std::size_t numberStart = i;
  while (i < expression.size() && ((expression[i] >= '0' && expression[i] <= '9') || expression[i] == '.')) ++i;
  t.number_ = std::string(expression.substr(numberStart, i - numberStart));
  const auto dot = t.number_.find('.');
  // What gets past this is digits with at most one point between them, so strtod cannot stop
  // halfway. The text is kept next to the converted limit so that messages show the number as it
  // was typed.
  if (t.number_.empty() || t.number_.size() > 20 || t.number_.front() == '.' || t.number_.back() == '.' ||
      (dot != std::string::npos && t.number_.find('.', dot + 1) != std::string::npos))
    Refuse(expression, t.number_.empty() ? "there is no number to compare with (a number from 0 up)"
                                         : "'" + t.number_ + "' is not a number");
  t.limit_ = std::strtod(t.number_.c_str(), nullptr);
  skipSpaces();
  // The unit runs to the next space whatever it contains, so "200msx" gives the unit "msx", which
  // needUnit refuses below.
  const std::size_t unitStart = i;
  while (i < expression.size() && expression[i] != ' ' && expression[i] != '\t') ++i;
  t.unit_ = std::string(expression.substr(unitStart, i - unitStart));
  skipSpaces();
  if (i != expression.size()) Refuse(expression, "there is more after the unit '" + t.unit_ + "'");

  // What the metric is, and which units it takes.
  const std::string& m = t.metric_;
  // Returns if the unit is on the list, where an empty entry means that none is needed, and throws
  // otherwise.
  auto needUnit = [&](std::initializer_list<std::string_view> units, std::string_view what) {
    for (std::string_view u : units)
      if (t.unit_ == u) return;
    Refuse(expression, (t.unit_.empty() ? std::string("there is no unit") : "the unit '" + t.unit_ + "' does not fit") +
                           ": " + m + " " + std::string(what));
  };
  // The fixed names come before the histogram form, so what follows "errors." is read as an error
  // kind and not as a statistic. The prefix is seven characters long, hence substr(7).
  if (m == "errors" || m.starts_with("errors.")) {
    ErrorKind kind;
    if (m != "errors" && !ErrorKindOf(std::string_view(m).substr(7), kind))
      Refuse(expression, "'" + m.substr(7) + "' is not an error kind (dialog, logon, timeout, lua, crash, hang, lost)");
    needUnit({"", "%"}, "is a count (errors<5) or a share of the operations (errors<0.1%)");
    // The unit alone decides the meaning: "errors<5" limits the number of errors, "errors<5%"
    // their share of the operations.
    t.kind_ = t.unit_ == "%" ? Kind::kShare : Kind::kCount;
  } else if (m == "boots" || m == "requests" || m == "sessions") {
    needUnit({""}, "is a count, with no unit");
    t.kind_ = Kind::kCount;
  } else if (m == "boots_per_second" || m == "requests_per_second") {
    needUnit({"", "/s"}, "is a number per second, with no unit");
    t.kind_ = Kind::kRate;
  } else {
    // The last dot is the separator because histogram names may contain dots: "boot.login.p95" is
    // p95 of "boot.login". A dot in first place is refused, so histogram_ is not empty for these
    // metrics, and Evaluate tells them apart by that.
    const auto lastDot = m.rfind('.');
    // Quantile is called here just to check the digits; Evaluate works the fraction out again from
    // stat_.
    double q = 0;
    const std::string stat = lastDot == std::string::npos ? "" : m.substr(lastDot + 1);
    if (lastDot == std::string::npos || lastDot == 0 ||
        !(stat == "min" || stat == "max" || stat == "mean" || stat == "count" || Quantile(stat, q)))
      Refuse(expression, "'" + m + "' is not a metric" +
                             (stat.starts_with("p") ? std::string(" (a percentile is p and two or more digits read as a "
                                                                  "fraction: p50, p99, p999; the largest is max)")
                                                    : std::string()));
    t.histogram_ = m.substr(0, lastDot);
    t.stat_ = stat;
    if (stat == "count") {
      needUnit({""}, "is a count, with no unit");
      t.kind_ = Kind::kCount;
    } else {
      needUnit({"us", "ms", "s"}, "is a time: give us, ms or s");
      t.kind_ = Kind::kTime;
    }
  }
  return t;
}

// Uses the number as typed, not the converted limit, so "0.1" cannot come back changed by
// rounding.
std::string Threshold::Text() const {
  const char* op = op_ == Op::kLess ? "<" : op_ == Op::kLessEqual ? "<=" : op_ == Op::kGreater ? ">" : ">=";
  std::string unit = unit_ == "%" || unit_.empty() ? unit_ : " " + unit_;
  return metric_ + " " + op + " " + number_ + unit;
}

Threshold::Outcome Threshold::Evaluate(const Result& result) const {
  Outcome out;
  out.expression = Text();
  // Skips the metric and the one space that Text puts after it.
  const std::string rule = Text().substr(metric_.size() + 1);  // "< 200 ms"
  double value = 0;
  if (!histogram_.empty()) {
    auto it = result.histograms.find(histogram_);
    // A metric without values does not hold, even for an upper limit: a run that measured nothing
    // must not pass for a fast one.
    if (it == result.histograms.end() || it->second.Empty()) {
      std::string why = "no values were measured";
      // The session and boot histograms are standard names, so their absence means that nothing
      // was recorded. Another name may be a typo, and the closest existing names are offered if
      // there are some.
      if (it == result.histograms.end() && histogram_ != kSessionHistogram && histogram_ != kBootHistogram) {
        std::vector<std::string> names;
        for (const auto& [name, h] : result.histograms) names.push_back(name);
        const std::string hint = engine::DidYouMean(engine::NearestNames(histogram_, names));
        why = "this run has no histogram '" + histogram_ + "'" + (hint.empty() ? "" : " (" + hint + ")");
      }
      out.message = metric_ + " has no value: " + why + ", so the threshold " + rule + " cannot hold";
      return out;
    }
    const Histogram& h = it->second;
    double q = 0;
    // In the last case the comma operator makes Quantile fill q before Percentile reads it. For
    // "count" the value is a plain number in spite of the variable's name, so the next statement
    // converts times alone.
    double micros = stat_ == "min"     ? static_cast<double>(h.Min())
                    : stat_ == "max"   ? static_cast<double>(h.Max())
                    : stat_ == "mean"  ? h.Mean()
                    : stat_ == "count" ? static_cast<double>(h.Count())
                                       : (Quantile(stat_, q), static_cast<double>(h.Percentile(q)));
    value = kind_ == Kind::kTime ? micros / MicrosPer(unit_) : micros;
  } else if (metric_ == "errors" || metric_.starts_with("errors.")) {
    ErrorKind kind{};
    const bool one = metric_ != "errors" && ErrorKindOf(std::string_view(metric_).substr(7), kind);
    const double errors = static_cast<double>(one ? result.errors.Count(kind) : result.errors.Total());
    if (kind_ == Kind::kShare) {
      const double operations = static_cast<double>(result.Operations());
      // Without operations the share is set to 0. Dividing would give NaN when there are no errors
      // either, and NaN fails all four comparisons.
      value = operations == 0 ? 0 : 100.0 * errors / operations;
    } else {
      value = errors;
    }
  } else if (metric_ == "boots") {
    value = static_cast<double>(result.boots);
  } else if (metric_ == "requests") {
    value = static_cast<double>(result.requests);
  } else if (metric_ == "sessions") {
    // The highest number of live sessions is what counts, not the last one.
    value = static_cast<double>(result.PeakSessions());
  } else if (metric_ == "boots_per_second") {
    value = result.BootsPerSecond();
  } else {
    // Parse admits no other metric, so what is left here is requests_per_second.
    value = result.RequestsPerSecond();
  }
  out.value = value;
  // The comparison uses the full value while the message rounds it, so a value just under the
  // limit can be printed as equal to it and still hold.
  switch (op_) {
    case Op::kLess: out.held = value < limit_; break;
    case Op::kLessEqual: out.held = value <= limit_; break;
    case Op::kGreater: out.held = value > limit_; break;
    case Op::kGreaterEqual: out.held = value >= limit_; break;
  }
  const std::string unit = unit_ == "%" || unit_.empty() ? unit_ : " " + unit_;
  // Times keep up to six decimals so that microseconds stay visible in seconds: 99071 us reads as
  // 0.099071 s, where three decimals would leave 0.099.
  out.message = metric_ + " was " + Trimmed(value, kind_ == Kind::kTime ? 6 : 3) + unit + (out.held ? ", within " : ", the threshold is ") + rule;
  return out;
}

// Outcomes come in the order of the thresholds, and a failed one does not stop the rest, so a
// report can list them all.
std::vector<Threshold::Outcome> EvaluateAll(const std::vector<Threshold>& thresholds, const Result& result) {
  std::vector<Threshold::Outcome> outcomes;
  outcomes.reserve(thresholds.size());
  for (const Threshold& t : thresholds) outcomes.push_back(t.Evaluate(result));
  return outcomes;
}

}  // namespace loadtest
