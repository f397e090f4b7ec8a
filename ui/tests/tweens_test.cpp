// The number, progress, time-scale and skeleton colour tweens.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <limits>

#include "engine/game_object.h"
#include "engine/testing/world_test.h"
#include "engine/time.h"
#include "skeleton/skeleton_renderer.h"
#include "ui/tween_int_text.h"
#include "ui/tween_interpolation.h"
#include "ui/tween_long_text.h"
#include "ui/tween_progress.h"
#include "ui/tween_spine_color.h"
#include "ui/tween_time_scale.h"

namespace {

using engine::GameObject;
// A float holds each whole number up to 2^24 and a double up to 2^53, so values just above them,
// such as 2^53 + 1, reveal a result that passed through too narrow a type.
constexpr std::int64_t k2p24 = 1 << 24;
constexpr std::int64_t k2p53 = std::int64_t{1} << 53;
constexpr std::int64_t kLongMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kLongMin = std::numeric_limits<std::int64_t>::min();

TEST(TweenInterpolation, WholeNumbersEndExactlyOnTheirEndsAndSaturate) {
  // The ends are kept in 64 bits so that one struct serves both the int table and the 64-bit one.
  struct Case {
    std::int64_t from, to;
    double factor;
    std::int64_t want;
  };
  // 32-bit float interpolation would miss every end point above 2^24 (2^24 + 1 is not a float).
  std::vector<Case> ints = {
      {0, 100, 0.5, 50},
      {0, 100, 1.0 / 3, 33},  // truncated, not rounded
      {0, -100, 1.0 / 3, -33},
      {k2p24 + 1, k2p24 + 3, 0, k2p24 + 1},
      {k2p24 + 1, k2p24 + 3, 1, k2p24 + 3},
      {k2p24 + 1, k2p24 + 3, 0.5, k2p24 + 2},
      {0, INT_MAX, 1, INT_MAX},  // float(INT_MAX) is 2^31, out of range as an int
      {INT_MIN, INT_MAX, 1, INT_MAX},
      {INT_MAX, INT_MIN, 1, INT_MIN},
      {0, INT_MAX, 1.5, INT_MAX},  // an overshooting curve saturates
      {INT_MIN, 0, -0.5, INT_MIN},
      {0, 100, 1.5, 150},
  };
  // The casts make InterpolateWhole work on int, so it saturates at the int limits: 0 to INT_MAX
  // at 1.5 comes to about 3.2e9 and is cut back to INT_MAX.
  for (const auto& c : ints)
    EXPECT_EQ(InterpolateWhole(static_cast<int>(c.from), static_cast<int>(c.to), c.factor), c.want)
        << c.from << " " << c.to << " " << c.factor;
  // Halfway from kLongMax - 4 to kLongMax must be kLongMax - 2, which a 53-bit mantissa cannot
  // hold, so that case needs a long double wider than a double.
  std::vector<Case> longs = {
      {k2p53 + 1, k2p53 + 3, 0, k2p53 + 1},
      {k2p53 + 1, k2p53 + 3, 1, k2p53 + 3},
      {k2p53 + 1, 0, 1, 0},
      {0, kLongMax, 1, kLongMax},
      {kLongMin, kLongMax, 1, kLongMax},
      {kLongMax - 4, kLongMax, 0.5, kLongMax - 2},
      {0, kLongMax, 2, kLongMax},
      {0, kLongMin, 2, kLongMin},
  };
  for (const auto& c : longs)
    EXPECT_EQ(InterpolateWhole(c.from, c.to, c.factor), c.want) << c.from << " " << c.to << " " << c.factor;
}

class Tweens : public engine::testing::WorldTest {};

TEST_F(Tweens, IntTextCountsInItsLabelThroughTheFormat) {
  GameObject* go = GameObject::Create("score");
  auto* label = go->AddComponent<ui::Label>();
  label->text("7");
  auto* tween = TweenIntText::Begin(go, 1, "{0:D}", 0, 100);
  EXPECT_EQ(tween->mLabel.get(), label);
  // Sampling by hand checks the text at a chosen factor without moving the clock; the advance
  // below then lets the one-second tween run out by itself.
  tween->Sample(0.5, false);
  EXPECT_EQ(label->text(), "50");
  tween->Sample(1.0 / 3, false);
  EXPECT_EQ(label->text(), "33");
  advance(1.2);
  EXPECT_EQ(label->text(), "100");
  EXPECT_FALSE(tween->enabled());

  // Duration 0 makes Begin sample the end at once, but value() returns before writing the cache
  // when there is no label, so 0 stays instead of INT_MAX.
  auto* big = TweenIntText::Begin(GameObject::Create("big"), 0, "{0:D}", 0, INT_MAX);
  EXPECT_EQ(big->cachedValue, 0);  // no label: nothing shown, nothing cached
  big->gameObject()->AddComponent<ui::Label>()->text("12");
  // A second Begin on the same object must reuse its tween rather than add another.
  auto* other = TweenIntText::Begin(big->gameObject(), 0, "{0:D}", 0, INT_MAX);
  EXPECT_EQ(other, big);
}

TEST_F(Tweens, IntTextReadsItsLabelsNumberOnFirstUse) {
  GameObject* go = GameObject::Create("score");
  go->AddComponent<ui::Label>()->text("42");
  auto* tween = go->AddComponent<TweenIntText>();
  // This call has to come before value(): it is what parses the label's text into cachedValue,
  // which value() merely returns.
  EXPECT_NE(tween->cachedLabel(), nullptr);
  EXPECT_EQ(tween->value(), 42);
  tween->SetStartToCurrentValue();
  EXPECT_EQ(tween->from, 42);
}

TEST_F(Tweens, LongTextShowsTheEndAtOnceForNoDurationAndKeepsBadTexts) {
  GameObject* go = GameObject::Create("gold");
  auto* label = go->AddComponent<ui::Label>();
  auto* tween = TweenLongText::Begin(go, 0, "gold {0}", "5", "9223372036854775807");
  EXPECT_EQ(label->text(), "gold 9223372036854775807");
  EXPECT_FALSE(tween->enabled());
  // The refused texts cover letters, nothing at all, a trailing letter, one past the 64-bit
  // maximum, a doubled sign and a leading space; `from` must still hold the 5 given to Begin.
  for (const char* bad : {"abc", "", "12x", "9223372036854775808", "--1", " 1"}) {
    tween->from(bad);
    EXPECT_EQ(tween->from(), "5") << bad;
  }
  tween->from("+9007199254740993");  // 2^53 + 1
  EXPECT_EQ(tween->_from, k2p53 + 1);
  tween->to("-9007199254740993");
  // A tween left disabled by a zero duration can still be sampled by hand.
  tween->Sample(0, false);
  EXPECT_EQ(label->text(), "gold 9007199254740993");
  tween->Sample(1, true);
  EXPECT_EQ(label->text(), "gold -9007199254740993");
  EXPECT_EQ(tween->cachedValue, "-9007199254740993");
}

TEST_F(Tweens, ProgressRunsTheFillFromWhereItIs) {
  GameObject* go = GameObject::Create("bar");
  auto* sprite = go->AddComponent<ui::Sprite>();
  sprite->fillAmount(0.25);
  auto* tween = TweenProgress::Begin(go, 1, 0.75f);
  EXPECT_FLOAT_EQ(tween->from, 0.25f);
  runFrames(1, 0.5);  // the first frame starts the clock
  runFrames(1, 0.5);
  // Half of the one second has run: 0.5 × 0.25 + 0.5 × 0.75 = 0.5.
  EXPECT_NEAR(sprite->fillAmount(), 0.5, 1e-6);
  advance(1);
  EXPECT_FLOAT_EQ(static_cast<float>(sprite->fillAmount()), 0.75f);
  // With no sprite to write to, the value reads 0 whatever the target.
  EXPECT_FLOAT_EQ(TweenProgress::Begin(GameObject::Create("none"), 1, 0.5f)->value(), 0.0f);
}

TEST_F(Tweens, TimeScaleFallsAlongTheWayAndStaysAtItsEnd) {
  auto* tween = TweenTimeScale::Begin(GameObject::Create("slow"), 1, 0);
  runFrames(1, 0.5);
  runFrames(1, 0.5);
  // Halfway through, the scale lies midway between 1, where it began, and 0.
  EXPECT_NEAR(engine::Time::timeScale(), 0.5, 1e-6);
  advance(1);
  EXPECT_EQ(engine::Time::timeScale(), 0);
  EXPECT_FALSE(tween->enabled());
  EXPECT_EQ(tween->volume(), 0);
}

TEST_F(Tweens, SkeletonTintAndMaterialColourAllowForMissingPieces) {
  const engine::Color red{1, 0, 0, 1}, black{0, 0, 0, 1}, white{1, 1, 1, 1};
  GameObject* bare = GameObject::Create("bare");
  auto* none = bare->AddComponent<TweenSpineColor>();
  EXPECT_EQ(none->value(), black);
  // The flag records that the lookup was made, not that it found a renderer.
  EXPECT_TRUE(none->mCached);
  bare->AddComponent<skel::SkeletonRenderer>();
  EXPECT_EQ(none->value(), black);  // the lookup is done once; and the renderer has no skeleton yet

  GameObject* hero = GameObject::Create("hero");
  auto* anim = hero->AddComponent<skel::SkeletonAnimation>();
  anim->Initialize(skel::SkeletonData::Parse(R"({"bones": [{"name": "root"}]})"));
  auto tint = TweenSpineColor::Begin(hero, 0, red);
  // Begin reads the untouched white tint before its zero duration writes red.
  EXPECT_EQ(tint->from, white);
  EXPECT_EQ(anim->skeleton()->GetColor(), red);
  EXPECT_FALSE(tint->enabled());

  auto shared = std::make_shared<engine::Material>();
  auto second = std::make_shared<engine::Material>();
  second->color = black;
  // The null between the two materials checks that writing skips an empty slot and still reaches
  // the one after it.
  anim->sharedMaterials = {shared, nullptr, second};
  auto* material = TweenSpineMaterialColor::Begin(hero, 2, red);
  EXPECT_EQ(material->from, white);  // read from the first shared material
  material->Sample(0.5, false);
  EXPECT_EQ(shared->color, (engine::Color{1, 0.5, 0.5, 1}));
  EXPECT_EQ(second->color, shared->color);  // written to all of them
  material->Sample(2, false);  // the colour blend clamps its factor
  EXPECT_EQ(second->color, red);
  // Writes `from` back to the materials, undoing the red.
  material->SetCurrentValueToStart();
  EXPECT_EQ(shared->color, white);
}

}  // namespace
