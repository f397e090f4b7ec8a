// The calling thread's CPU time as a std::chrono clock: single-threaded benchmarks time both
// sides with it, so that time the thread spends waiting for a core on a loaded machine counts
// for neither.
#pragma once

#include <time.h>

#include <chrono>

namespace bench {

struct ThreadCpuClock {
  using duration = std::chrono::nanoseconds;
  using rep = duration::rep;
  using period = duration::period;
  using time_point = std::chrono::time_point<ThreadCpuClock>;
  static constexpr bool is_steady = true;

  static time_point now() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return time_point(duration(static_cast<rep>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec));
  }
};

}  // namespace bench
