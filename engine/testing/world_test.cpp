#include "engine/testing/world_test.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/application.h"
#include "engine/device.h"
#include "engine/frame_buffer.h"
#include "engine/input.h"
#include "engine/main_thread.h"
#include "engine/nearest_names.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/secure_store.h"

namespace engine::testing {
namespace {

// What lives for the whole process goes back to how a fresh run finds it, so no test sees what
// another left: the screen and device facts, the app's platform and state, input, the random
// sequence, the log level, the misses already warned of, the painter, and the open preferences and secure store (they open
// again, in the new root, when next used).
void ResetProcessState() {
  PlayerPrefs::Close();
  SecureStore::Close();
  FrameBuffer::SetPainter({});
  ResetDeviceFactsForTests();
  FrameBuffer::Clear();
  Application::ResetForTests();
  Input::Reset();
  Random::InitState(0);
  Debug::SetMinimumLevel(LogLevel::Log);
  ResetMissesForTests();
}

}  // namespace

void WorldTest::SetUp() {
  auto clock = std::make_unique<VirtualClock>();
  clock_ = clock.get();
  World::Reset(std::move(clock));
  MainThread::RunPosted();  // what a test without this fixture left posted, before this test's log
  log_ = std::make_shared<CaptureSink>();
  Debug::ClearSinks();
  Debug::AddSink(log_);
  Debug::AddSink(std::make_shared<StderrSink>());
  char pattern[] = "/tmp/orbhost-test-XXXXXX";
  const char* made = mkdtemp(pattern);
  ASSERT_NE(made, nullptr);
  tempDir_ = made;
  ResetProcessState();
  Application::UseRoot(tempDir_);
}

void WorldTest::TearDown() {
  // What the test left posted to the main thread runs now, in the world it was posted for, not
  // in the next test's first frame.
  MainThread::RunPosted();
  World::Reset(std::make_unique<VirtualClock>());
  ResetProcessState();
  Debug::ClearSinks();
  std::error_code ec;
  std::filesystem::remove_all(tempDir_, ec);
}

void WorldTest::runFrames(int frames, double dt) {
  for (int i = 0; i < frames; ++i) {
    clock_->Advance(dt);
    World::Get().Tick();
  }
}

void WorldTest::advance(double seconds, double dt) {
  std::int64_t target = clock_->NowNanoseconds() + SecondsToNanoseconds(seconds);
  while (clock_->NowNanoseconds() < target) {
    // The last step is shortened to land exactly on the target: 1 second in steps of 0.3 runs as
    // 0.3, 0.3, 0.3 and 0.1.
    std::int64_t step = std::min(SecondsToNanoseconds(dt), target - clock_->NowNanoseconds());
    clock_->SleepFor(step);
    World::Get().Tick();
  }
}

bool WorldTest::runUntil(const std::function<bool()>& done, double maxSeconds, double dt, double realLimitSeconds) {
  auto realDeadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realLimitSeconds);
  std::int64_t virtualDeadline = clock_->NowNanoseconds() + SecondsToNanoseconds(maxSeconds);
  // The condition is tested before the limits, so one that already holds succeeds even with a
  // limit of 0.
  while (!done()) {
    if (clock_->NowNanoseconds() >= virtualDeadline || std::chrono::steady_clock::now() >= realDeadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    runFrames(1, dt);
  }
  return true;
}

}  // namespace engine::testing
