/*
 * Keeps time as integer nanoseconds, runs the clocks on it and hands out the frame's times in
 * seconds. Outside waits record their starts and ends in two process-wide atomics, which
 * SkippingClock reads to decide whether real time counts or a sleep is jumped over. The Time
 * getters hold no state and read the World's on each call.
 */
#include "engine/time.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <thread>

#include "engine/error.h"
#include "engine/world.h"

namespace engine {

std::int64_t SecondsToNanoseconds(double seconds) {
  // NaN would pass through clamp, and llround gives no defined result for it. The clamp limits the
  // product to 1e9 * 1e9 = 1e18, within int64's 9.2e18.
  if (std::isnan(seconds)) return 0;
  return std::llround(std::clamp(seconds, -kMaxSeconds, kMaxSeconds) * 1e9);
}

double CheckSeconds(double seconds, std::string_view what) {
  if (std::isfinite(seconds) && std::fabs(seconds) <= kMaxSeconds) return seconds;
  throw HostError(std::string(what) + " must be a finite number of seconds from -" + NumberText(kMaxSeconds) +
                  " to " + NumberText(kMaxSeconds) + ", got " + NumberText(seconds));
}

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  // Only two terms of the same sign can overflow, so the sign of b tells which limit was passed.
  return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

std::int64_t RealClock::NowNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void RealClock::SleepFor(std::int64_t nanoseconds) {
  if (nanoseconds > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(nanoseconds));
}

void VirtualClock::Advance(double seconds) {
  if (seconds > 0) now_ = SaturatingAdd(now_, SecondsToNanoseconds(seconds));
}

namespace {
std::atomic<int> outstandingWaits{0};
std::atomic<std::uint64_t> waitChanges{0};
}  // namespace

OutsideWait::OutsideWait() {
  outstandingWaits.fetch_add(1);
  waitChanges.fetch_add(1);
}

OutsideWait& OutsideWait::operator=(OutsideWait&& other) noexcept {
  // Self-assignment must not end the wait. Taking over the other's wait leaves the counters alone,
  // since it is still the same wait.
  if (this != &other) {
    Release();
    held_ = std::exchange(other.held_, false);
  }
  return *this;
}

void OutsideWait::Release() {
  if (!std::exchange(held_, false)) return;
  outstandingWaits.fetch_sub(1);
  waitChanges.fetch_add(1);
}

int OutsideWait::Outstanding() { return outstandingWaits.load(); }
std::uint64_t OutsideWait::Changes() { return waitChanges.load(); }

SkippingClock::SkippingClock(std::unique_ptr<Clock> real)
    : real_(std::move(real)), realSeen_(real_->NowNanoseconds()), changesSeen_(OutsideWait::Changes()) {}

void SkippingClock::Follow() {
  // Changes before Outstanding: a wait that starts between the two reads is still seen.
  std::uint64_t changes = OutsideWait::Changes();
  bool waited = OutsideWait::Outstanding() > 0 || changes != changesSeen_;
  std::int64_t real = real_->NowNanoseconds();
  // With realSeen_ at 5 ms and the real clock at 8 ms, a wait adds 3 ms to now_; without one,
  // those 3 ms are dropped as realSeen_ moves on.
  if (waited && real > realSeen_) {
    now_ = SaturatingAdd(now_, real - realSeen_);
    followed_ = SaturatingAdd(followed_, real - realSeen_);
  }
  realSeen_ = std::max(realSeen_, real);
  // Keeps the count read at the top, so a wait that began and ended since then shows as a change
  // at the next look.
  changesSeen_ = changes;
}

std::int64_t SkippingClock::NowNanoseconds() {
  Follow();
  return now_;
}

void SkippingClock::SleepFor(std::int64_t nanoseconds) {
  Follow();
  if (nanoseconds <= 0) return;
  if (OutsideWait::Outstanding() == 0) {
    now_ = SaturatingAdd(now_, nanoseconds);
    skipped_ = SaturatingAdd(skipped_, nanoseconds);
    return;
  }
  // If the wait ends during this sleep, the changed count still makes Follow add the time slept.
  real_->SleepFor(nanoseconds);
  Follow();
}

namespace {
const FrameTimes& T() { return World::Get().times(); }
constexpr double kNs = 1e-9;
}  // namespace

double Time::deltaTime() { return static_cast<double>(T().deltaNs) * kNs; }
double Time::unscaledDeltaTime() { return static_cast<double>(T().unscaledDeltaNs) * kNs; }
double Time::time() { return static_cast<double>(T().timeNs) * kNs; }
double Time::unscaledTime() { return static_cast<double>(T().unscaledTimeNs) * kNs; }
double Time::realtimeSinceStartup() { return static_cast<double>(realtimeNanoseconds()) * kNs; }
int Time::frameCount() { return T().frameCount; }
double Time::timeScale() { return T().timeScale; }
void Time::timeScale(double value) {
  // The negated range also refuses NaN, which fails both comparisons.
  if (!(value >= 0 && value <= kMaxTimeScale))
    throw HostError("Time.timeScale must be a finite number from 0 to " + NumberText(kMaxTimeScale) + ", got " +
                    NumberText(value));
  World::Get().mutableTimes().timeScale = value;
}
std::int64_t Time::timeNanoseconds() { return T().timeNs; }
std::int64_t Time::unscaledTimeNanoseconds() { return T().unscaledTimeNs; }
std::int64_t Time::realtimeNanoseconds() { return World::Get().RealtimeNanoseconds(); }

}  // namespace engine
