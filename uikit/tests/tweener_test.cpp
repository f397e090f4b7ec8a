#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio_volume.h"
#include "engine/game_object.h"
#include "engine/testing/world_test.h"
#include "engine/time.h"
#include "uikit/panel.h"
#include "uikit/tween_alpha.h"
#include "uikit/tween_scale.h"
#include "uikit/tween_volume.h"
#include "uikit/widget.h"

namespace {

using engine::GameObject;
using ui::Tweener;

// Frames of 0.25 s keep every factor exact.
constexpr double kDt = 0.25;

// Stands in for an audio source: it is a component, so it can be added to an object, and it
// implements the volume interface that the volume tween drives. The level is public so that tests
// can read it directly.
struct FakeSource : engine::MonoBehaviour, engine::AudioVolume {
  double level = 0.5;
  double volume() const override { return level; }
  void volume(double value) override { level = value; }
};

class Tweens : public engine::testing::WorldTest {
 protected:
  // An alpha tween from 0 to 1 over 1 s on a fresh widget, ready to play.
  ui::TweenAlpha* MakeFade() {
    GameObject* go = GameObject::Create("fade");
    widget = go->AddComponent<ui::Widget>();
    auto* tween = go->AddComponent<ui::TweenAlpha>();
    tween->from = 0;
    tween->to = 1;
    tween->ResetToBeginning();
    return tween;
  }
  // Each entry is the alpha after one more frame. It reads the widget of the latest MakeFade, so
  // an earlier fade can no longer be sampled through it.
  std::vector<double> Alphas(int frames) {
    std::vector<double> out;
    for (int i = 0; i < frames; ++i) {
      runFrames(1, kDt);
      out.push_back(widget->alpha());
    }
    return out;
  }
  // Not owned. It is valid only while the object made by the latest MakeFade lives.
  ui::Widget* widget = nullptr;
};

TEST_F(Tweens, AOnceTweenRunsItsDurationThenStopsAndRunsItsFinishedCallbacksOnce) {
  auto* tween = MakeFade();
  int finished = 0;
  tween->AddOnFinished([&] { ++finished; });
  tween->PlayForward();
  // The first frame starts the clock; then a quarter per frame, finishing past the end.
  EXPECT_EQ(Alphas(6), (std::vector<double>{0, 0.25, 0.5, 0.75, 1, 1}));
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(tween->enabled());
  runFrames(4, kDt);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(tween->onFinished.size(), 1u);  // kept for the next run
  // The clock is already running from the first run, so the first reverse frame moves at once,
  // from 1 to 0.75. The fifth frame goes past 0 and finishes the run a second time.
  tween->PlayReverse();
  EXPECT_EQ(Alphas(5), (std::vector<double>{0.75, 0.5, 0.25, 0, 0}));
  EXPECT_EQ(finished, 2);
}

TEST_F(Tweens, DelayAndTimeScaleFollowTheTweensClock) {
  struct Case {
    bool ignoreTimeScale;
    double timeScale;
    double delay;
    std::vector<double> alphas;
  };
  // With a time scale of 2 each frame counts as 0.5 s, so the fade is complete after two steps. A
  // delay of 0.5 s holds it for two frames, and the third gives 0.25.
  const Case cases[] = {
      {true, 0, 0, {0, 0.25, 0.5}},      // unscaled time by default: a paused game still fades
      {false, 0, 0, {0, 0, 0}},          // on game time a time scale of 0 holds it
      {false, 2, 0, {0, 0.5, 1}},
      {true, 1, 0.5, {0, 0, 0.25, 0.5}},  // waits the delay from its first frame
  };
  for (const auto& c : cases) {
    auto* tween = MakeFade();
    tween->ignoreTimeScale = c.ignoreTimeScale;
    tween->delay = c.delay;
    engine::Time::timeScale(c.timeScale);
    tween->PlayForward();
    EXPECT_EQ(Alphas(static_cast<int>(c.alphas.size())), c.alphas) << c.ignoreTimeScale << " " << c.timeScale;
    // The frame after Destroy lets the old fade go away before the next case builds its own.
    engine::Destroy(tween->gameObject());
    runFrames(1, kDt);
  }
  // The time scale is global, so it is put back for whatever runs next.
  engine::Time::timeScale(1);
}

TEST_F(Tweens, LoopStartsOverAndPingPongTurnsAtEachEnd) {
  auto* loop = MakeFade();
  loop->style = Tweener::Style::Loop;
  // Each frame now adds 0.5 to the factor. The loop shows 1 before it wraps, since only a factor
  // past the end starts over: 1.5 becomes 0.5.
  loop->duration = 0.5;
  loop->PlayForward();
  EXPECT_EQ(Alphas(5), (std::vector<double>{0, 0.5, 1, 0.5, 1}));
  engine::Destroy(loop->gameObject());
  runFrames(1, kDt);

  auto* pingPong = MakeFade();
  pingPong->style = Tweener::Style::PingPong;
  // Past an end the factor is mirrored instead of wrapped: 1.5 comes back as 0.5, and later -0.5
  // becomes 0.5 going up again.
  pingPong->duration = 0.5;
  pingPong->PlayForward();
  EXPECT_EQ(Alphas(6), (std::vector<double>{0, 0.5, 1, 0.5, 0, 0.5}));
  EXPECT_TRUE(pingPong->enabled());
}

TEST_F(Tweens, MethodsShapeTheFactorAndTheCurveReshapesIt) {
  auto* tween = MakeFade();
  struct Case {
    Tweener::Method method;
    double at25, at50;
  };
  // The expected values are the easing formulas worked out by hand. EaseIn is 1 - sin((1 - f) * pi
  // / 2), which gives the 0.375 at a quarter. BounceOut at a half is already in its second arc:
  // about 0.0156 + 0.75 = 0.7656.
  const Case cases[] = {
      {Tweener::Method::Linear, 0.25, 0.5},
      {Tweener::Method::EaseIn, 1 - std::sin(3.14159265358979 * 0.375), 1 - std::sin(3.14159265358979 * 0.25)},
      {Tweener::Method::EaseOut, std::sin(3.14159265358979 * 0.125), std::sin(3.14159265358979 * 0.25)},
      {Tweener::Method::EaseInOut, 0.25 - 1 / (2 * 3.14159265358979), 0.5},
      {Tweener::Method::BounceOut, 7.5625 * 0.0625, 7.5625 * (0.5 - 1.5 / 2.75) * (0.5 - 1.5 / 2.75) + 0.75},
  };
  for (const auto& c : cases) {
    tween->method = c.method;
    tween->Sample(0.25, false);
    EXPECT_NEAR(widget->alpha(), c.at25, 1e-9) << ui::MethodName(c.method);
    tween->Sample(0.5, false);
    EXPECT_NEAR(widget->alpha(), c.at50, 1e-9) << ui::MethodName(c.method);
  }
  tween->method = Tweener::Method::Linear;
  // The curve is applied to the factor after the method. Its end value of 0.5 therefore limits the
  // alpha to 0.5, and its middle gives 0.25.
  tween->animationCurve = engine::AnimationCurve({{0, 0, 0, 0}, {1, 0.5, 0, 0}});  // half way, eased
  tween->Sample(1, false);
  EXPECT_DOUBLE_EQ(widget->alpha(), 0.5);
  tween->Sample(0.5, false);
  EXPECT_DOUBLE_EQ(widget->alpha(), 0.25);
}

TEST_F(Tweens, ResetFactorRestartsAtZeroForwardWithoutFinishing) {
  auto* tween = MakeFade();
  int finished = 0;
  tween->AddOnFinished([&] { ++finished; });
  tween->PlayReverse();
  tween->tweenFactor(0.5);
  // A duration of 2 s gives a rate of 1 / 2 = 0.5 per second. Zero and negative durations have no
  // usable rate and get 1000, so such a tween completes practically at once.
  for (double duration : {2.0, 0.0, -4.0}) {
    tween->duration = duration;
    tween->ResetFactor();
    EXPECT_EQ(tween->tweenFactor(), 0);
    EXPECT_EQ(widget->alpha(), 0);
    EXPECT_DOUBLE_EQ(tween->amountPerDelta(), duration > 0 ? 0.5 : 1000);
    EXPECT_TRUE(tween->isForward());
  }
  EXPECT_EQ(finished, 0);
}

TEST_F(Tweens, FinishedCallbacksMayChangeTheListOrDestroyTheTween) {
  auto* tween = MakeFade();
  // One frame starts the clock, one reaches the end and one finishes, which is why every run below
  // takes three frames.
  tween->duration = 0.25;
  std::vector<std::string> calls;
  tween->AddOnFinished([&] { calls.push_back("first"); });
  // Clearing the list in the middle of a run also drops the callbacks that have not run yet, so
  // neither of the two added below is called.
  tween->AddOnFinished([&] {
    calls.push_back("clears");
    tween->RemoveOnFinishedAll();
  });
  tween->AddOnFinished([&] { calls.push_back("never"); });
  auto oneShot = tween->AddOnFinished([&] { calls.push_back("one shot"); });
  oneShot->oneShot = true;
  tween->PlayForward();
  runFrames(3, kDt);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "clears"}));
  EXPECT_EQ(tween->onFinished.size(), 0u);  // nothing went back

  // A callback that adds one keeps both; a one-shot one runs once.
  calls.clear();
  tween->AddOnFinished([&] { calls.push_back("kept"); });
  tween->AddOnFinished([&] { calls.push_back("once"); })->oneShot = true;
  tween->ResetToBeginning();
  tween->PlayForward();
  runFrames(3, kDt);
  // A finished tween stays at its end, so it is put back to the start before it can play the same
  // way again.
  tween->ResetToBeginning();
  tween->PlayForward();
  runFrames(3, kDt);
  EXPECT_EQ(calls, (std::vector<std::string>{"kept", "once", "kept"}));

  // A callback that destroys the tween's object at once ends the run.
  calls.clear();
  // SetOnFinished replaces the callbacks kept from the runs above. After DestroyImmediate the
  // tween is gone, so neither this callback nor the test may touch it again.
  tween->SetOnFinished([&] {
    calls.push_back("destroys");
    engine::DestroyImmediate(tween->gameObject());
  });
  tween->AddOnFinished([&] { calls.push_back("after"); });
  tween->ResetToBeginning();
  tween->PlayForward();
  runFrames(3, kDt);
  EXPECT_EQ(calls, (std::vector<std::string>{"destroys"}));
}

