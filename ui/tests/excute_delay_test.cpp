/*
 * Checks delayed actions, each carried by a game object of its own that is removed after the
 * action has run. Actions record their name and the unscaled time, while the delay itself counts
 * scaled game time, so the two can be compared under different time scales. Frames of 0.25 s keep
 * the expected times exact.
 */
#include "ui/excute_delay.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/testing/world_test.h"
#include "engine/time.h"

namespace {

class ExcuteDelayTest : public engine::testing::WorldTest {
 protected:
  // Each action records its name and the unscaled time it ran at.
  std::vector<std::pair<std::string, double>> ran;
  ExcuteDelay::EndAction Record(std::string name) {
    // The name is captured by value because the action runs long after Record has returned.
    return [this, name] { ran.emplace_back(name, engine::Time::unscaledTime()); };
  }
};

TEST_F(ExcuteDelayTest, AZeroDelayRunsInTheNextFrameAndRemovesItsObject) {
  auto* delay = ExcuteDelay::Delay("soon", Record("soon"), 0);
  engine::Ref<engine::GameObject> object(delay->gameObject());
  EXPECT_EQ(object->name(), "soon");
  EXPECT_TRUE(ran.empty()) << "must not run inside Delay";

  runFrames(1, 0.25);
  ASSERT_EQ(ran.size(), 1u);
  EXPECT_FALSE(object) << "destroyed at the end of the frame its action ran in";
  runFrames(3, 0.25);
  EXPECT_EQ(ran.size(), 1u);
}

TEST_F(ExcuteDelayTest, TheDelayCountsGameTimeScaledByTheTimeScale) {
  struct Case {
    double timeScale;
    double delay;
    double runsAt;  // unscaled seconds after the call; < 0: never within 10 s
  };
  // At scale 2, one game second passes in 0.5 s. At scale 0 game time stands still, so a delay of
  // 0.5 never ends, but a delay of 0 still runs in the next frame, 0.25 s later.
  const Case cases[] = {{1, 1.0, 1.0}, {2, 1.0, 0.5}, {0.5, 1.0, 2.0}, {0, 0.5, -1}, {0, 0, 0.25}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "time scale " << c.timeScale << ", delay " << c.delay);
    ran.clear();
    engine::Time::timeScale(c.timeScale);
    double start = engine::Time::unscaledTime();
    ExcuteDelay::Delay("d", Record("d"), c.delay);
    advance(10, 0.25);
    if (c.runsAt < 0) {
      EXPECT_TRUE(ran.empty());
      // The waiting object is removed by hand, or it would run in the next case.
      engine::DestroyImmediate(engine::GameObject::Find("d"));
    } else {
      ASSERT_EQ(ran.size(), 1u);
      EXPECT_DOUBLE_EQ(ran[0].second - start, c.runsAt);
    }
  }
}

TEST_F(ExcuteDelayTest, TwoDelaysWithTheSameNameBothRunEachAfterItsOwnDelay) {
  ExcuteDelay::Delay("same", Record("first"), 1.0);
  ExcuteDelay::Delay("same", Record("second"), 0.5);
  advance(2, 0.25);
  // These are absolute clock times, so the test relies on the clock starting at 0.
  const std::vector<std::pair<std::string, double>> expected = {{"second", 0.5}, {"first", 1.0}};
  EXPECT_EQ(ran, expected);
  EXPECT_TRUE(ExcuteDelay::dict.empty());
}

TEST_F(ExcuteDelayTest, AnActionThatThrowsRunsOnceAndItsObjectIsStillRemoved) {
  int calls = 0;
  auto* delay = ExcuteDelay::Delay("bad", [&] {
    ++calls;
    throw std::runtime_error("boom");
  }, 0);
  engine::Ref<engine::GameObject> object(delay->gameObject());
  runFrames(3, 0.25);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(object);
  // The exception ends up in the log and does not stop the frame loop.
  EXPECT_TRUE(log().Contains("boom"));
}

}  // namespace
