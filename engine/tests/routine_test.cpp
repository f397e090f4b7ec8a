/*
 * Runs coroutines on a MonoBehaviour under a clock the test moves by hand. StartCoroutine runs a
 * routine up to its first wait, and each frame then resumes those whose wait is over; the returned
 * handle tells whether a routine has ended. Most routines append to the host's `steps`, which
 * shows when and in what order they ran. The tests cover game and real time, frame phases, nested
 * waits, endings forced by the owning object, and the limits of the clock.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/error.h"
#include "engine/game_object.h"
#include "engine/testing/world_test.h"
#include "engine/world.h"
#include "engine/time.h"

namespace {

using engine::GameObject;
using engine::Routine;
using engine::Time;

// Collects what routines and components did, in order; a test can point several writers at the
// same list.
struct Host : engine::MonoBehaviour {
  std::vector<std::string> steps;
};

class Routines : public engine::testing::WorldTest {
 protected:
  Host* host = nullptr;
  void SetUp() override {
    WorldTest::SetUp();
    host = GameObject::Create("host")->AddComponent<Host>();
  }
};

// The pointer is copied into the coroutine, the object is not, so the host must still exist
// whenever the routine resumes. The frame number in the last step shows when the wait ended.
Routine WaitSeconds(Host* h, double s) {
  h->steps.push_back("begin");
  co_await engine::WaitForSeconds{s};
  h->steps.push_back("end@" + std::to_string(Time::frameCount()));
}

TEST_F(Routines, FirstStepRunsInsideStartCoroutine) {
  host->StartCoroutine(WaitSeconds(host, 1));
  EXPECT_EQ(host->steps, (std::vector<std::string>{"begin"}));
}

TEST_F(Routines, ThreeSecondWaitEndsOnTheFrameThatCrossesThreeSeconds) {
  auto handle = host->StartCoroutine(WaitSeconds(host, 3));
  advance(2.9, 0.1);  // frames 1..29, time 2.9
  EXPECT_FALSE(handle.done());
  runFrames(1, 0.1);  // frame 30, time 3.0
  EXPECT_TRUE(handle.done());
  EXPECT_EQ(host->steps.back(), "end@30");
}

TEST_F(Routines, GameTimeWaitsFollowTheTimeScaleAndRealtimeWaitsDoNot) {
  // At half scale one real second is 0.5 seconds of game time. The real-time wait ends after the
  // first advance, the game-time wait only after the second, at 1.0.
  Time::timeScale(0.5);
  auto game = host->StartCoroutine(WaitSeconds(host, 1));
  auto real = host->StartCoroutine([]() -> Routine { co_await engine::WaitForSecondsRealtime{1}; }());
  advance(1, 0.25);
  EXPECT_FALSE(game.done());
  EXPECT_TRUE(real.done());
  advance(1, 0.25);
  EXPECT_TRUE(game.done());
}

// A debugger holding the game: the time of the hold shows in no frame and in no wait.
TEST_F(Routines, TimeHeldStillShowsInNoFrameAndNoWait) {
  auto game = host->StartCoroutine(WaitSeconds(host, 1));
  auto real = host->StartCoroutine([]() -> Routine { co_await engine::WaitForSecondsRealtime{1}; }());
  runFrames(1, 0.5);
  engine::World::Get().HoldClock();
  engine::World::Get().HoldClock();  // holds nest
  clock().Advance(60);
  // 60 seconds have passed on the clock under the hold, yet real time still reads 0.5.
  EXPECT_EQ(Time::realtimeSinceStartup(), 0.5);
  engine::World::Get().ReleaseClock();
  // One of the two holds is left, so these 60 seconds must not count either.
  clock().Advance(60);
  engine::World::Get().ReleaseClock();
  runFrames(1, 0.25);
  EXPECT_EQ(Time::deltaTime(), 0.25);
  // 0.5 from the frame before the hold plus 0.25 after it. The 120 held seconds appear nowhere,
  // and both one-second waits still have 0.25 to go.
  EXPECT_EQ(Time::time(), 0.75);
  EXPECT_EQ(Time::realtimeSinceStartup(), 0.75);
  EXPECT_FALSE(game.done());
  EXPECT_FALSE(real.done());
  runFrames(1, 0.25);
  EXPECT_TRUE(game.done());
  EXPECT_TRUE(real.done());
}

TEST_F(Routines, NextFrameAndEndOfFrameResumeInTheirPhases) {
  struct Probe : engine::MonoBehaviour {
    std::vector<std::string>* log;
    void Update() override { log->push_back("Update"); }
    void LateUpdate() override { log->push_back("LateUpdate"); }
  };
  auto* probe = host->gameObject()->AddComponent<Probe>();
  // Probe and routine write to the same list, so it shows how their steps interleave. The pointer
  // must be set before the first frame, because Update uses it unchecked.
  probe->log = &host->steps;
  // The host comes in as a parameter, not a capture: parameters are copied into the coroutine,
  // while captures would live in the temporary lambda, which is gone when the routine resumes.
  host->StartCoroutine([](Host* h) -> Routine {
    co_await engine::NextFrame{};
    h->steps.push_back("next-frame");
    co_await engine::WaitForEndOfFrame{};
    h->steps.push_back("end-of-frame");
  }(host));
  runFrames(1);
  EXPECT_EQ(host->steps, (std::vector<std::string>{"Update", "next-frame", "LateUpdate", "end-of-frame"}));
}

// Has no engine base class: a keepWaiting method is enough for a routine to wait on it through a
// shared_ptr.
struct Flag {
  bool ready = false;
  bool keepWaiting() const { return !ready; }
};

TEST_F(Routines, WaitsOnWaitablesAndOnOtherRoutines) {
  auto flag = std::make_shared<Flag>();
  auto child = host->StartCoroutine([](std::shared_ptr<Flag> f) -> Routine { co_await f; }(flag));
  auto parent = host->StartCoroutine([](engine::Coroutine c, Host* h) -> Routine {
    co_await c;
    h->steps.push_back("child done");
    co_await [](Host* hh) -> Routine {
      co_await engine::NextFrame{};
      hh->steps.push_back("nested");
    }(h);
    h->steps.push_back("after nested");
  }(child, host));
  runFrames(3);
  // The parent waits on the child, and the child on the flag, so no number of frames ends either
  // while `ready` is false.
  EXPECT_FALSE(parent.done());
  flag->ready = true;
  runFrames(4);
  EXPECT_TRUE(parent.done());
  EXPECT_EQ(host->steps, (std::vector<std::string>{"child done", "nested", "after nested"}));
}

TEST_F(Routines, EndWithTheirObjectButNotWhenTheComponentIsDisabled) {
  auto a = host->StartCoroutine(WaitSeconds(host, 1));
  host->enabled(false);
  advance(1.1, 0.1);
  EXPECT_TRUE(a.done());
  // rfind with position 0 tests for a prefix; the frame number is left open.
  EXPECT_EQ(host->steps.back().rfind("end@", 0), 0u);

  host->enabled(true);
  auto b = host->StartCoroutine(WaitSeconds(host, 1));
  host->gameObject()->SetActive(false);
  // Checked before any frame runs: deactivating the object ends its routines at once, unlike
  // disabling the component above.
  EXPECT_TRUE(b.done());
  host->gameObject()->SetActive(true);
  auto c = host->StartCoroutine(WaitSeconds(host, 1));
  engine::DestroyImmediate(host->gameObject());
  EXPECT_TRUE(c.done());
  advance(2, 0.1);
  // Routines that were cut short must also leave the world's list, not just report done.
  EXPECT_EQ(engine::World::Get().routineCount(), 0u);
}

TEST_F(Routines, ARoutineThatDestroysItsOwnObjectEndsCleanly) {
  auto r = host->StartCoroutine([](Host* h) -> Routine {
    co_await engine::NextFrame{};
    // The routine destroys its owner while its own body is running, so its frame has to stay valid
    // until the next wait. `h` must not be used after this line.
    engine::DestroyImmediate(h->gameObject());
    co_await engine::NextFrame{};
  }(host));
  runFrames(3);
  EXPECT_TRUE(r.done());
}

TEST_F(Routines, AnExceptionEndsOnlyThatRoutine) {
  auto bad = host->StartCoroutine([]() -> Routine {
    co_await engine::NextFrame{};
    throw engine::HostError("routine failed");
  }());
  // Started next to the failing routine and due after it, so it shows that the exception did not
  // stop the others from being resumed.
  auto good = host->StartCoroutine(WaitSeconds(host, 0.2));
  advance(0.5, 0.1);
  EXPECT_TRUE(bad.done());
  EXPECT_TRUE(good.done());
  EXPECT_TRUE(log().Contains("engine::HostError: routine failed"));
}

TEST_F(Routines, StartingOnAnInactiveObjectFailsWithALog) {
  host->gameObject()->SetActive(false);
  auto r = host->StartCoroutine(WaitSeconds(host, 1));
  // A refused start still returns a handle that can be asked, already done. The empty `steps`
  // proves the body never ran, not even up to "begin".
  EXPECT_TRUE(r.done());
  EXPECT_TRUE(host->steps.empty());
  EXPECT_TRUE(log().Contains("Coroutine couldn't be started because the game object 'host' is inactive!"));
}

TEST_F(Routines, TheClockRefusesAScaleItCannotUseAndBoundsEverySpan) {
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -0.5,
                     engine::kMaxTimeScale * 2, 1e300})
    EXPECT_THROW(Time::timeScale(bad), engine::HostError) << bad;
  Time::timeScale(engine::kMaxTimeScale);
  EXPECT_EQ(Time::timeScale(), engine::kMaxTimeScale);
  EXPECT_THROW(engine::CheckSeconds(std::numeric_limits<double>::infinity(), "a wait"), engine::HostError);
  // A negative span is allowed and comes back unchanged; only a span that is not usable as a
  // number of seconds is refused.
  EXPECT_EQ(engine::CheckSeconds(-2, "a wait"), -2);

  // Spans from C++ callers are held at the clock's limit instead of overflowing it.
  EXPECT_EQ(engine::SecondsToNanoseconds(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(engine::SecondsToNanoseconds(1e300), engine::SecondsToNanoseconds(engine::kMaxSeconds));
  // Infinity is held at the longest span, so this wait is finite and can end. The hugely negative
  // one is over by the next frame.
  auto longest = host->StartCoroutine(WaitSeconds(host, std::numeric_limits<double>::infinity()));
  auto now = host->StartCoroutine(WaitSeconds(host, -1e300));
  runFrames(1);
  EXPECT_TRUE(now.done());
  EXPECT_FALSE(longest.done());
  // At the largest scale, frames of the longest span: game time saturates, it never wraps.
  for (int i = 0; i < 5; ++i) advance(1e300, 1e300);
  // Game time has now passed the longest span, so even the wait that asked for infinity is over.
  EXPECT_TRUE(longest.done());
  EXPECT_DOUBLE_EQ(Time::deltaTime(), 9e9);
  // A count that wrapped around would have turned negative or small; being above the largest
  // single frame shows that time kept growing.
  EXPECT_GT(Time::time(), 9e9);
}

}  // namespace