// The usual loop: the finished callback starts the tween again and sets itself once more.
TEST_F(Tweens, ATweenRestartedFromItsOwnFinishedCallbackRunsItOncePerCycle) {
  GameObject* go = GameObject::Create("pulse");
  widget = go->AddComponent<ui::Widget>();
  int runs = 0;
  std::vector<int> runsAtCycle;
  std::function<void()> again;
  ui::TweenAlpha* tween = ui::TweenAlpha::Begin(go, kDt, 0);
  again = [&] {
    ++runs;
    ui::TweenAlpha* next = ui::TweenAlpha::Begin(go, kDt, runs % 2);
    next->SetOnFinished(again);
    runsAtCycle.push_back(static_cast<int>(next->onFinished.size()));
  };
  tween->SetOnFinished(again);
  constexpr int kCycles = 300;
  for (int cycle = 1; cycle <= kCycles; ++cycle) {
    runFrames(3, kDt);  // one frame starts the clock, the next reaches the end, the third passes it
    ASSERT_EQ(runs, cycle);
  }
  EXPECT_EQ(tween->onFinished.size(), 1u);
  EXPECT_EQ(runsAtCycle, std::vector<int>(kCycles, 1));
  EXPECT_TRUE(tween->enabled());  // started again by the last run
}

// A panel fades what it holds, so an alpha tween on a panel's object with no widget moves the panel.
TEST_F(Tweens, AnAlphaTweenOnAPanelWithoutAWidgetFadesThePanel) {
  GameObject* go = GameObject::Create("screen");
  auto* panel = go->AddComponent<ui::Panel>();
  ui::TweenAlpha* fade = ui::TweenAlpha::Begin(go, 1, 0);
  EXPECT_EQ(fade->from, 1);  // from the panel's current alpha
  std::vector<double> alphas;
  for (int i = 0; i < 6; ++i) {
    runFrames(1, kDt);
    alphas.push_back(panel->alpha());
  }
  EXPECT_EQ(alphas, (std::vector<double>{1, 0.75, 0.5, 0.25, 0, 0}));
}

