// engine::Time (the frame's time facts) and the clocks that drive it. Times are kept as
// integer nanoseconds inside, so a virtual clock stepped by 0.1 s reaches exactly 3 s after 30
// frames and a "wait 3 s" ends on the frame that crosses 3 s, not one frame early or late.
// Every span that feeds the clock is bounded: a time scale from 0 to kMaxTimeScale, spans of at
// most kMaxSeconds, so no sum of times can overflow. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace engine {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::int64_t NowNanoseconds() = 0;
  // Real clocks sleep; a virtual clock jumps forward instead.
  virtual void SleepFor(std::int64_t nanoseconds) = 0;
};

class RealClock : public Clock {
 public:
  std::int64_t NowNanoseconds() override;
  void SleepFor(std::int64_t nanoseconds) override;
};

// Time moves only when Advance is called (tests, `orbhost run --virtual-time`).
class VirtualClock : public Clock {
 public:
  std::int64_t NowNanoseconds() override { return now_; }
  void SleepFor(std::int64_t nanoseconds) override { now_ += nanoseconds; }
  void Advance(double seconds);

 private:
  std::int64_t now_ = 0;
};

inline constexpr double kMaxTimeScale = 100;
inline constexpr double kMaxSeconds = 1e9;  // about 31 years

// A span in nanoseconds, saturated to +-kMaxSeconds (NaN counts as 0).
std::int64_t SecondsToNanoseconds(double seconds);
// `seconds`, when it is finite and within +-kMaxSeconds; else throws HostError naming `what`.
double CheckSeconds(double seconds, std::string_view what);
// a + b, held at the int64 limits instead of overflowing.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b);

class Time {
 public:
  static double deltaTime();
  static double unscaledDeltaTime();
  static double time();
  static double unscaledTime();
  static double realtimeSinceStartup();
  static int frameCount();
  static double timeScale();
  // Throws HostError unless 0 <= value <= kMaxTimeScale (NaN and infinities included).
  static void timeScale(double value);

  // Game time in nanoseconds (what frame routines compare against).
  static std::int64_t timeNanoseconds();
  static std::int64_t unscaledTimeNanoseconds();
  static std::int64_t realtimeNanoseconds();
};

}  // namespace engine
