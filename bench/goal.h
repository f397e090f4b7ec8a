// Figures as scripts/bench reads them from a benchmark's counters: a figure with a goal is named
// "<figure> <= <goal>" or "<figure> >= <goal>"; a scale figure (no goal, reported to show how cost
// grows) is named "scale <figure>". Other counters are details printed only by the binary itself.
#pragma once

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

namespace bench {

inline std::string GoalText(double goal) {
  std::ostringstream out;
  out << goal;
  return out.str();
}

// `value` must stay at or below `goal`.
inline void AtMost(benchmark::State& state, const std::string& figure, double value, double goal) {
  state.counters[figure + " <= " + GoalText(goal)] = value;
}

// `value` must reach at least `goal`.
inline void AtLeast(benchmark::State& state, const std::string& figure, double value, double goal) {
  state.counters[figure + " >= " + GoalText(goal)] = value;
}

inline void Scale(benchmark::State& state, const std::string& figure, double value) {
  state.counters["scale " + figure] = value;
}

}  // namespace bench
