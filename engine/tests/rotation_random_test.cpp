// Rotations as quaternions (Euler angles both ways, turning about the object's own axes or the
// world's) and the seedable random sequence.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/game_object.h"
#include "engine/quaternion.h"
#include "engine/random.h"
#include "engine/testing/world_test.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

class Rotations : public engine::testing::WorldTest {};

// The tolerance is absolute and nothing wraps: 360 against 0 fails. Expected angles must therefore
// be written in the form eulerAngles returns, from 0 up to 360.
void ExpectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-6);
  EXPECT_NEAR(a.y, b.y, 1e-6);
  EXPECT_NEAR(a.z, b.z, 1e-6);
}

TEST_F(Rotations, EulerAnglesSurviveTheRoundTrip) {
  for (Vector3 e : {Vector3{0, 0, 0}, Vector3{10, 20, 30}, Vector3{0, 0, 270}, Vector3{80, 300, 5}, Vector3{350, 45, 190}})
    ExpectNear(Quaternion::Euler(e).eulerAngles(), e);
  ExpectNear(Quaternion::Euler(-90, 0, 0).eulerAngles(), {270, 0, 0});
  // Whole turns are dropped on the way back: 450 - 360 = 90, as -90 + 360 = 270 above.
  ExpectNear(Quaternion::Euler(0, 0, 450).eulerAngles(), {0, 0, 90});
  ExpectNear(Quaternion::Euler(90, 30, 0).eulerAngles(), {90, 30, 0});  // straight up: z folds into y
  // z is applied first, then x, then y.
  ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3{0, 1, 0}, {0, 0, 1});
  ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3{1, 0, 0}, {0, 1, 0});
  // Shows the order: x first takes (0, 1, 0) to (0, 0, 1), then y takes that to (1, 0, 0). With y
  // first the vector would stay put and end at (0, 0, 1).
  ExpectNear(Quaternion::Euler(90, 90, 0) * Vector3{0, 1, 0}, {1, 0, 0});
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 0, 90)), 90, 1e-9);
}

TEST_F(Rotations, RotateTurnsAboutTheObjectsOwnAxesOrTheWorlds) {
  auto* own = engine::GameObject::Create("own")->transform();
  auto* world = engine::GameObject::Create("world")->transform();
  for (auto* t : {own, world}) t->localEulerAngles = {0, 90, 0};
  own->Rotate({90, 0, 0}, engine::Space::Self);
  world->Rotate({90, 0, 0}, engine::Space::World);
  // Own x axis after a quarter turn about y points along −z: a turn about it tips y towards x.
  ExpectNear(own->rotation() * Vector3{0, 1, 0}, {1, 0, 0});
  // The first turn about y leaves the up vector alone, so the world x turn alone decides where it
  // ends.
  ExpectNear(world->rotation() * Vector3{0, 1, 0}, {0, 0, 1});
  ExpectNear(own->localEulerAngles, {90, 90, 0});

  auto* parent = engine::GameObject::Create("parent")->transform();
  parent->localEulerAngles = {0, 0, 90};
  auto* child = engine::GameObject::Create("child")->transform();
  child->SetParent(parent);
  // SetParent has kept the child's local angles at zero, so its world angle starts at the parent's
  // 90. The turn adds 30 to both: 30 local, 120 in the world.
  child->Rotate({0, 0, 30}, engine::Space::World);
  ExpectNear(child->localEulerAngles, {0, 0, 30});
  ExpectNear(child->rotation().eulerAngles(), {0, 0, 120});
}

TEST_F(Rotations, TheRandomSequenceRepeatsForASeedAndStaysInRange) {
  engine::Random::InitState(42);
  double first[3] = {engine::Random::value(), engine::Random::value(), engine::Random::value()};
  engine::Random::InitState(42);
  for (double v : first) EXPECT_EQ(engine::Random::value(), v);
  engine::Random::InitState(43);
  EXPECT_NE(engine::Random::value(), first[0]);
  // Starting from the wrong ends lets the first draw replace both.
  double lo = 1, hi = 0;
  for (int i = 0; i < 10000; ++i) {
    double v = engine::Random::value();
    lo = std::min(lo, v), hi = std::max(hi, v);
    int n = engine::Random::Range(-3, 3);
    // The whole-number range leaves out its upper bound: -3 to 2 can come up, 3 cannot.
    ASSERT_TRUE(n >= -3 && n < 3) << n;
  }
  EXPECT_GE(lo, 0);
  EXPECT_LE(hi, 1);
  // With even draws, the chance that 10000 of them all miss the lowest hundredth is 0.99^10000,
  // practically nil. The fixed seed also makes each run draw the same numbers.
  EXPECT_LT(lo, 0.01);
  EXPECT_GT(hi, 0.99);
  // An empty range gives its lower bound.
  EXPECT_EQ(engine::Random::Range(5, 5), 5);
  double r = engine::Random::Range(2.0, 4.0);
  EXPECT_TRUE(r >= 2 && r <= 4);
}

}  // namespace
