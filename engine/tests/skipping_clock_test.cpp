// The clock of `--virtual-time`: it jumps over the client's own waits and follows real time while
// an answer from outside is outstanding. Its real time source here is a VirtualClock the test
// moves, so nothing depends on the machine's clock.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/game_object.h"
#include "engine/testing/world_test.h"
#include "engine/time.h"
#include "engine/world.h"

namespace engine {
namespace {

constexpr std::int64_t kSecond = 1'000'000'000;

struct FakeRealTime {
  VirtualClock* real = nullptr;
  std::unique_ptr<SkippingClock> clock;
  FakeRealTime() {
    auto owned = std::make_unique<VirtualClock>();
    real = owned.get();
    clock = std::make_unique<SkippingClock>(std::move(owned));
  }
};

TEST(SkippingClock, JumpsOverItsOwnWaitsAndFollowsRealTimeWhileAnAnswerIsOutstanding) {
  ASSERT_EQ(OutsideWait::Outstanding(), 0) << "a wait left over from another test";
  FakeRealTime t;
  SkippingClock& clock = *t.clock;

  // Nothing outstanding: a sleep is a jump, and no real time passes for it.
  clock.SleepFor(5 * kSecond);
  EXPECT_EQ(clock.NowNanoseconds(), 5 * kSecond);
  EXPECT_EQ(t.real->NowNanoseconds(), 0);
  t.real->Advance(1);  // work of a frame: not counted while nothing waits
  EXPECT_EQ(clock.NowNanoseconds(), 5 * kSecond);

  {
    OutsideWait wait;
    EXPECT_EQ(OutsideWait::Outstanding(), 1);
    t.real->Advance(2);
    EXPECT_EQ(clock.NowNanoseconds(), 7 * kSecond) << "real time passes one for one";
    clock.SleepFor(kSecond / 4);
    EXPECT_EQ(t.real->NowNanoseconds(), 3 * kSecond + kSecond / 4) << "a sleep is a real sleep";
    EXPECT_EQ(clock.NowNanoseconds(), 7 * kSecond + kSecond / 4);
    OutsideWait moved = std::move(wait);
    EXPECT_EQ(OutsideWait::Outstanding(), 1);
    moved.Release();
    moved.Release();
    EXPECT_EQ(OutsideWait::Outstanding(), 0);
  }
  // The real time up to the look after the answer still counts; then sleeps jump again.
  std::int64_t before = clock.NowNanoseconds();
  {
    OutsideWait quick;  // begun and ended between two looks (on another thread, say)
    t.real->Advance(0.5);
  }
  EXPECT_EQ(clock.NowNanoseconds(), before + kSecond / 2);
  std::int64_t realBefore = t.real->NowNanoseconds();
  clock.SleepFor(10 * kSecond);
  EXPECT_EQ(t.real->NowNanoseconds(), realBefore);
  EXPECT_EQ(clock.NowNanoseconds(), before + kSecond / 2 + 10 * kSecond);

  EXPECT_EQ(clock.skippedNanoseconds(), 15 * kSecond);
  EXPECT_EQ(clock.followedNanoseconds(), 2 * kSecond + kSecond / 4 + kSecond / 2);
}

struct Waiter : MonoBehaviour {
  bool done = false;
};

Routine WaitRealtime(Waiter* w, double seconds) {
  co_await WaitForSecondsRealtime{seconds};
  w->done = true;
}

// A routine's time limit on an answer (the boot's 6 s rule) under the frame loop: while the
// answer is outstanding, the limit takes as much real time as it says; otherwise none.
class SkippingClockWorld : public testing::WorldTest {};

TEST_F(SkippingClockWorld, ATimeLimitOnAnOutstandingAnswerTakesRealTimeAndOtherWaitsTakeNone) {
  struct Case {
    bool answerOutstanding;
    double realSecondsAtLeast, realSecondsAtMost;
  };
  for (const Case& c : {Case{true, 6, 6.1}, Case{false, 0, 0}}) {
    FakeRealTime t;
    SkippingClock* clock = t.clock.get();
    World::Reset(std::move(t.clock));
    auto* waiter = GameObject::Create("waiter")->AddComponent<Waiter>();
    std::optional<OutsideWait> answer;
    if (c.answerOutstanding) answer.emplace();
    waiter->StartCoroutine(WaitRealtime(waiter, 6));
    // World::Run's pacing, without its quit check (the application's quit lasts the process).
    for (int frame = 0; !waiter->done && frame < 100'000; ++frame) {
      World::Get().Tick();
      World::Get().clock().SleepFor(kSecond / 30);
    }
    ASSERT_TRUE(waiter->done);
    double real = static_cast<double>(t.real->NowNanoseconds()) / kSecond;
    EXPECT_GE(real, c.realSecondsAtLeast) << c.answerOutstanding;
    EXPECT_LE(real, c.realSecondsAtMost) << c.answerOutstanding;
    EXPECT_LE(clock->followedNanoseconds(), t.real->NowNanoseconds()) << "never ahead of real time";
    EXPECT_GE(Time::realtimeSinceStartup(), 6);
  }
}

}  // namespace
}  // namespace engine
