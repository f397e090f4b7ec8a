#include "engine/time.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/world.h"

namespace engine {

std::int64_t SecondsToNanoseconds(double seconds) { return std::llround(seconds * 1e9); }

std::int64_t RealClock::NowNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void RealClock::SleepFor(std::int64_t nanoseconds) {
  if (nanoseconds > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(nanoseconds));
}

void VirtualClock::Advance(double seconds) {
  if (seconds > 0) now_ += SecondsToNanoseconds(seconds);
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
void Time::timeScale(double value) { World::Get().mutableTimes().timeScale = value < 0 ? 0 : value; }
std::int64_t Time::timeNanoseconds() { return T().timeNs; }
std::int64_t Time::unscaledTimeNanoseconds() { return T().unscaledTimeNs; }
std::int64_t Time::realtimeNanoseconds() { return World::Get().RealtimeNanoseconds(); }

}  // namespace engine