TEST_F(Tweens, ScaleAndVolumeTweensMoveTheirTargets) {
  GameObject* go = GameObject::Create("box");
  auto* source = go->AddComponent<FakeSource>();
  auto* volume = ui::TweenVolume::Begin(go, 1, 1);
  EXPECT_EQ(volume->from, 0.5);  // from the current volume
  auto* scale = ui::TweenScale::Begin(go, 0.5, engine::Vector3{2, 2, 2});
  // Two of the three frames move the tweens. The volume is half way, 0.5 + 0.5 * 0.5 = 0.75, while
  // the scale with half the duration is already at its target.
  runFrames(3, kDt);
  EXPECT_DOUBLE_EQ(source->level, 0.75);
  EXPECT_EQ(go->transform()->localScale, (engine::Vector3{2, 2, 2}));
  runFrames(3, kDt);
  EXPECT_DOUBLE_EQ(source->level, 1);
  EXPECT_FALSE(volume->enabled());
  EXPECT_FALSE(scale->enabled());

  // No duration: applied at once.
  ui::TweenVolume::Begin(go, 0, 0.1);
  EXPECT_DOUBLE_EQ(source->level, 0.1);
  // Without a source or a widget there is nothing to move, and nothing breaks.
  GameObject* bare = GameObject::Create("bare");
  auto* silent = ui::TweenVolume::Begin(bare, 0.25, 1);
  auto* invisible = ui::TweenAlpha::Begin(bare, 0.25, 0);
  runFrames(3, kDt);
  // With no target the getters report fixed values: silence for the volume and fully opaque for
  // the alpha.
  EXPECT_EQ(silent->value(), 0);
  EXPECT_EQ(invisible->value(), 1);
}

}  // namespace
