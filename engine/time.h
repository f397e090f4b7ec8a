// engine::Time (the frame's time facts) and the clocks that drive it. Times are kept as
// integer nanoseconds inside, so a virtual clock stepped by 0.1 s reaches exactly 3 s after 30
// frames and a "wait 3 s" ends on the frame that crosses 3 s, not one frame early or late.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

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

std::int64_t SecondsToNanoseconds(double seconds);

class Time {
 public:
  static double deltaTime();
  static double unscaledDeltaTime();
  static double time();
  static double unscaledTime();
  static double realtimeSinceStartup();
  static int frameCount();
  static double timeScale();
  static void timeScale(double value);

  // Game time in nanoseconds (what frame routines compare against).
  static std::int64_t timeNanoseconds();
  static std::int64_t unscaledTimeNanoseconds();
  static std::int64_t realtimeNanoseconds();
};

}  // namespace engine
