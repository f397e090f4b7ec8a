// loadtest::Threshold: a pass/fail rule over a run's merged result, parsed from the text a user
// gives (`--threshold 'session.p99<200ms'`), evaluated to an outcome whose message names the
// rule and the value it saw ("session.p99 was 312 ms, the threshold is < 200 ms").
//
// Forms: METRIC OP NUMBER [UNIT], spaces allowed between the parts; OP is <, <=, > or >=.
//   <histogram>.<stat>   session.p99<200ms, boot.p95<=3s, boot.login.max<500ms
//                        stat: p50, p90, p95, p99, p999 (p + two or more digits: 0.<digits>),
//                        min, max, mean (a time: us, ms or s), count (a number)
//   errors, errors.<kind> a count (errors<5) or a share of the operations (errors<0.1%)
//   boots, requests, sessions (the peak of live sessions): a count
//   boots_per_second, requests_per_second: a rate
// A threshold on a histogram with no values fails (nothing measured cannot have held).
// Plain values; any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "loadtest/result.h"

namespace loadtest {

class Threshold {
 public:
  struct Outcome {
    std::string expression;  // the threshold as Text() gives it
    bool held = false;
    double value = 0;        // what was seen, in the threshold's unit
    std::string message;     // "session.p99 was 312 ms, the threshold is < 200 ms"
  };

  // Fails with a HostError saying what is wrong with `expression` and which forms are accepted.
  static Threshold Parse(std::string_view expression);

  Outcome Evaluate(const Result& result) const;
  // The threshold in one spelling: "session.p99 < 200 ms".
  std::string Text() const;
  const std::string& Metric() const { return metric_; }

 private:
  enum class Op { kLess, kLessEqual, kGreater, kGreaterEqual };
  enum class Kind { kTime, kCount, kShare, kRate };
  std::string metric_;   // "session.p99", "errors.timeout", "boots_per_second"
  std::string histogram_;  // for a histogram's stat: its name, and the stat
  std::string stat_;
  Op op_ = Op::kLess;
  Kind kind_ = Kind::kCount;
  double limit_ = 0;       // in the unit given
  std::string number_;     // as written
  std::string unit_;       // "us", "ms", "s", "%", "/s" or ""
};

// Every outcome, in the order given.
std::vector<Threshold::Outcome> EvaluateAll(const std::vector<Threshold>& thresholds, const Result& result);

}  // namespace loadtest
