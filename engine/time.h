// engine::Time (the frame's time facts) and the clocks that drive it. Times are kept as
// integer nanoseconds inside, so a virtual clock stepped by 0.1 s reaches exactly 3 s after 30
// frames and a "wait 3 s" ends on the frame that crosses 3 s, not one frame early or late.
// Every span that feeds the clock is bounded: a time scale from 0 to kMaxTimeScale, spans of at
// most kMaxSeconds, so no sum of times can overflow. Main thread only, except OutsideWait.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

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

// One answer the process waits for from outside: an HTTP request or bundle download in flight, a
// socket connect, a sent request awaiting its response. Held from the start of the wait until its
// answer (or its failure) has reached whoever waits; SkippingClock reads the count. Any thread.
class OutsideWait {
 public:
  OutsideWait();
  ~OutsideWait() { Release(); }
  OutsideWait(OutsideWait&& other) noexcept : held_(std::exchange(other.held_, false)) {}
  OutsideWait& operator=(OutsideWait&& other) noexcept;
  OutsideWait(const OutsideWait&) = delete;
  OutsideWait& operator=(const OutsideWait&) = delete;

  // Ends the wait now (once; later calls do nothing).
  void Release();
  bool held() const { return held_; }

  // Waits held now, in the whole process.
  static int Outstanding();
  // Counts every start and end of a wait, so a wait begun and ended between two looks is seen.
  static std::uint64_t Changes();

 private:
  bool held_ = true;
};

// Virtual time that skips only what the client waits for itself: a sleep (frame pacing) jumps
// ahead at once while no outside wait is outstanding. While one is, or was since the last look,
// the clock follows the real clock and never gets ahead of it, so a loopback exchange is fast
// and a silent server still takes real seconds to time out (`orbhost run --virtual-time`).
// `real` is the real time source (a fake in tests).
class SkippingClock : public Clock {
 public:
  explicit SkippingClock(std::unique_ptr<Clock> real);
  std::int64_t NowNanoseconds() override;
  void SleepFor(std::int64_t nanoseconds) override;

  // Virtual time that passed while it followed the real clock, and time it jumped over.
  std::int64_t followedNanoseconds() const { return followed_; }
  std::int64_t skippedNanoseconds() const { return skipped_; }

 private:
  void Follow();

  std::unique_ptr<Clock> real_;
  std::int64_t now_ = 0;
  std::int64_t realSeen_ = 0;
  std::uint64_t changesSeen_ = 0;
  std::int64_t followed_ = 0;
  std::int64_t skipped_ = 0;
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
